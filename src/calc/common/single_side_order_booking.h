// The order-event booking that the single-side models of SHFE and CZCE share: each event's lots
// by the freeze protocol; an open futures order's frozen margin on the side it opens; an options
// order through the model's own step. The models differ in where a side's frozen margin goes.
#pragma once

#include <cstdint>
#include <optional>

#include "calc/common/event_side.h"
#include "calc/common/margin_failure_log.h"
#include "calc/common/order_event.h"
#include "calc/common/order_event_margin_calculator.h"
#include "calc/common/single_side_formulas.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {

/// Margin is booked on the product and both positions; an instrument without them books
/// nothing (logged).
bool linkedForSingleSideMargin(const KVTInstrumentInternal* instrument);

template <class Interface>
class KvtSingleSideOrderBooking : public KvtOrderEventMarginCalculator<Interface> {
 public:
  using KvtOrderEventMarginCalculator<Interface>::KvtOrderEventMarginCalculator;

  const SingleSideFormulas& formulas() const { return formulas_; }

 protected:
  /// Every order event: the event's lots by the freeze protocol, valued and booked on the
  /// side the event concerns. `trade` is set for the release of a trade's lots.
  int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event, const KVTTradeInternal* trade) final {
    KVTOrderInternal* order = recordOf(handle);
    if (order == nullptr) return kModelOk;
    KVTInstrumentInternal* instrument = order->instrumentRecord;
    if (!linkedForSingleSideMargin(instrument)) return kModelFailed;
    // A trade releases by its own direction and offset.
    const uint8_t direction = trade != nullptr ? trade->direction : order->direction;
    const uint8_t offset = trade != nullptr ? trade->offsetFlag : order->offsetFlag;
    const InstrumentClass kind = classOf(*instrument);
    // Futures close orders freeze nothing; their bits stay clear.
    if (kind == InstrumentClass::kFutures && !isOpen(offset)) return kModelOk;
    const std::optional<int64_t> lots =
        lotsToBook(*order, kMarginBits, event, trade != nullptr ? trade->volume : 0);
    if (!lots.has_value()) return kModelOk;

    if (kind == InstrumentClass::kFutures) {
      const Side side = openedSide(direction);
      if (side != Side::kNone) {
        addFrozenMargin(*instrument, side,
                        formulas_.futures.calculateFuturesFrozenMargin(*order, double(*lots)));
        return kModelOk;
      }
    } else if (kind == InstrumentClass::kOptions &&
               bookOptionsOrder(*instrument, *order, event, *lots)) {
      return kModelOk;
    }
    logOrderMarginFailure("", event, productClassOf(*instrument));
    return kModelFailed;
  }

  /// Books `amount` of frozen margin on the instrument's `side`.
  virtual void addFrozenMargin(KVTInstrumentInternal& instrument, Side side, double amount) = 0;
  /// An options order's share of an event; false for a direction that is neither.
  virtual bool bookOptionsOrder(KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                                OrderEvent event, int64_t lots) = 0;

  /// Copies of the margin feature bytes, taken over by the features hooks.
  SingleSideFormulas formulas_;
};

}  // namespace kvt
