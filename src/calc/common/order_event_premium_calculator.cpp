#include "calc/common/order_event_premium_calculator.h"

#include <optional>

#include "calc/common/event_side.h"
#include "model/model_results.h"

namespace kvt {

int32_t KvtOrderEventPremiumCalculator::freezePremium(KvtOrderHandle* order) {
  return bookOrder(recordOf(order), OrderEvent::kFreeze, 0);
}

int32_t KvtOrderEventPremiumCalculator::unfreezePremium(KvtOrderHandle* order) {
  return bookOrder(recordOf(order), OrderEvent::kRelease, 0);
}

int32_t KvtOrderEventPremiumCalculator::unfreezeRemainPremium(KvtOrderHandle* order) {
  return bookOrder(recordOf(order), OrderEvent::kReleaseRemain, 0);
}

int32_t KvtOrderEventPremiumCalculator::unfreezePremium(KVTTradeInternal* trade) {
  if (trade == nullptr) return kModelOk;
  return bookOrder(recordOf(trade->orderHandle()), OrderEvent::kReleaseTrade, trade->volume);
}

int32_t KvtOrderEventPremiumCalculator::bookOrder(KVTOrderInternal* order, OrderEvent event,
                                                  uint32_t tradeVolume) {
  KVTInstrumentInternal* instrument = order == nullptr ? nullptr : order->instrumentRecord;
  if (instrument == nullptr || classOf(*instrument) != InstrumentClass::kOptions ||
      !isBuy(order->direction)) {
    return kModelOk;
  }
  const std::optional<int64_t> lots = lotsToBook(*order, kPremiumBits, event, tradeVolume);
  if (lots.has_value()) bookFrozenLots(*instrument, *order, *lots);
  return kModelOk;
}

}  // namespace kvt
