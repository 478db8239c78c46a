// The order-event booking of every single-side model: the event's lots by the freeze protocol,
// an open futures order's frozen margin on the side it opens, an options order through the
// model's own step. The models differ in where a side's frozen margin goes, in their options
// step and in what a failure logs and answers.
#pragma once

#include <cstdint>
#include <optional>

#include "calc/common/event_side.h"
#include "calc/common/margin_failure_log.h"
#include "calc/common/order_event.h"
#include "calc/common/single_side_formulas.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {

/// What a failed order event of a model logs after and answers.
struct OrderEventFailure {
  const char* tag;
  int32_t result;
};

/// One order event of `order` on its `instrument`; `trade` is set for the release of a trade's
/// lots, which goes by the trade's own direction and offset. `addFrozenMargin(instrument, side,
/// amount)` books a futures order's frozen margin; `bookOptionsOrder(instrument, order, event,
/// lots)` an options order's share, false for a direction it refuses. Futures close orders
/// freeze nothing and keep their bits clear.
template <class AddFrozenMargin, class BookOptionsOrder>
int32_t bookSingleSideOrderEvent(const FuturesMarginFormulas& futures, KVTOrderInternal& order,
                                 KVTInstrumentInternal& instrument, OrderEvent event,
                                 const KVTTradeInternal* trade, OrderEventFailure failure,
                                 AddFrozenMargin addFrozenMargin,
                                 BookOptionsOrder bookOptionsOrder) {
  const uint8_t direction = trade != nullptr ? trade->direction : order.direction;
  const uint8_t offset = trade != nullptr ? trade->offsetFlag : order.offsetFlag;
  const InstrumentClass kind = classOf(instrument);
  if (kind == InstrumentClass::kFutures && !isOpen(offset)) return kModelOk;
  const std::optional<int64_t> lots =
      lotsToBook(order, kMarginBits, event, trade != nullptr ? trade->volume : 0);
  if (!lots.has_value()) return kModelOk;

  if (kind == InstrumentClass::kFutures) {
    const Side side = openedSide(direction);
    if (side != Side::kNone) {
      addFrozenMargin(instrument, side, futures.calculateFuturesFrozenMargin(order, double(*lots)));
      return kModelOk;
    }
  } else if (kind == InstrumentClass::kOptions &&
             bookOptionsOrder(instrument, order, event, *lots)) {
    return kModelOk;
  }
  logOrderMarginFailure(failure.tag, event, productClassOf(instrument));
  return failure.result;
}

}  // namespace kvt
