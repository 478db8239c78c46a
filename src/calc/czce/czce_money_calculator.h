// The money calculator of CZCE: a front over two complete margin models, chosen on every
// call by the instrument's portfolio block of the event's hedge flag (single-side where it is
// absent or disabled, SPBM where it is enabled), and the commission and position profit it
// computes itself. Both models book options premium as well as margin.
#pragma once

#include <array>
#include <cstdint>

#include "calc/common/commission_gate.h"
#include "calc/common/margin_router.h"
#include "calc/czce/czce_mssm_margin_calculator.h"
#include "calc/czce/czce_spbm_margin_calculator.h"
#include "foundation/result_codes.h"
#include "model/money_calculator.h"

namespace kvt {

struct KVTInstrumentInternal;

/// Runs on the session's storage thread and takes no lock. The margin operations answer
/// -23001 for an order, trade or start-of-day record without instrument, else what the model
/// answers; commission and position profit answer 0. Orders freeze commission at the close
/// rates (exercise orders at the exercise rates); trades pay the open rates, or for a close
/// close-today rates for the lots opened today and close rates for the rest.
class KvtCzceMoneyCalculator
    : public KvtOwnCommission<KvtMarginRouterOf<KvtMoneyCalculator>, CommissionPair::kClose> {
 public:
  explicit KvtCzceMoneyCalculator(KvtModelContext* context);

  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  /// The model the router chooses, except that an exercise order under SPBM freezes and
  /// releases through both models: the exercise margin in the single-side one, the portfolio
  /// recomputation in SPBM.
  int32_t freezeMargin(KvtOrderHandle* order) override;
  int32_t unfreezeMargin(KvtOrderHandle* order) override;
  int32_t unfreezeRemainMargin(KvtOrderHandle* order) override;
  using KvtOwnCommission::unfreezeMargin;
  /// The floating profit of futures positions at `price`.
  int32_t updatePositionProfit(KVTInstrumentInternal* instrument, double price) override;
  /// Re-prices options under the single-side model; under SPBM (judged by hedge flag index 1,
  /// whatever the positions' flags) nothing moves with the market.
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override;
  /// Hand this calculator's feature bytes to both models.
  int32_t onFuturesMarginFeatureChanged() override;
  int32_t onOptionsMarginFeatureChanged() override;

  const KvtCzceMssmMarginCalculator& singleSide() const { return singleSide_; }
  const KvtCzceSpbmMarginCalculator& portfolio() const { return portfolio_; }

 private:
  /// The model of the instrument's block of `hedgeFlag`.
  KvtMoneyCalculator& modelFor(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag);
  /// Every other order event and trade goes to the model of its order's instrument and hedge
  /// flag; without an instrument it answers -23001.
  KvtMoneyCalculator* algorithmForOrder(KvtOrderHandle* order) override;
  KvtMoneyCalculator* algorithmForTrade(KVTTradeInternal* trade) override {
    return KvtCzceMoneyCalculator::algorithmForOrder(trade == nullptr ? nullptr
                                                                      : trade->orderHandle());
  }
  int32_t withoutAlgorithm() const override { return kErrNoInstrument; }
  /// One release of an order, by `release` (a call on a model), through both models for an
  /// exercise under SPBM.
  template <typename Release>
  int32_t releaseOrder(KvtOrderHandle* order, Release release);
  std::array<KvtMoneyCalculator*, 2> models() { return {&singleSide_, &portfolio_}; }

  KvtCzceMssmMarginCalculator singleSide_;
  KvtCzceSpbmMarginCalculator portfolio_;
};

}  // namespace kvt
