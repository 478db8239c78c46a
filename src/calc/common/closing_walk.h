// The closing walk: a closing trade takes its volume from the closed position's details,
// oldest first, and every share it takes is recorded on both sides and books its close
// profit. Exchanges differ only in which details a walk may visit.
#pragma once

#include <cstdint>
#include <functional>

#include <kvt/kvt_records.h>

#include "model/position.h"
#include "model/trade.h"

namespace kvt {

/// The details a walk may take from.
enum class DetailScope : uint8_t {
  kAll,        // every detail, oldest first
  kYesterday,  // only yesterday's holdings
  kToday,      // only holdings of today's opening trades
};

/// The close profit of `lots` of a detail opened at `openPrice`, closed at `closePrice`:
/// (lots x multiple) x the price gain of the side.
constexpr double closeProfitOf(bool longSide, double lots, double multiple, double openPrice,
                               double closePrice) {
  const double gain = longSide ? closePrice - openPrice : openPrice - closePrice;
  return (lots * multiple) * gain;
}

/// Which volume of a detail a walk takes from.
enum class DetailVolume : uint8_t {
  kUncombined,  // combined lots stay: the combinator frees them before the close
  kRemaining,   // where nothing is combined locally: the detail's uncombined volume stays
};

/// Called for every share the walk takes, after the detail's own record was written.
using OnClosedShare = std::function<void(KVTPositionDetailInternal& detail, uint32_t lots)>;

/// Takes `trade`'s volume from the position's details in list order. A detail gives at most
/// its volume of kind `taken` (by default its uncombined volume). Each share lowers that
/// volume and the remaining volume, lists the trade on the detail, lowers the public today
/// position for a detail of a today's trade, books the close profit of a futures instrument
/// and is handed to `onShare`. Answers the volume left over (0: all closed); what was taken
/// stays taken.
uint32_t walkClosingDetails(KVTPositionInternal& position, const KVTTrade& trade, DetailScope scope,
                            const OnClosedShare& onShare,
                            DetailVolume taken = DetailVolume::kUncombined);

/// The one walk of the exchanges that close whatever the offset says: every detail, oldest
/// first, each share also listed on the trade's closed details for the margin calculators.
/// Answers the volume left over.
uint32_t closeOnAllDetails(KVTTradeInternal& trade, KVTPositionInternal& position,
                           DetailVolume taken);

}  // namespace kvt
