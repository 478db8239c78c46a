// The margin front of SHFE and INE: every call goes to the margin model that the
// instrument's combination-margin parameter of the event's hedge flag names.
#pragma once

#include <cstdint>
#include <memory>

#include "calc/common/margin_router.h"
#include "calc/shfe/shfe_comb_margin_type.h"

namespace kvt {

struct KVTInstrumentInternal;

class KvtShfeMarginCalculator : public KvtMarginRouter {
 public:
  /// The margin models the front holds, in the order they receive the features.
  enum Model : uint8_t { kSingleSide, kPortfolio, kPortfolioNormalType1, kPortfolioNormalType4 };
  static constexpr int kModelCount = 4;

  KvtShfeMarginCalculator();
  ~KvtShfeMarginCalculator() override;

  /// Copies the block into every model and lets each take over its bytes.
  int32_t applyMarginFeatures(const KvtMarginFeatures& features) override;
  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  int32_t updateMargin(KVTTradeInternal* trade) override;
  int32_t updatePositionProfit(KVTInstrumentInternal* instrument, double price) override;
  /// Options only, always by the parameter of the speculation hedge flag.
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override;

  /// The model for an instrument and hedge flag: single-side without an enabled parameter,
  /// else by its type; null for a type without a model.
  KvtMarginCalculator* modelFor(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag) const;
  KvtMarginCalculator* model(Model which) const { return models_[which].get(); }

 private:
  /// The model of an order's instrument and hedge flag; null also without record or instrument.
  KvtMarginCalculator* modelForOrder(KvtOrderHandle* order) const;
  KvtMarginCalculator* algorithmForOrder(KvtOrderHandle* order) override {
    return modelForOrder(order);
  }
  /// An event without a model is refused.
  int32_t withoutAlgorithm() const override { return kErrInvalidArgument; }

  std::unique_ptr<KvtMarginCalculator> models_[kModelCount];
};

}  // namespace kvt
