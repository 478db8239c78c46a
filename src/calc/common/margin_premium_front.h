// A money front whose margin operations go to its margin member and, for orders and trades,
// to its premium member right after, whatever the margin answers. The operations on orders
// and trades answer 0; the others answer the margin member's result, and position profit is
// revalued here. `Front` is the money calculator itself: it holds `margin_` and `premium_`
// and befriends this class.
#pragma once

#include <cstdint>

#include "calc/common/position_value.h"
#include "model/calculator_records.h"
#include "model/model_results.h"
#include "model/money_calculator.h"

namespace kvt {

template <class Front>
class KvtMarginPremiumFront : public KvtMoneyCalculator {
 public:
  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override {
    return front().margin_.updateMarginByPrePosition(hedgeFlag, group);
  }
  int32_t updateMarginByPreSinglePosition(uint8_t hedgeFlag,
                                          KvtPreSinglePositionGroup* group) override {
    return front().margin_.updateMarginByPreSinglePosition(hedgeFlag, group);
  }
  int32_t freezeMargin(KvtOrderHandle* order) override {
    front().margin_.freezeMargin(order);
    front().premium_.freezePremium(order);
    return kModelOk;
  }
  int32_t unfreezeMargin(KvtOrderHandle* order) override {
    front().margin_.unfreezeMargin(order);
    front().premium_.unfreezePremium(order);
    return kModelOk;
  }
  int32_t unfreezeRemainMargin(KvtOrderHandle* order) override {
    front().margin_.unfreezeRemainMargin(order);
    front().premium_.unfreezeRemainPremium(order);
    return kModelOk;
  }
  int32_t unfreezeMargin(KVTTradeInternal* trade) override {
    front().margin_.unfreezeMargin(trade);
    front().premium_.unfreezePremium(trade);
    return kModelOk;
  }
  int32_t updateMargin(KVTTradeInternal* trade) override {
    front().margin_.updateMargin(trade);
    front().premium_.updatePremium(trade);
    return kModelOk;
  }
  /// Revalues the futures positions of the instrument at `price`.
  int32_t updatePositionProfit(KVTInstrumentInternal* instrument, double price) override {
    if (instrument != nullptr) revaluePositionProfit(*instrument, price);
    return kModelOk;
  }
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override {
    return front().margin_.updateOptionsMargin(instrument, price);
  }
  int32_t updateCombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override {
    return front().margin_.updateCombinedMargin(detail, volume);
  }
  int32_t updateUncombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override {
    return front().margin_.updateUncombinedMargin(detail, volume);
  }

 protected:
  explicit KvtMarginPremiumFront(KvtModelContext* context) : KvtMoneyCalculator(context) {}

 private:
  Front& front() { return static_cast<Front&>(*this); }
};

}  // namespace kvt
