#include "calc/shfe/shfe_commission_calculator.h"

#include "calc/common/commission_formula.h"
#include "calc/common/event_side.h"
#include "calc/common/money_booking.h"
#include "model/instrument.h"
#include "model/trade.h"

namespace kvt {
namespace {

KVTOrderInternal* recordOf(KvtOrderHandle* order) {
  return order == nullptr ? nullptr : order->record();
}

const KVTCommissionRatio* ratioOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag) {
  return hedgeFlag < kHedgeIndexCount ? instrument.commissionRatios[hedgeFlag].publicPart()
                                      : nullptr;
}

}  // namespace

int32_t KvtShfeCommissionCalculator::bookOrder(KVTOrderInternal* order, OrderEvent event,
                                               uint32_t tradeVolume) {
  if (order == nullptr) return 0;
  const std::optional<int64_t> lots = lotsToBook(*order, kCommissionBits, event, tradeVolume);
  KVTInstrumentInternal* instrument = order->instrumentRecord;
  if (!lots.has_value() || instrument == nullptr) return 0;
  const KVTCommissionRatio* ratio = ratioOf(*instrument, order->hedgeFlag);
  if (ratio == nullptr) return 0;
  // Closes freeze at the open rates too; what a trade releases is what was frozen for it.
  const RatePair pair =
      ratePairOf(*ratio, frozenPairOf(order->orderFlag, order->direction, CommissionPair::kOpen));
  const double price = orderBasisPrice(*instrument, order->orderType, order->price);
  const double amount =
      commissionOf(pair, double(*lots), price, double(instrument->volumeMultiple));
  bookFrozenCommission(
      *instrument, positionOf(*instrument, sideOf(order->direction, order->offsetFlag)), amount);
  return 0;
}

int32_t KvtShfeCommissionCalculator::freezeCommission(KvtOrderHandle* order) {
  return bookOrder(recordOf(order), OrderEvent::kFreeze, 0);
}

int32_t KvtShfeCommissionCalculator::unfreezeCommission(KvtOrderHandle* order) {
  return bookOrder(recordOf(order), OrderEvent::kRelease, 0);
}

int32_t KvtShfeCommissionCalculator::unfreezeRemainCommission(KvtOrderHandle* order) {
  return bookOrder(recordOf(order), OrderEvent::kReleaseRemain, 0);
}

int32_t KvtShfeCommissionCalculator::unfreezeCommission(KVTTradeInternal* trade) {
  if (trade == nullptr) return 0;
  return bookOrder(recordOf(trade->orderHandle()), OrderEvent::kReleaseTrade, trade->volume);
}

int32_t KvtShfeCommissionCalculator::updateCommission(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) return 0;
  const KVTCommissionRatio* ratio = ratioOf(*instrument, trade->hedgeFlag);
  if (ratio == nullptr) return 0;
  const RatePair pair = ratePairOf(*ratio, tradePairByOffset(trade->offsetFlag));
  const double commission =
      commissionOf(pair, double(trade->volume), trade->price, double(instrument->volumeMultiple));
  trade->commission = commission;
  bookCommission(*instrument, commission);
  return 0;
}

}  // namespace kvt
