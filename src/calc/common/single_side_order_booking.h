// The booking that the single-side models of SHFE and CZCE share: each order event's lots by
// the freeze protocol, an open futures order's frozen margin on the side it opens, an options
// order through the model's own step; a trade's cost, then its margin; yesterday's holdings.
// The models differ in the larger-side row their sides are booked by (SHFE's product, CZCE's
// instrument) and in their options steps, and CZCE's books options premium as well.
#pragma once

#include <cstdint>
#include <optional>

#include "calc/common/event_side.h"
#include "calc/common/larger_side_booking.h"
#include "calc/common/margin_failure_log.h"
#include "calc/common/order_event.h"
#include "calc/common/order_event_margin_calculator.h"
#include "calc/common/position_value.h"
#include "calc/common/single_side_formulas.h"
#include "calc/common/single_side_order_event.h"
#include "calc/common/yesterday_holding.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/pre_position.h"
#include "model/trade.h"

namespace kvt {

/// Margin is booked on the product and both positions; an instrument without them books
/// nothing (logged).
bool linkedForSingleSideMargin(const KVTInstrumentInternal* instrument);

/// `kRule` is the exchange's row of the larger-side booking, where every side's margin and
/// frozen margin go.
template <class Interface, const LargerSideRule& kRule>
class KvtSingleSideOrderBooking : public KvtOrderEventMarginCalculator<Interface> {
 public:
  using KvtOrderEventMarginCalculator<Interface>::KvtOrderEventMarginCalculator;

  const SingleSideFormulas& formulas() const { return formulas_; }

  /// Cost of the trade, then its margin: futures open and close; options sell-open and
  /// buy-close, after the options premium step.
  int32_t updateMargin(KVTTradeInternal* trade) override {
    if (trade == nullptr) return kModelOk;
    KVTInstrumentInternal* instrument = trade->getInstrument();
    if (!linkedForSingleSideMargin(instrument)) return kModelFailed;
    bookTradeCost(*instrument, *trade);

    switch (classOf(*instrument)) {
      case InstrumentClass::kFutures: {
        const bool opening = isOpen(trade->offsetFlag);
        const Side side = sideOf(trade->direction, trade->offsetFlag);
        if (side == Side::kNone) break;
        const double booked = opening ? formulas_.futures.calculateOpenMargin(*trade)
                                      : -formulas_.futures.calculateCloseMargin(*trade);
        trade->margin = booked;
        addMargin(*instrument, side, booked);
        return kModelOk;
      }
      case InstrumentClass::kOptions: {
        // By the order; only the seller's side carries margin, opened by a sell-open and
        // closed by a buy-close.
        const KVTOrderInternal* order = recordOf(trade->orderHandle());
        const uint8_t direction = order != nullptr ? order->direction : trade->direction;
        const uint8_t offset = order != nullptr ? order->offsetFlag : trade->offsetFlag;
        if (!isBuy(direction) && !isSell(direction)) break;
        bookTradePremium(*instrument, direction, *trade);
        if (sideOf(direction, offset) == Side::kShort) {
          // The position calculator has applied the trade to the short volume already.
          const bool opening = isOpen(offset);
          const double margin = formulas_.options.calculateOptionsMargin(
              *instrument, trade->hedgeFlag, trade, double(trade->volume), opening);
          addMargin(*instrument, Side::kShort, opening ? margin : -margin);
        }
        return kModelOk;
      }
      case InstrumentClass::kOther:
        break;
    }
    logTradeMarginFailure("");
    return kModelFailed;
  }

  /// Cost and margin of yesterday's holdings of one hedge flag, each side on its own; the
  /// result is 0 whatever they give.
  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override {
    KVTPrePositionInternal* record = group == nullptr ? nullptr : group->getRecord(hedgeFlag);
    if (record == nullptr) return kModelOk;
    KVTInstrumentInternal* instrument = group->instrument();
    if (!linkedForSingleSideMargin(instrument)) return kModelFailed;
    bookYesterdayCost(*instrument, *record);

    bookYesterdaySides(
        *instrument, *record, "",
        [&](Side side, uint32_t held) {
          addMargin(
              *instrument, side,
              formulas_.futures.calculateFuturesStartOfDayMargin(
                  record->instrument, hedgeFlag, side, record->preSettlementPrice, double(held)));
        },
        [&](Side side, uint32_t) {
          // Long options holdings carry no margin.
          if (side == Side::kShort) {
            addMargin(*instrument, side,
                      formulas_.options.calculatePrePositionShortMargin(hedgeFlag, *record));
          }
        });
    return kModelOk;
  }

 protected:
  /// Every order event: the event's lots by the freeze protocol, valued and booked on the
  /// side the event concerns. `trade` is set for the release of a trade's lots.
  int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event, KVTTradeInternal* trade) final {
    KVTOrderInternal* order = recordOf(handle);
    if (order == nullptr) return kModelOk;
    KVTInstrumentInternal* instrument = order->instrumentRecord;
    if (!linkedForSingleSideMargin(instrument)) return kModelFailed;
    return bookSingleSideOrderEvent(
        formulas_.futures, *order, *instrument, event, trade, {"", kModelFailed},
        [](KVTInstrumentInternal& booked, Side side, double amount) {
          addFrozenMargin(booked, side, amount);
        },
        [this](KVTInstrumentInternal& booked, const KVTOrderInternal& record, OrderEvent step,
               int64_t lots) { return bookOptionsOrder(booked, record, step, lots); });
  }

  /// Books `amount` of margin, or of frozen margin, on the instrument's `side`.
  static void addMargin(KVTInstrumentInternal& instrument, Side side, double amount) {
    addLargerSideMargin<kRule>(instrument, side, amount);
  }
  static void addFrozenMargin(KVTInstrumentInternal& instrument, Side side, double amount) {
    addLargerSideFrozenMargin<kRule>(instrument, side, amount);
  }
  /// The premium an options trade of `direction` moves, where the model books it.
  virtual void bookTradePremium(KVTInstrumentInternal&, uint8_t /*direction*/,
                                const KVTTradeInternal&) {}
  /// An options order's share of an event; false for a direction that is neither.
  virtual bool bookOptionsOrder(KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                                OrderEvent event, int64_t lots) = 0;

  /// Copies of the margin feature bytes, taken over by the features hooks.
  SingleSideFormulas formulas_;
};

}  // namespace kvt
