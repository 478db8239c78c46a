// The cost of a position and its floating profit: an opening trade adds its volume at its
// price, a closing trade takes out the details it closed at their open prices, and the
// profit is the gain of the held volume at a price against the average open price.
#pragma once

#include <cstdint>

#include <kvt/kvt_records.h>

#include "model/instrument.h"
#include "model/model_results.h"
#include "model/position.h"
#include "model/trade.h"

namespace kvt {

/// Cost added by an opening trade (no volume multiple).
constexpr double openingCostOf(double volume, double price) {
  return volume * price;
}

/// Cost a closing trade takes out: its closed shares at their details' open prices. `shares`
/// is any range of entries with `detail` (a position detail, may be null) and `volume`.
template <class Shares>
double closedCostOf(const Shares& shares) {
  double cost = 0;
  for (const auto& share : shares) {
    if (share.detail != nullptr) cost += double(share.volume) * share.detail->openPrice;
  }
  return cost;
}

/// An opening trade adds its volume at its price to the side it opens; a closing trade takes
/// its closed shares at their open prices off the side it closes.
void bookTradeCost(KVTInstrumentInternal& instrument, const KVTTradeInternal& trade);

/// Yesterday's holdings of one hedge flag, each side at the record's pre-settlement price. It
/// is booked whichever margin model handles the instrument, and also when none does.
void bookYesterdayCost(KVTInstrumentInternal& instrument, const KVTPrePosition& record);

/// cost / volume, 0 for a volume below 1.
double averageOpenPriceOf(const KVTPosition& position);

/// (price - open price) x volume x multiple for the long side, (open price - price) x volume x
/// multiple for the short side.
double positionProfitAt(const KVTPosition& position, bool longSide, double price, double multiple);

/// Revalues both sides of a futures instrument at `price`: each side keeps its new profit and
/// the account gets the sum of the changes. Instruments whose product is not futures are
/// left alone.
void revaluePositionProfit(KVTInstrumentInternal& instrument, double price);
/// The same where the instrument may be missing, as every calculator's position-profit step
/// does it: kModelOk.
inline int32_t revaluePositionProfit(KVTInstrumentInternal* instrument, double price) {
  if (instrument != nullptr) revaluePositionProfit(*instrument, price);
  return kModelOk;
}

}  // namespace kvt
