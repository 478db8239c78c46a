/*
 * Prices each order event, trade, yesterday's holding and option price move on its own and passes
 * the amount straight to the account, with no running sums in between. The served type decides two
 * things throughout: the terms the formulas use, and how bookMargin and bookFrozen put the result
 * on the account. The booking paths first get the account from accountFor, which also makes sure
 * that both positions exist, and they fail before changing anything if it gives none.
 */
#include "calc/shfe/shfe_spmm_normal_margin_calculator.h"

#include "calc/common/event_side.h"
#include "calc/common/margin_failure_log.h"
#include "calc/common/options_repricing.h"
#include "calc/common/position_value.h"
#include "calc/common/yesterday_holding.h"
#include "calc/shfe/portfolio_pricing.h"
#include "foundation/log.h"
#include "model/account.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/pre_position.h"
#include "model/trade.h"

namespace kvt {
namespace {

constexpr const char* kTag = "[spmm-normal] ";

/// The account the amounts go to, and the positions the options formulas read; none, with
/// an error line, when a link is missing.
KvtAccount* accountFor(const KVTInstrumentInternal* instrument) {
  if (instrument == nullptr) {
    KVT_LOG_ERROR("order instrument invalid.");
    return nullptr;
  }
  KvtAccount* account = instrument->account();
  if (account == nullptr || instrument->longPosition == nullptr ||
      instrument->shortPosition == nullptr) {
    KVT_LOG_ERROR("%smargin not booked, instrument %s has no account or position.", kTag,
                  instrument->instrumentID);
    return nullptr;
  }
  return account;
}

}  // namespace

int32_t KvtShfeSpmmNormalMarginCalculator::applyMarginFeatures(const KvtMarginFeatures& features) {
  futuresMarginFeature_ = features.futuresMarginFeature;
  return kModelOk;
}

// Scaling happens at the moment of booking: with a ratio of 0.8 an amount of 1000 adds 800 to the
// account's margin under type 1, while type 4 adds the full 1000.
void KvtShfeSpmmNormalMarginCalculator::bookMargin(KvtAccount& account, double amount) const {
  account.addMargin(pricesWithInvestorTerms(type_) ? amount
                                                   : amount * account.portfolioMarginRatio);
}

// Freezes and releases both come through here, so they reach the same account figure. For type 1
// at a ratio of 0.8, a freeze of 1000 raises margin by 800 and a release of -1000 takes 800 off
// again, as long as the ratio has not changed in between.
void KvtShfeSpmmNormalMarginCalculator::bookFrozen(KvtAccount& account, double amount) const {
  if (pricesWithInvestorTerms(type_)) {
    account.addFrozenMargin(amount);
  } else {
    account.addMargin(amount * account.portfolioMarginRatio);
  }
}

int32_t KvtShfeSpmmNormalMarginCalculator::bookOrder(KvtOrderHandle* handle, OrderEvent event,
                                                     KVTTradeInternal* trade) {
  KVTOrderInternal* order = recordOf(handle);
  if (order == nullptr) return kModelOk;
  KVTInstrumentInternal* instrument = order->instrumentRecord;
  KvtAccount* account = accountFor(instrument);
  if (account == nullptr) return kModelFailed;
  const InstrumentClass kind = classOf(*instrument);
  // Futures close orders freeze nothing and leave their bits clear; a trade goes by its own
  // offset.
  const uint8_t offset = trade != nullptr ? trade->offsetFlag : order->offsetFlag;
  if (kind == InstrumentClass::kFutures && !isOpen(offset)) return kModelOk;
  const bool exercise =
      kind == InstrumentClass::kOptions && isExerciseBuy(order->orderFlag, order->direction);
  // Exercise holds its amount until the whole order or its untraded rest goes.
  if (exercise && event == OrderEvent::kReleaseTrade) return kModelOk;
  // This comes after the early returns above because it works on the order's margin bits, which an
  // event passed over there must not touch. Nothing below turns the sign, so releases have to
  // carry negative lots.
  const std::optional<int64_t> booked =
      lotsToBook(*order, kMarginBits, event, trade != nullptr ? trade->volume : 0);
  if (!booked.has_value()) return kModelOk;
  const double lots = double(*booked);

  switch (kind) {
    case InstrumentClass::kFutures:
      bookFrozen(*account, futuresOrderMarginOf(*instrument, *order, lots, type_));
      return kModelOk;
    // The order's offset decides here, not the trade's as for futures, so the release of a trade
    // is judged by the same flag as the order's freeze.
    case InstrumentClass::kOptions:
      // Options close orders hold nothing, though their bit is set.
      if (exercise || isOpen(order->offsetFlag)) {
        bookFrozen(*account, optionsOrderMarginOf(*instrument, *order, lots, type_));
      }
      return kModelOk;
    case InstrumentClass::kOther:
      break;
  }
  logOrderMarginFailure(kTag, event, productClassOf(*instrument));
  return kErrInvalidArgument;
}

int32_t KvtShfeSpmmNormalMarginCalculator::updateMargin(KVTTradeInternal* trade) {
  if (trade == nullptr) return kModelOk;
  KVTInstrumentInternal* instrument = trade->getInstrument();
  KvtAccount* account = accountFor(instrument);
  if (account == nullptr) return kModelFailed;
  bookTradeCost(*instrument, *trade);

  switch (classOf(*instrument)) {
    case InstrumentClass::kFutures: {
      const bool opening = isOpen(trade->offsetFlag);
      const double margin = futuresTradeMarginOf(*instrument, *trade, opening, type_);
      // The signed amount is kept on the trade and is also what gets booked: a close worth 300
      // gives -300, which lowers the account's margin.
      trade->margin = opening ? margin : -margin;
      bookMargin(*account, trade->margin);
      return kModelOk;
    }
    case InstrumentClass::kOptions: {
      const KVTOrderInternal* order = recordOf(trade->orderHandle());
      const bool orderOpens = isOpen(order != nullptr ? order->offsetFlag : trade->offsetFlag);
      // No sign is applied here; the formula is told whether the order opens, and its result is
      // booked as it comes.
      bookMargin(*account, optionsTradeMarginOf(*instrument, *trade, orderOpens, type_));
      return kModelOk;
    }
    case InstrumentClass::kOther:
      break;
  }
  KVT_LOG_ERROR("%supdate margin by order failed, order instrument product class invalid: %u.",
                kTag, productClassOf(*instrument));
  return kErrInvalidArgument;
}

int32_t KvtShfeSpmmNormalMarginCalculator::updateMarginByPrePosition(uint8_t hedgeFlag,
                                                                     KvtPrePositionGroup* group) {
  KVTPrePositionInternal* record = group == nullptr ? nullptr : group->getRecord(hedgeFlag);
  if (record == nullptr) return kModelOk;
  KVTInstrumentInternal* instrument = group->instrument();
  KvtAccount* account = accountFor(instrument);
  if (account == nullptr) return kModelFailed;
  bookYesterdayCost(*instrument, *record);

  // Each side on its own; the result is 0 whatever they give.
  bookYesterdaySides(
      *instrument, *record, kTag,
      [&](Side side, uint32_t) {
        // Long and short are charged one after the other and add up: a long side of 500 and a
        // short side of 300 put 800 on the account under type 4.
        bookMargin(*account,
                   futuresYesterdayMarginOf(*instrument, hedgeFlag, *record, side, type_));
      },
      [&](Side side, uint32_t) {
        bookMargin(*account,
                   optionsYesterdayMarginOf(*instrument, hedgeFlag, *record, side, type_));
      });
  return kModelOk;
}

int32_t KvtShfeSpmmNormalMarginCalculator::updateOptionsMargin(KVTInstrumentInternal* instrument,
                                                               double price) {
  if (instrument == nullptr || classOf(*instrument) != InstrumentClass::kOptions) return kModelOk;
  KvtAccount* account = accountFor(instrument);
  if (account == nullptr) return kModelFailed;
  // Whatever the exchange's price types; the frozen part is booked where its freeze was. The
  // model keeps no amounts on positions, so the re-pricing moves the account alone.
  const ShortOptionsRepricing moved = repriceShortOptions(*instrument, price, true, true);
  // The two parts come back separately because they can end up in different figures: under type 4
  // the held lots change margin and the frozen lots change frozen margin, while under type 1 both
  // change margin.
  bookMargin(*account, moved.positionMargin);
  bookFrozen(*account, moved.frozenMargin);
  return kModelOk;
}

}  // namespace kvt
