#include "calc/cffex/rcams/rcams_premium.h"

#include "calc/common/event_side.h"
#include "calc/common/money_booking.h"
#include "calc/common/premium_formula.h"
#include "model/account.h"
#include "model/instrument.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {
namespace {

bool tradesOptions(const KVTInstrumentInternal* instrument) {
  return instrument != nullptr && classOf(*instrument) == InstrumentClass::kOptions;
}

}  // namespace

int32_t KvtCffexRcamsPremiumCalculator::bookOrder(KVTOrderInternal* order, OrderEvent event,
                                                  uint32_t tradeVolume) {
  // Only buyers of options hold premium back; other orders keep their bits clear.
  if (order == nullptr || !tradesOptions(order->instrumentRecord) || !isBuy(order->direction)) {
    return 0;
  }
  const std::optional<int64_t> lots = lotsToBook(*order, kPremiumBits, event, tradeVolume);
  if (!lots.has_value()) return 0;
  const KVTInstrumentInternal& instrument = *order->instrumentRecord;
  if (KvtAccount* account = instrument.account()) {
    account->addFrozenPremium(frozenPremiumOf(double(*lots),
                                              instrument.marketData.preSettlementPrice,
                                              double(instrument.volumeMultiple)));
  }
  return 0;
}

int32_t KvtCffexRcamsPremiumCalculator::freezePremium(KvtOrderHandle* order) {
  return bookOrder(recordOf(order), OrderEvent::kFreeze, 0);
}

int32_t KvtCffexRcamsPremiumCalculator::unfreezePremium(KvtOrderHandle* order) {
  return bookOrder(recordOf(order), OrderEvent::kRelease, 0);
}

int32_t KvtCffexRcamsPremiumCalculator::unfreezeRemainPremium(KvtOrderHandle* order) {
  return bookOrder(recordOf(order), OrderEvent::kReleaseRemain, 0);
}

int32_t KvtCffexRcamsPremiumCalculator::unfreezePremium(KVTTradeInternal* trade) {
  if (trade == nullptr) return 0;
  return bookOrder(recordOf(trade->orderHandle()), OrderEvent::kReleaseTrade, trade->volume);
}

int32_t KvtCffexRcamsPremiumCalculator::updatePremium(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (!tradesOptions(instrument) || trade->orderRecord == nullptr) return 0;
  bookPremium(*instrument, tradePremiumOf(trade->orderRecord->direction, trade->volume,
                                          trade->price, double(instrument->volumeMultiple)));
  return 0;
}

}  // namespace kvt
