#include "calc/shfe/shfe_mssm_margin_calculator.h"

#include "calc/common/event_side.h"
#include "calc/common/margin_failure_log.h"
#include "calc/common/options_repricing.h"
#include "calc/common/position_value.h"
#include "calc/shfe/shfe_single_side_booking.h"
#include "foundation/log.h"
#include "model/account.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/pre_position.h"
#include "model/trade.h"

namespace kvt {

int32_t KvtShfeMssmMarginCalculator::applyMarginFeatures(const KvtMarginFeatures& features) {
  formulas_.apply(features);
  return kModelOk;
}

void KvtShfeMssmMarginCalculator::addFrozenMargin(KVTInstrumentInternal& instrument, Side side,
                                                  double amount) {
  addSingleSideFrozenMargin(instrument, side, amount);
}

bool KvtShfeMssmMarginCalculator::bookOptionsOrder(KVTInstrumentInternal& instrument,
                                                   const KVTOrderInternal& order, OrderEvent event,
                                                   int64_t lots) {
  const uint8_t direction = order.direction;
  if (!isBuy(direction) && !isSell(direction)) return false;
  if (isExerciseBuy(order.orderFlag, direction)) {
    // Exercise holds a fixed amount on the account alone; it is released only with the whole
    // order.
    if (event != OrderEvent::kFreeze && event != OrderEvent::kRelease) return true;
    const double amount = formulas_.options.calculateOptionsExecFrozenMargin(
        instrument, order.hedgeFlag, double(lots));
    if (KvtAccount* account = instrument.account()) account->addFrozenMargin(amount);
    return true;
  }
  // Buyers hold premium instead, and closing sellers hold nothing.
  if (isSell(direction) && isOpen(order.offsetFlag)) {
    // The position calculator has applied this event to the open-frozen volume already.
    addSingleSideFrozenMargin(instrument, Side::kShort,
                              formulas_.options.calculateOptionsFrozenMargin(
                                  instrument, order.hedgeFlag, &order, double(lots), true));
  }
  return true;
}

int32_t KvtShfeMssmMarginCalculator::updateMargin(KVTTradeInternal* trade) {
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
      addSingleSideMargin(*instrument, side, booked);
      return kModelOk;
    }
    case InstrumentClass::kOptions: {
      // Only the seller's side carries margin: opened by a sell-open, closed by a buy-close.
      const KVTOrderInternal* order = recordOf(trade->orderHandle());
      const uint8_t direction = order != nullptr ? order->direction : trade->direction;
      const uint8_t offset = order != nullptr ? order->offsetFlag : trade->offsetFlag;
      if (!isBuy(direction) && !isSell(direction)) break;
      // A trade without lots has no margin (and no closed shares to average over).
      const int32_t volume = static_cast<int32_t>(trade->volume);
      if (sideOf(direction, offset) == Side::kShort && volume >= 1) {
        // The position calculator has applied the trade to the short volume already.
        const bool opening = isOpen(offset);
        const double margin = formulas_.options.calculateOptionsMargin(
            *instrument, trade->hedgeFlag, trade, double(volume), opening);
        addSingleSideMargin(*instrument, Side::kShort, opening ? margin : -margin);
      }
      return kModelOk;
    }
    case InstrumentClass::kOther:
      break;
  }
  KVT_LOG_ERROR("update margin by order failed, order content error: product class unknown.");
  return kModelFailed;
}

int32_t KvtShfeMssmMarginCalculator::updateMarginByPrePosition(uint8_t hedgeFlag,
                                                               KvtPrePositionGroup* group) {
  KVTPrePositionInternal* record = group == nullptr ? nullptr : group->getRecord(hedgeFlag);
  if (record == nullptr) return kModelOk;
  KVTInstrumentInternal* instrument = group->instrument();
  if (!linkedForSingleSideMargin(instrument)) return kModelFailed;
  bookYesterdayCost(*instrument, *record);

  const InstrumentClass kind = classOf(*instrument);
  const FuturesMarginFormulas& futures = formulas_.futures;
  // Each side on its own; the result is 0 whatever they give.
  for (const Side side : {Side::kLong, Side::kShort}) {
    const uint32_t held = side == Side::kLong ? record->longYdPosition : record->shortYdPosition;
    if (held == 0) continue;
    if (kind == InstrumentClass::kFutures) {
      addSingleSideMargin(*instrument, side,
                          side == Side::kLong
                              ? futures.calculateFuturesPrePositionLongMargin(hedgeFlag, *record)
                              : futures.calculateFuturesPrePositionShortMargin(hedgeFlag, *record));
    } else if (kind == InstrumentClass::kOptions) {
      // Long options holdings carry no margin.
      if (side == Side::kShort) {
        addSingleSideMargin(*instrument, side,
                            formulas_.options.calculatePrePositionShortMargin(hedgeFlag, *record));
      }
    } else {
      logYesterdayMarginFailure("", productClassOf(*instrument));
    }
  }
  return kModelOk;
}

int32_t KvtShfeMssmMarginCalculator::updatePositionProfit(KVTInstrumentInternal* instrument,
                                                          double price) {
  if (instrument != nullptr) revaluePositionProfit(*instrument, price);
  return kModelOk;
}

int32_t KvtShfeMssmMarginCalculator::updateOptionsMargin(KVTInstrumentInternal* instrument,
                                                         double price) {
  if (instrument == nullptr || instrument->product == nullptr ||
      !instrument->product->isOptions()) {
    return kModelOk;
  }
  // Re-pricing moves the position and the account only, not the totals in between.
  const ShortOptionsRepricing moved = repriceShortOptions(
      *instrument, price, formulas_.options.positionMarginPriceType == kMaxOfLastAndPreSettlement,
      formulas_.options.frozenMarginPriceType == kMaxOfLastAndPreSettlement);
  bookOnShortPosition(*instrument, moved);
  return kModelOk;
}

}  // namespace kvt
