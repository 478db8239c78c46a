// A calculator that hands every margin operation to one single-side margin model, unchanged,
// and answers what the model answers. `Interface` is the calculator interface it serves: a
// margin algorithm or a money front; what else that interface asks stays with the user.
#pragma once

#include <cstdint>

#include "calc/common/order_event_margin_calculator.h"
#include "calc/common/single_side_margin.h"
#include "model/calculator_records.h"

namespace kvt {

template <class Interface>
class KvtSingleSideMarginFront : public KvtOrderEventMarginCalculator<Interface> {
 public:
  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override {
    return model_.updateMarginByPrePosition(hedgeFlag, group);
  }
  int32_t updateMarginByPreSinglePosition(uint8_t hedgeFlag,
                                          KvtPreSinglePositionGroup* group) override {
    return model_.updateMarginByPreSinglePosition(hedgeFlag, group);
  }
  int32_t updateMargin(KVTTradeInternal* trade) override { return model_.updateMargin(trade); }
  int32_t updatePositionProfit(KVTInstrumentInternal* instrument, double price) override {
    return model_.updatePositionProfit(instrument, price);
  }
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override {
    return model_.updateOptionsMargin(instrument, price);
  }
  int32_t updateCombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override {
    return model_.updateCombinedMargin(detail, volume);
  }
  int32_t updateUncombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override {
    return model_.updateUncombinedMargin(detail, volume);
  }

  const SingleSideMargin& marginModel() const { return model_; }

 protected:
  KvtSingleSideMarginFront(KvtModelContext* context, const SingleSideRules& rules)
      : KvtOrderEventMarginCalculator<Interface>(context), model_(rules) {}

  int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event, KVTTradeInternal* trade) final {
    return model_.bookOrder(handle, event, trade);
  }

  SingleSideMargin model_;
};

}  // namespace kvt
