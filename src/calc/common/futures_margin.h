// Futures margin by money: the ratio of the side an event concerns, times the value of its
// lots. Opens are valued at the order or trade price, closes at the open prices of the
// details they closed, start-of-day holdings at the pre-settlement price.
#pragma once

#include <kvt/kvt_records.h>

#include "calc/common/event_side.h"

namespace kvt {

/// The by-money ratio of a side: long for buy-open and sell-close, short for sell-open and
/// buy-close, 0 for no side.
inline double marginRatioOf(const KVTMarginRatio& ratio, Side side) {
  return side == Side::kLong    ? double{ratio.longMarginRatioByMoney}
         : side == Side::kShort ? double{ratio.shortMarginRatioByMoney}
                                : 0.0;
}

/// The exchange's own ratio of a side, which the portfolio models price risk with.
inline double exchangeMarginRatioOf(const KVTMarginRatio& ratio, Side side) {
  return side == Side::kLong    ? double{ratio.exchangeLongMarginRatio}
         : side == Side::kShort ? double{ratio.exchangeShortMarginRatio}
                                : 0.0;
}

/// lots x ratio x price x multiple: an order's frozen margin, an open trade's margin, or one
/// closed share at its detail's open price.
constexpr double futuresMarginOf(double lots, double ratio, double price, double multiple) {
  return lots * ratio * price * multiple;
}

/// Margin a closing trade releases: every closed share at `priceOf` its detail's open price.
/// `shares` is any range of entries with `detail` (may be null) and `volume`.
template <class Shares, class PriceRule>
double closedFuturesMarginOf(const Shares& shares, double ratio, double multiple,
                             PriceRule priceOf) {
  double margin = 0;
  for (const auto& share : shares) {
    if (share.detail == nullptr) continue;
    margin +=
        futuresMarginOf(double(share.volume), ratio, priceOf(share.detail->openPrice), multiple);
  }
  return margin;
}

/// The same at the open prices as they stand.
template <class Shares>
double closedFuturesMarginOf(const Shares& shares, double ratio, double multiple) {
  return closedFuturesMarginOf(shares, ratio, multiple, [](double price) { return price; });
}

/// multiple x pre-settlement price x volume x ratio: a start-of-day holding.
constexpr double startOfDayFuturesMarginOf(double multiple, double preSettlementPrice,
                                           double volume, double ratio) {
  return multiple * preSettlementPrice * volume * ratio;
}

}  // namespace kvt
