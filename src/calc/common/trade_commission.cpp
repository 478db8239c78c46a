#include "calc/common/trade_commission.h"

#include "calc/common/commission_formula.h"
#include "calc/common/event_side.h"
#include "calc/common/money_booking.h"

namespace kvt {
namespace {

/// The position a close is charged against: short for a buy, long for a sell, and short for
/// any other direction.
KVTPositionInternal* closedPositionOf(const KVTInstrumentInternal& instrument, uint8_t direction) {
  return isSell(direction) ? instrument.longPosition : instrument.shortPosition;
}

}  // namespace

void chargeTodayFirstCommission(KVTTradeInternal& trade, KVTInstrumentInternal& instrument,
                                const KVTCommissionRatio& ratio) {
  RatePair pair = ratePairOf(ratio, CommissionPair::kOpen);
  if (!isOpen(trade.offsetFlag)) {
    KVTPositionInternal* closed = closedPositionOf(instrument, trade.direction);
    const int32_t openedToday = closed == nullptr ? 0 : closed->openedVolume;
    const TodaySplit split = splitByTodayVolume(ratio, openedToday, trade.volume);
    pair = split.pair;
    if (closed != nullptr) closed->openedVolume = split.todayVolumeLeft;
  }
  const double commission =
      commissionOf(pair, double(trade.volume), trade.price, double(instrument.volumeMultiple));
  trade.commission = commission;
  bookCommission(instrument, commission);
}

}  // namespace kvt
