#include "calc/cffex/cffex_commission_calculator.h"

#include "calc/common/commission_formula.h"
#include "calc/common/event_side.h"
#include "calc/common/money_booking.h"
#include "calc/common/order_commission.h"
#include "model/instrument.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {
namespace {

KVTOrderInternal* recordOf(KvtOrderHandle* order) {
  return order == nullptr ? nullptr : order->record();
}

/// The position a close is charged against: short for a buy, long for a sell, and short for
/// any other direction.
KVTPositionInternal* closedPositionOf(const KVTInstrumentInternal& instrument, uint8_t direction) {
  return isSell(direction) ? instrument.longPosition : instrument.shortPosition;
}

}  // namespace

int32_t KvtCffexCommissionCalculator::bookOrder(KVTOrderInternal* order, OrderEvent event,
                                                uint32_t tradeVolume) {
  // Opens freeze at the close rates too.
  return bookOrderCommission(order, event, tradeVolume, CommissionPair::kClose);
}

int32_t KvtCffexCommissionCalculator::freezeCommission(KvtOrderHandle* order) {
  return bookOrder(recordOf(order), OrderEvent::kFreeze, 0);
}

int32_t KvtCffexCommissionCalculator::unfreezeCommission(KvtOrderHandle* order) {
  return bookOrder(recordOf(order), OrderEvent::kRelease, 0);
}

int32_t KvtCffexCommissionCalculator::unfreezeRemainCommission(KvtOrderHandle* order) {
  return bookOrder(recordOf(order), OrderEvent::kReleaseRemain, 0);
}

int32_t KvtCffexCommissionCalculator::unfreezeCommission(KVTTradeInternal* trade) {
  if (trade == nullptr) return 0;
  return bookOrder(recordOf(trade->orderHandle()), OrderEvent::kReleaseTrade, trade->volume);
}

int32_t KvtCffexCommissionCalculator::updateCommission(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) return 0;
  const KVTCommissionRatio* ratio = commissionRatioOf(*instrument, trade->hedgeFlag);
  if (ratio == nullptr) return 0;
  RatePair pair = ratePairOf(*ratio, CommissionPair::kOpen);
  if (!isOpen(trade->offsetFlag)) {
    KVTPositionInternal* closed = closedPositionOf(*instrument, trade->direction);
    const int32_t openedToday = closed == nullptr ? 0 : closed->openedVolume;
    const TodaySplit split = splitByTodayVolume(*ratio, openedToday, trade->volume);
    pair = split.pair;
    if (closed != nullptr) closed->openedVolume = split.todayVolumeLeft;
  }
  const double commission =
      commissionOf(pair, double(trade->volume), trade->price, double(instrument->volumeMultiple));
  trade->commission = commission;
  bookCommission(*instrument, commission);
  return 0;
}

}  // namespace kvt
