#include "calc/shfe/shfe_premium_calculator.h"

#include "calc/common/event_side.h"
#include "calc/common/money_booking.h"
#include "calc/common/premium_formula.h"
#include "model/instrument.h"
#include "model/trade.h"

namespace kvt {
namespace {

bool tradesOptions(const KVTInstrumentInternal* instrument) {
  return instrument != nullptr && classOf(*instrument) == InstrumentClass::kOptions;
}

}  // namespace

void KvtShfePremiumCalculator::bookOrder(KVTOrderInternal* order, OrderEvent event,
                                         uint32_t tradeVolume) {
  // Only buyers of options hold premium back; nothing else touches the bits.
  if (order == nullptr || !tradesOptions(order->instrumentRecord) || !isBuy(order->direction)) {
    return;
  }
  const std::optional<int64_t> lots = lotsToBook(*order, kPremiumBits, event, tradeVolume);
  if (!lots.has_value()) return;
  KVTInstrumentInternal& instrument = *order->instrumentRecord;
  bookFrozenPremium(
      instrument, frozenPremiumOf(double(*lots), order->price, double(instrument.volumeMultiple)));
}

int32_t KvtShfePremiumCalculator::freezePremium(KvtOrderHandle* order) {
  bookOrder(recordOf(order), OrderEvent::kFreeze, 0);
  return 0;
}

int32_t KvtShfePremiumCalculator::unfreezePremium(KvtOrderHandle* order) {
  bookOrder(recordOf(order), OrderEvent::kRelease, 0);
  return 0;
}

int32_t KvtShfePremiumCalculator::unfreezeRemainPremium(KvtOrderHandle* order) {
  bookOrder(recordOf(order), OrderEvent::kReleaseRemain, 0);
  return 0;
}

int32_t KvtShfePremiumCalculator::unfreezePremium(KVTTradeInternal* trade) {
  if (trade != nullptr) {
    bookOrder(recordOf(trade->orderHandle()), OrderEvent::kReleaseTrade, trade->volume);
  }
  return 0;
}

int32_t KvtShfePremiumCalculator::updatePremium(KVTTradeInternal* trade) {
  KVTOrderInternal* order = trade == nullptr ? nullptr : recordOf(trade->orderHandle());
  if (order == nullptr || !tradesOptions(order->instrumentRecord)) return 0;
  KVTInstrumentInternal& instrument = *order->instrumentRecord;
  // Every options trade is booked, whatever its offset; the order says who pays.
  bookPremium(instrument, tradePremiumOf(order->direction, double(trade->volume), trade->price,
                                         double(instrument.volumeMultiple)));
  return 0;
}

}  // namespace kvt
