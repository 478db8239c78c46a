// The money calculator of GFEX: margin, frozen margin, options premium, commission, position
// profit and combination margins, all computed and booked here. Every position is charged in
// full on its own side; combinations lower the charge of their legs; the start of day is
// charged from the single positions carried over.
#pragma once

#include "calc/common/single_side_margin.h"
#include "model/money_calculator.h"

namespace kvt {

/// Called on the session's storage thread only; takes no lock. Failed steps answer -1 and
/// leave what they booked before the failure.
class KvtGfexMoneyCalculator : public KvtMoneyCalculator {
 public:
  explicit KvtGfexMoneyCalculator(KvtModelContext* context = nullptr);

  /// Pre-positions carry no margin on GFEX.
  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  /// Cost and margin of a single position carried over; always 0.
  int32_t updateMarginByPreSinglePosition(uint8_t hedgeFlag,
                                          KvtPreSinglePositionGroup* group) override;
  /// Futures open orders and options sell-open and exercise orders freeze margin; options
  /// buy orders freeze premium.
  int32_t freezeMargin(KvtOrderHandle* order) override;
  int32_t unfreezeMargin(KvtOrderHandle* order) override;
  int32_t unfreezeRemainMargin(KvtOrderHandle* order) override;
  int32_t unfreezeMargin(KVTTradeInternal* trade) override;
  /// Cost, margin and, for options, premium of a trade.
  int32_t updateMargin(KVTTradeInternal* trade) override;
  int32_t updatePositionProfit(KVTInstrumentInternal* instrument, double price) override;
  /// Re-prices short options where a price type follows the market.
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override;
  /// 0, or -26025 for a comb type above 10.
  int32_t updateCombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;
  int32_t updateUncombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;
  /// Orders freeze at the open rates (exercise orders at the exercise rates); always 0.
  int32_t freezeCommission(KvtOrderHandle* order) override;
  int32_t unfreezeCommission(KvtOrderHandle* order) override;
  int32_t unfreezeRemainCommission(KvtOrderHandle* order) override;
  int32_t unfreezeCommission(KVTTradeInternal* trade) override;
  /// Trades pay close-today rates for the volume opened today first; always 0.
  int32_t updateCommission(KVTTradeInternal* trade) override;
  int32_t onFuturesMarginFeatureChanged() override;
  int32_t onOptionsMarginFeatureChanged() override;

  const SingleSideMargin& marginModel() const { return margin_; }

 private:
  int32_t bookOrderCommission(KvtOrderHandle* order, OrderEvent event);

  SingleSideMargin margin_;
};

}  // namespace kvt
