/*
 * Turns order and trade events into frozen and paid options premium on the instrument. Freezes and
 * releases all pass through bookOrder, where the order's premium bits decide how many lots count,
 * while updatePremium books a trade's own premium without consulting those bits. Futures and
 * missing records are passed over with 0.
 */
#include "calc/cffex/cffex_mssm_premium_calculator.h"

#include "calc/common/event_side.h"
#include "calc/common/money_booking.h"
#include "calc/common/premium_formula.h"
#include "model/instrument.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {
namespace {

KVTOrderInternal* recordOf(KvtOrderHandle* order) {
  return order == nullptr ? nullptr : order->record();
}

bool tradesOptions(const KVTInstrumentInternal* instrument) {
  return instrument != nullptr && classOf(*instrument) == InstrumentClass::kOptions;
}

}  // namespace

int32_t KvtCffexMssmPremiumCalculator::bookOrder(KVTOrderInternal* order, OrderEvent event,
                                                 uint32_t tradeVolume) {
  if (order == nullptr || !tradesOptions(order->instrumentRecord)) return 0;
  // Freezing and releasing share this path and the same booking call, so the sign of the lots
  // tells them apart.
  const std::optional<int64_t> lots = lotsToBook(*order, kPremiumBits, event, tradeVolume);
  // Only buyers hold premium back, at their own price whatever the order type.
  if (!lots.has_value() || !isBuy(order->direction)) return 0;
  KVTInstrumentInternal& instrument = *order->instrumentRecord;
  // Every event is valued at the order's price, so a release takes back what the freeze booked for
  // the same lots, even when the trade was done at another price.
  bookFrozenPremium(
      instrument, frozenPremiumOf(double(*lots), order->price, double(instrument.volumeMultiple)));
  return 0;
}

int32_t KvtCffexMssmPremiumCalculator::freezePremium(KvtOrderHandle* order) {
  return bookOrder(recordOf(order), OrderEvent::kFreeze, 0);
}

int32_t KvtCffexMssmPremiumCalculator::unfreezePremium(KvtOrderHandle* order) {
  return bookOrder(recordOf(order), OrderEvent::kRelease, 0);
}

int32_t KvtCffexMssmPremiumCalculator::unfreezeRemainPremium(KvtOrderHandle* order) {
  return bookOrder(recordOf(order), OrderEvent::kReleaseRemain, 0);
}

int32_t KvtCffexMssmPremiumCalculator::unfreezePremium(KVTTradeInternal* trade) {
  if (trade == nullptr) return 0;
  // Only the volume comes from the trade; side and price are the order's.
  return bookOrder(recordOf(trade->orderHandle()), OrderEvent::kReleaseTrade, trade->volume);
}

int32_t KvtCffexMssmPremiumCalculator::updatePremium(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (!tradesOptions(instrument) || trade->orderRecord == nullptr) return 0;
  // The direction is read from the order record, but volume and price are the trade's, as this is
  // money paid rather than held back.
  bookPremium(*instrument, tradePremiumOf(trade->orderRecord->direction, trade->volume,
                                          trade->price, double(instrument->volumeMultiple)));
  return 0;
}

}  // namespace kvt
