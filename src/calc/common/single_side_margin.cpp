/*
 * Values order events, trades and yesterday's holdings with the formula sets and books the results
 * as signed deltas. Futures and seller amounts go through addMargin or addFrozenMargin, which keep
 * the position, the totals above it and the account in step. Exercise holds and option re-pricing
 * go round these two and reach the account directly. The rules given at construction decide which
 * start-of-day source counts, whether premium and combinations are booked, and what a failure
 * returns. Option amounts depend on prices remembered on the instrument, so valuing and booking
 * must stay paired, once per event.
 */
#include "calc/common/single_side_margin.h"

#include <algorithm>

#include "calc/common/comb_margin.h"
#include "calc/common/margin_failure_log.h"
#include "calc/common/money_booking.h"
#include "calc/common/position_value.h"
#include "calc/common/premium_formula.h"
#include "calc/common/seller_margin.h"
#include "calc/common/single_side_order_event.h"
#include "foundation/log.h"
#include "model/account.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/pre_position.h"
#include "model/pre_single_position.h"
#include "model/product.h"
#include "model/trade.h"

namespace kvt {
namespace {

double multipleOf(const KVTInstrumentInternal& instrument) {
  return double(instrument.volumeMultiple);
}

/// The totals of a side's margin and frozen margin, and of the other side's frozen margin.
struct SideTotals {
  // Pointers to members let one booking path serve both sides; otherMargin has no counterpart here
  // because only frozen margin can count on the opposite side.
  double Totals::*margin;
  double Totals::*frozenMargin;
  double Totals::*otherFrozenMargin;
};

// Anything but kLong gets the short set, kNone included, so the side has to be settled before the
// totals are picked.
SideTotals totalsOf(Side side) {
  if (side == Side::kLong) {
    return {&Totals::longMargin, &Totals::longFrozenMargin, &Totals::shortFrozenMargin};
  }
  return {&Totals::shortMargin, &Totals::shortFrozenMargin, &Totals::longFrozenMargin};
}

/// The product charges its long frozen total, not the larger side: the change goes up to the
/// product group, the exchange and the account.
void refreshFrozenCharged(KVTInstrumentInternal& instrument) {
  KVTProductInternal* product = instrument.product;
  if (product == nullptr) return;
  Totals& totals = product->totals;
  // Only the difference to the amount last charged moves on. With 100 charged and a long frozen
  // total of 130, the change is 30; a booking that left the long total at 100 gives 0.
  const double change = totals.longFrozenMargin - totals.frozenMargin;
  totals.frozenMargin = totals.longFrozenMargin;
  // Starts at the product's parent because the product's own total was set just above; starting at
  // the product would count the change twice there.
  rollUp(product->totalsParent(), &Totals::frozenMargin, change);
  if (KvtAccount* account = instrument.account()) account->addFrozenMargin(change);
}

}  // namespace

void SingleSideMargin::addMargin(KVTInstrumentInternal& instrument, Side side, double amount) {
  KVTPositionInternal* position = positionOf(instrument, side);
  // Without a position nothing is booked at any level, so the totals and the account never hold
  // margin that no position accounts for.
  if (position == nullptr) return;
  position->margin += amount;
  // Margin and charged margin move by the same amount, since no comparison between the sides
  // reduces the charge.
  position->chargedMargin += amount;
  rollUp(&instrument, totalsOf(side).margin, amount);
  rollUp(&instrument, &Totals::chargedMargin, amount);
  if (KvtAccount* account = instrument.account()) account->addMargin(amount);
}

void SingleSideMargin::addFrozenMargin(KVTInstrumentInternal& instrument, Side side,
                                       double amount) {
  KVTPositionInternal* position = positionOf(instrument, side);
  if (position == nullptr) return;
  const SideTotals sides = totalsOf(side);
  position->frozenMargin += amount;
  rollUp(&instrument, sides.frozenMargin, amount);
  // The other side's position is not touched, only its totals.
  if (rules_.freezesBothSides || instrument.singleSideMargin == 0) {
    // This decides whether a short freeze is charged. Freezing 50 on the short side also lifts the
    // long total by 50 here, and the charge follows it; when this step is skipped, the long total
    // and the charge stay as they were.
    rollUp(&instrument, sides.otherFrozenMargin, amount);
  }
  // Has to come last: it reads the long frozen total that the steps above may have changed.
  refreshFrozenCharged(instrument);
}

void SingleSideMargin::logOrderFailure(OrderEvent event, unsigned productClass) const {
  logOrderMarginFailure(rules_.tag, event, productClass);
}

bool SingleSideMargin::bookOptionsOrder(KVTInstrumentInternal& instrument,
                                        const KVTOrderInternal& order, OrderEvent event,
                                        int64_t lots) {
  const uint8_t direction = order.direction;
  // Without a buy or sell direction nothing is booked; the rule only decides whether that counts
  // as a failure.
  if (!isBuy(direction) && !isSell(direction)) return !rules_.optionsNeedDirection;
  const OptionsMarginFormulas& options = formulas_.options;
  const bool freezing = lots > 0;
  // The margin formula takes a positive volume and a flag, and the sign is put back on its result.
  // For lots of -3 it gets 3 with freezing false, and the amount is booked negated.
  const double volume = freezing ? double(lots) : -double(lots);
  if (isExerciseBuy(order.orderFlag, direction)) {
    // Exercise holds a fixed amount on the account alone. It never trades, and holds no
    // premium to give back: whichever release comes first returns the amount.
    const bool partRelease =
        event == OrderEvent::kReleaseRemain || event == OrderEvent::kReleaseTrade;
    // Answers true, so the event is logged but not reported as a failed booking.
    if (partRelease && rules_.warnsExerciseRelease) {
      KVT_LOG_ERROR("execute order should not be at here.");
      return true;
    }
    if (!exerciseBooks(event)) return true;
    const double held = options.calculateOrderFrozenMargin(order, volume, freezing);
    if (KvtAccount* account = instrument.account()) {
      account->addFrozenMargin(freezing ? held : -held);
    }
    return true;
  }
  if (isSell(direction)) {
    // Closing sellers hold nothing.
    if (isOpen(order.offsetFlag)) {
      // Ask the formula once per booking: it advances the instrument's remembered price, so a
      // second call could value the same lots from a different starting point.
      const double held = options.calculateOrderFrozenMargin(order, volume, freezing);
      addFrozenMargin(instrument, Side::kShort, freezing ? held : -held);
    }
    return true;
  }
  if (rules_.booksPremium) {
    // The signed lots go in here, not the positive volume, so no negation follows as it does for
    // the seller margin.
    bookFrozenPremium(instrument,
                      frozenPremiumOf(double(lots), order.price, multipleOf(instrument)));
  }
  return true;
}

int32_t SingleSideMargin::bookOrder(KvtOrderHandle* handle, OrderEvent event,
                                    const KVTTradeInternal* trade) {
  KVTOrderInternal* order = recordOf(handle);
  if (order == nullptr || order->instrumentRecord == nullptr) return kModelOk;
  // The shared step settles the lots; the callbacks supply this model's bookings, the first for
  // futures amounts and the second for options orders, where false means the direction was
  // refused.
  return bookSingleSideOrderEvent(
      formulas_.futures, *order, *order->instrumentRecord, event, trade,
      {rules_.tag, rules_.failure},
      [this](KVTInstrumentInternal& instrument, Side side, double amount) {
        addFrozenMargin(instrument, side, amount);
      },
      [this](KVTInstrumentInternal& instrument, const KVTOrderInternal& booked, OrderEvent step,
             int64_t lots) { return bookOptionsOrder(instrument, booked, step, lots); });
}

int32_t SingleSideMargin::updateMargin(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) return kModelOk;
  // Runs before the class and direction checks, so a trade that fails below has had its cost
  // booked already.
  bookTradeCost(*instrument, *trade);

  switch (classOf(*instrument)) {
    case InstrumentClass::kFutures: {
      // The side is that of the position being opened or closed, so a buy that closes works on the
      // short side.
      const Side side = sideOf(trade->direction, trade->offsetFlag);
      if (side == Side::kNone) break;
      const FuturesMarginFormulas& futures = formulas_.futures;
      const double margin = isOpen(trade->offsetFlag) ? futures.calculateOpenMargin(*trade)
                                                      : -futures.calculateCloseMargin(*trade);
      // The trade keeps the signed amount, negative for a close. The options branch below does not
      // set this field.
      trade->margin = margin;
      addMargin(*instrument, side, margin);
      return kModelOk;
    }
    case InstrumentClass::kOptions: {
      // The order says who pays and which side the seller margin is on.
      const KVTOrderInternal* order = recordOf(trade->orderHandle());
      const uint8_t direction = order != nullptr ? order->direction : trade->direction;
      const uint8_t offset = order != nullptr ? order->offsetFlag : trade->offsetFlag;
      if (!isBuy(direction) && !isSell(direction)) {
        if (!rules_.optionsNeedDirection) return kModelOk;
        break;
      }
      if (rules_.booksPremium) {
        bookPremium(*instrument, tradePremiumOf(direction, double(trade->volume), trade->price,
                                                multipleOf(*instrument)));
      }
      if (sideOf(direction, offset) == Side::kShort) {
        const OptionsMarginFormulas& options = formulas_.options;
        // Only the short side reaches this point; an options trade on the long side moves at most
        // premium.
        addMargin(*instrument, Side::kShort,
                  isOpen(offset) ? options.calculateOpenMargin(*trade)
                                 : -options.calculateCloseMargin(*trade));
      }
      return kModelOk;
    }
    case InstrumentClass::kOther:
      break;
  }
  // Reached by a futures trade without a side, an options trade whose missing direction counts as
  // an error, and any other product class.
  if (rules_.updateNamesClass) {
    KVT_LOG_ERROR(
        "%supdate margin by order failed, order content error: product class invalid: %u.",
        rules_.tag, productClassOf(*instrument));
  } else {
    logTradeMarginFailure(rules_.tag);
  }
  return rules_.failure;
}

// The margins come as callables so that only the one matching the product class is run. Computing
// both up front would run the options formula, which works on the instrument's remembered prices,
// for futures too.
template <class FuturesMargin, class OptionsMargin>
int32_t SingleSideMargin::bookStartOfDay(KVTInstrumentInternal& instrument, Side side, double lots,
                                         double price, FuturesMargin futuresMargin,
                                         OptionsMargin optionsShortMargin) {
  if (KVTPositionInternal* position = positionOf(instrument, side)) {
    // Added, not set: holdings of several hedge flags share one position per side, and booking the
    // same record twice would count it twice.
    position->positionCost += openingCostOf(lots, price);
  }
  switch (classOf(instrument)) {
    case InstrumentClass::kFutures:
      addMargin(instrument, side, futuresMargin());
      return kModelOk;
    case InstrumentClass::kOptions:
      // Long options holdings carry no margin.
      if (side == Side::kShort) addMargin(instrument, side, optionsShortMargin());
      return kModelOk;
    case InstrumentClass::kOther:
      break;
  }
  KVT_LOG_ERROR("%sinstrument product class not supported: %u",
                side == Side::kLong ? rules_.longStartOfDayTag : rules_.shortStartOfDayTag,
                productClassOf(instrument));
  return rules_.failure;
}

int32_t SingleSideMargin::updateMarginByPreSinglePosition(uint8_t hedgeFlag,
                                                          KvtPreSinglePositionGroup* group) {
  // Each start-of-day entry point answers only to its own setting, so calling both books a holding
  // once.
  if (rules_.startOfDay != StartOfDay::kPreSinglePositions) return kModelOk;
  // A record covers one direction, so at most one branch below runs; a direction that is neither
  // long nor short books nothing.
  KVTPreSinglePositionInternal* record = group == nullptr ? nullptr : group->getRecord(hedgeFlag);
  KVTInstrumentInternal* instrument = record == nullptr ? nullptr : record->instrument;
  if (instrument == nullptr) return kModelOk;
  const double lots = record->volume;
  const double price = record->lastSettlementPrice;
  const FuturesMarginFormulas& futures = formulas_.futures;
  const OptionsMarginFormulas& options = formulas_.options;
  // The result is 0 whatever the side's step gives.
  if (record->direction == kPreSingleLong) {
    bookStartOfDay(
        *instrument, Side::kLong, lots, price,
        [&] {
          return futures.calculateFuturesStartOfDayMargin(instrument, hedgeFlag, Side::kLong, price,
                                                          lots);
        },
        [] { return 0.0; });
  } else if (record->direction == kPreSingleShort) {
    bookStartOfDay(
        *instrument, Side::kShort, lots, price,
        [&] {
          return futures.calculateFuturesStartOfDayMargin(instrument, hedgeFlag, Side::kShort,
                                                          price, lots);
        },
        [&] { return options.calculatePreSinglePositionShortMargin(hedgeFlag, *record); });
  }
  return kModelOk;
}

int32_t SingleSideMargin::updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) {
  if (rules_.startOfDay != StartOfDay::kPrePositions) return kModelOk;
  KVTPrePositionInternal* record = group == nullptr ? nullptr : group->getRecord(hedgeFlag);
  KVTInstrumentInternal* instrument = record == nullptr ? nullptr : record->instrument;
  if (instrument == nullptr) return kModelOk;
  const double price = record->preSettlementPrice;
  const FuturesMarginFormulas& futures = formulas_.futures;
  const OptionsMarginFormulas& options = formulas_.options;
  // Each side on its own; the result is 0 whatever they give.
  if (const uint32_t longs = record->longYdPosition; longs > 0) {
    bookStartOfDay(
        *instrument, Side::kLong, double(longs), price,
        [&] {
          return futures.calculateFuturesStartOfDayMargin(instrument, hedgeFlag, Side::kLong, price,
                                                          double(longs));
        },
        [] { return 0.0; });
  }
  // Not an alternative to the long block: with 3 long and 2 short lots both run, each on its own
  // position. A side with no lots is skipped, so its product class is not checked either.
  if (const uint32_t shorts = record->shortYdPosition; shorts > 0) {
    bookStartOfDay(
        *instrument, Side::kShort, double(shorts), price,
        [&] {
          return futures.calculateFuturesStartOfDayMargin(instrument, hedgeFlag, Side::kShort,
                                                          price, double(shorts));
        },
        [&] { return options.calculatePrePositionShortMargin(hedgeFlag, *record); });
  }
  return kModelOk;
}

int32_t SingleSideMargin::updatePositionProfit(KVTInstrumentInternal* instrument, double price) {
  return revaluePositionProfit(instrument, price);
}

int32_t SingleSideMargin::updateOptionsMargin(KVTInstrumentInternal* instrument, double price) {
  if (instrument == nullptr || classOf(*instrument) != InstrumentClass::kOptions ||
      instrument->shortPosition == nullptr) {
    return kModelOk;
  }
  KVTPositionInternal& shorts = *instrument->shortPosition;
  KvtAccount* account = instrument->account();
  const double market = repricingPriceOf(price, instrument->marketData.preSettlementPrice);
  const double multiple = multipleOf(*instrument);
  const OptionsMarginFormulas& options = formulas_.options;
  // Re-pricing moves the short position and the account only; combined lots keep the price
  // they were combined at.
  if (options.positionMarginPriceType == kMaxOfLastAndPreSettlement && shorts.position > 0) {
    // More combined than held lots gives 0, not a negative count that would turn the change round.
    const int32_t uncombined =
        std::max<int32_t>(shorts.position - static_cast<int32_t>(shorts.combinedVolume), 0);
    // Only the price difference is booked, as the rest of the margin does not depend on the
    // market. With 10 short lots, 4 of them combined, a multiplier of 10 and a price going from 50
    // to 52, the change is 6 * 10 * 2 = 120.
    const double change =
        double(uncombined) * multiple * (market - instrument->optionPositionPrice);
    shorts.margin += change;
    shorts.chargedMargin += change;
    if (account != nullptr) account->addMargin(change);
    // Moves together with the booking. A later fall to 51 then gives -60; leaving the price at 50
    // would book the first rise again.
    instrument->optionPositionPrice = market;
  }
  const uint32_t frozenOpen = shorts.frozenOpenVolume;
  // Frozen margin has its own price type and its own remembered price, so it can be re-priced when
  // the position margin is not, and the reverse.
  if (options.frozenMarginPriceType == kMaxOfLastAndPreSettlement && frozenOpen > 0) {
    const double change = double(frozenOpen) * multiple * (market - instrument->frozenMarginPrice);
    shorts.frozenMargin += change;
    // Goes to the account directly: the product's long frozen total has not changed, so
    // refreshFrozenCharged would find no difference to pass on.
    if (account != nullptr) account->addFrozenMargin(change);
    instrument->frozenMarginPrice = market;
  }
  return kModelOk;
}

int32_t SingleSideMargin::updateCombinedMargin(KVTCombPositionDetailInternal* detail,
                                               int32_t volume) {
  // The kvt:: qualifier is needed, as the bare name would find this member function and not the
  // free one.
  return rules_.combines ? kvt::updateCombinedMargin(formulas_, detail, volume) : kModelOk;
}

int32_t SingleSideMargin::updateUncombinedMargin(KVTCombPositionDetailInternal* detail,
                                                 int32_t volume) {
  return rules_.combines ? kvt::updateUncombinedMargin(formulas_, detail, volume) : kModelOk;
}

}  // namespace kvt
