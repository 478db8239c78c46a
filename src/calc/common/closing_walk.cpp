/*
 * Spreads a closing trade over the position's details in list order until its volume is used up or
 * the details run out. walkClosingDetails updates volumes, close records and profit share by
 * share, then hands each share to the callback. closeOnAllDetails runs it over every detail and
 * uses that callback to record the shares on the trade.
 */
#include "calc/common/closing_walk.h"

#include <algorithm>

#include "calc/common/event_side.h"
#include "calc/common/money_booking.h"
#include "model/instrument.h"

namespace kvt {
namespace {

bool inScope(const KVTPositionDetailInternal& detail, DetailScope scope) {
  switch (scope) {
    case DetailScope::kYesterday:
      return detail.isYesterday();
    case DetailScope::kToday:
      return !detail.isYesterday();
    case DetailScope::kAll:
      break;
  }
  return true;
}

}  // namespace

uint32_t walkClosingDetails(KVTPositionInternal& position, const KVTTrade& trade, DetailScope scope,
                            const OnClosedShare& onShare, DetailVolume taken) {
  // Volumes are read as signed, as the trading system's counts are.
  const int32_t volume = static_cast<int32_t>(trade.volume);
  // A zero or negative volume touches nothing and answers 0, the same as a full close.
  if (volume < 1) return 0;
  uint32_t left = static_cast<uint32_t>(volume);
  KVTInstrumentInternal* instrument = position.instrument;
  const bool bookProfit = instrument != nullptr && hasFuturesProduct(*instrument);
  const bool longSide = position.direction == kLongSide;
  const double closePrice = trade.price;

  const int count = position.detailCount();
  for (int i = position.firstLiveDetail(); i < count && left > 0; ++i) {
    KVTPositionDetailInternal* detail = position.detail(i);
    if (detail == nullptr || !inScope(*detail, scope)) continue;
    const bool byUncombined = taken == DetailVolume::kUncombined;
    const int32_t available =
        static_cast<int32_t>(byUncombined ? detail->uncombinedVolume : detail->remainingVolume);
    if (available <= 0) continue;
    // A detail with 2 lots available gives 2 to a trade of 3, and the last lot comes from the next
    // detail in scope.
    const uint32_t lots = std::min(static_cast<uint32_t>(available), left);
    if (byUncombined) detail->uncombinedVolume -= lots;
    detail->remainingVolume = detail->remainingVolume - lots;
    detail->addCloseTrade(&trade, lots);
    if (bookProfit) {
      // A long share of 2 lots with a multiple of 300, opened at 4000 and closed at 4010, earns
      // 6000.
      const double profit = closeProfitOf(longSide, lots, double(instrument->volumeMultiple),
                                          detail->openPrice, closePrice);
      bookCloseProfit(*instrument, position, profit);
    }
    if (!detail->isYesterday()) position.todayPosition = position.todayPosition - lots;
    // Called last, so the callback sees the detail's volumes already lowered.
    if (onShare) onShare(*detail, lots);
    left -= lots;
  }
  position.skipSpentDetails();
  return left;
}

uint32_t closeOnAllDetails(KVTTradeInternal& trade, KVTPositionInternal& position,
                           DetailVolume taken) {
  return walkClosingDetails(
      position, *trade.publicPart(), DetailScope::kAll,
      [&trade](KVTPositionDetailInternal& detail, uint32_t lots) {
        // Appends one entry per share, so a trade closing across three details gets three entries
        // beside whatever the list already held.
        trade.closedDetails.push_back({detail.publicPart(), lots});
      },
      taken);
}

}  // namespace kvt
