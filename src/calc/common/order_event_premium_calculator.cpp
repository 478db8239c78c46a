/*
 * Filters order events down to buy orders of options, passes those through the freeze protocol and
 * hands the signed lots to the model's bookFrozenLots.
 */
#include "calc/common/order_event_premium_calculator.h"

#include <optional>

#include "calc/common/event_side.h"
#include "model/model_results.h"

namespace kvt {

int32_t KvtOrderEventPremiumCalculator::bookOrder(KvtOrderHandle* handle, OrderEvent event,
                                                  KVTTradeInternal* trade) {
  KVTOrderInternal* order = recordOf(handle);
  KVTInstrumentInternal* instrument = order == nullptr ? nullptr : order->instrumentRecord;
  if (instrument == nullptr || classOf(*instrument) != InstrumentClass::kOptions ||
      !isBuy(order->direction)) {
    return kModelOk;
  }
  const std::optional<int64_t> lots =
      lotsToBook(*order, kPremiumBits, event, trade == nullptr ? 0 : trade->volume);
  // Zero lots still count as a value: a remaining release of a fully traded order calls
  // bookFrozenLots with 0.
  if (lots.has_value()) bookFrozenLots(*instrument, *order, *lots);
  return kModelOk;
}

}  // namespace kvt
