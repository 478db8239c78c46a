/*
 * Picks the commission rates and the price basis for orders and trades. An offset flag leads to a
 * pair kind, and ratePairOf turns that kind into its by-money and by-volume rates. Where today's
 * volume matters, splitByTodayVolume chooses or blends the close and close-today pairs.
 */
#include "calc/common/commission_formula.h"

namespace kvt {

RatePair ratePairOf(const KVTCommissionRatio& ratio, CommissionPair which) {
  switch (which) {
    case CommissionPair::kOpen:
      return {ratio.openRatioByMoney, ratio.openRatioByVolume};
    case CommissionPair::kClose:
      return {ratio.closeRatioByMoney, ratio.closeRatioByVolume};
    case CommissionPair::kCloseToday:
      return {ratio.closeTodayRatioByMoney, ratio.closeTodayRatioByVolume};
    case CommissionPair::kExercise:
      return {ratio.execRatioByMoney, ratio.execRatioByVolume};
    case CommissionPair::kNone:
      break;
  }
  return {};
}

CommissionPair tradePairByOffset(uint8_t offset) {
  switch (offset) {
    case KVT_OFFSET_FLAG_OPEN:
      return CommissionPair::kOpen;
    case KVT_OFFSET_FLAG_CLOSE_TODAY:
      return CommissionPair::kCloseToday;
    case KVT_OFFSET_FLAG_CLOSE:
    case KVT_OFFSET_FLAG_FORCE_CLOSE:
    case KVT_OFFSET_FLAG_CLOSE_YESTERDAY:
      return CommissionPair::kClose;
    default:
      return CommissionPair::kNone;
  }
}

double orderBasisPrice(const KVTInstrumentInternal& instrument, uint8_t orderType,
                       double orderPrice) {
  // A market order is measured at the upper limit price in place of its own price.
  return orderType == KVT_ORDER_TYPE_MARKET ? double{instrument.marketData.upperLimitPrice}
                                            : orderPrice;
}

TodaySplit splitByTodayVolume(const KVTCommissionRatio& ratio, int32_t todayVolume,
                              uint32_t tradeVolume) {
  const RatePair close = ratePairOf(ratio, CommissionPair::kClose);
  const RatePair closeToday = ratePairOf(ratio, CommissionPair::kCloseToday);
  // With no holdings of today the plain close rates apply, and the count is handed back unchanged.
  if (todayVolume < 1) return {close, todayVolume};
  if (int64_t{todayVolume} >= int64_t{tradeVolume}) {
    return {closeToday, static_cast<int32_t>(int64_t{todayVolume} - int64_t{tradeVolume})};
  }
  const double today = todayVolume;
  const double rest = double(tradeVolume) - today;
  const double lots = tradeVolume;
  // Weights each rate by its lots, so one pair serves the whole trade: 3 of 5 lots from today at
  // 10 per lot and 2 at 2 give 6.8, and 5 x 6.8 is 34. The trade volume exceeds today's here, so
  // the divisor is above zero.
  const RatePair blend{(today * closeToday.byMoney + rest * close.byMoney) / lots,
                       (today * closeToday.byVolume + rest * close.byVolume) / lots};
  return {blend, 0};
}

}  // namespace kvt
