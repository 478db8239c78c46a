/*
 * Turns order events, trades, yesterday's holdings and new option prices into margin and risk
 * amounts and enters them into the portfolio sums through an SpmmLedger. The ledger is built
 * afresh for the instrument and hedge flag of the call, and entering an amount also charges the
 * account, so nothing but the futures feature is kept here. A missing order, trade or record
 * counts as nothing to do, while a ledger that cannot be built is a failure.
 */
#include "calc/shfe/shfe_spmm_margin_calculator.h"

#include "calc/common/calc_results.h"
#include "calc/common/event_side.h"
#include "calc/common/margin_failure_log.h"
#include "calc/common/position_value.h"
#include "calc/common/seller_margin.h"
#include "calc/common/yesterday_holding.h"
#include "calc/shfe/portfolio_pricing.h"
#include "calc/shfe/spmm_ledger.h"
#include "foundation/log.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/position.h"
#include "model/pre_position.h"
#include "model/trade.h"

namespace kvt {
namespace {

constexpr const char* kTag = "[spmm] ";
/// Exercise orders and the re-pricing of options enter the sums under speculation's rates.
constexpr uint8_t kSpeculation = 1;

// A missing instrument is an error to log, unlike a missing order or trade, which the callers pass
// over as nothing to do.
bool hasInstrument(const KVTInstrumentInternal* instrument) {
  if (instrument != nullptr) return true;
  KVT_LOG_ERROR("order instrument invalid.");
  return false;
}

}  // namespace

int32_t KvtShfeSpmmMarginCalculator::applyMarginFeatures(const KvtMarginFeatures& features) {
  futuresMarginFeature_ = features.futuresMarginFeature;
  return kModelOk;
}

int32_t KvtShfeSpmmMarginCalculator::bookOrder(KvtOrderHandle* handle, OrderEvent event,
                                               KVTTradeInternal* trade) {
  KVTOrderInternal* order = recordOf(handle);
  if (order == nullptr) return kModelOk;
  KVTInstrumentInternal* instrument = order->instrumentRecord;
  if (!hasInstrument(instrument)) return kModelFailed;
  const InstrumentClass kind = classOf(*instrument);
  const bool exercise =
      kind == InstrumentClass::kOptions && isExerciseBuy(order->orderFlag, order->direction);
  if (exercise && event == OrderEvent::kReleaseRemain) {
    KVT_LOG_WARN("options execute order should not be at here.");
    return kModelOk;
  }
  // Exercise holds its amounts until the whole order goes.
  if (exercise && event == OrderEvent::kReleaseTrade) return kModelOk;
  // A trade releases by its own hedge flag, direction and offset.
  const uint8_t hedgeFlag = trade != nullptr ? trade->hedgeFlag : order->hedgeFlag;
  const uint8_t direction = trade != nullptr ? trade->direction : order->direction;
  const uint8_t offset = trade != nullptr ? trade->offsetFlag : order->offsetFlag;
  // Side and ledger are settled before lotsToBook, which works on the order's margin bits, so an
  // event rejected here leaves both those bits and the sums as they were.
  if (sideOf(direction, offset) == Side::kNone) return kErrDirectionInvalid;
  std::optional<SpmmLedger> ledger =
      SpmmLedger::of(*instrument, exercise ? kSpeculation : hedgeFlag);
  if (!ledger.has_value()) return kModelFailed;
  const std::optional<int64_t> booked =
      lotsToBook(*order, kMarginBits, event, trade != nullptr ? trade->volume : 0);
  if (!booked.has_value()) return kModelOk;
  // The event is not looked at again for the sign: releases run through the same calls as freezes,
  // so the lot count itself has to be negative for them.
  const double lots = double(*booked);

  switch (kind) {
    case InstrumentClass::kFutures:
      // A close order freezes no margin; its risk becomes closing risk.
      ledger->addFrozen(direction, offset, futuresOrderMarginOf(*instrument, *order, lots, kType),
                        futuresOrderRiskOf(*instrument, *order, lots, kType));
      return kModelOk;
    case InstrumentClass::kOptions:
      // If the risk comes to 200, the freeze puts -200 on the long side, and a release amount of
      // -200 puts the 200 back. The zero margin leaves the position's own margin alone.
      if (exercise) {
        // Exercise takes its risk off the long side and holds its margin on the account.
        ledger->addPosition(Side::kLong, 0, -optionsOrderRiskOf(*instrument, *order, lots, kType));
        // The pointer needs no check, since SpmmLedger::of gives no ledger for an instrument
        // without an account. The amount goes past the ledger, so the portfolio margin ratio has
        // to be applied here.
        KvtAccount* account = instrument->account();
        account->addFrozenMargin(optionsOrderMarginOf(*instrument, *order, lots, kType) *
                                 account->portfolioMarginRatio);
        return kModelOk;
      }
      ledger->addFrozen(direction, offset, optionsOrderMarginOf(*instrument, *order, lots, kType),
                        optionsOrderRiskOf(*instrument, *order, lots, kType));
      return kModelOk;
    case InstrumentClass::kOther:
      break;
  }
  logOrderMarginFailure(kTag, event, productClassOf(*instrument));
  return kModelFailed;
}

int32_t KvtShfeSpmmMarginCalculator::updateMargin(KVTTradeInternal* trade) {
  if (trade == nullptr) return kModelOk;
  KVTInstrumentInternal* instrument = trade->getInstrument();
  if (!hasInstrument(instrument)) return kModelFailed;
  // The cost is the position's whatever the margin sums can do.
  bookTradeCost(*instrument, *trade);
  const bool opening = isOpen(trade->offsetFlag);
  const Side side = sideOf(trade->direction, trade->offsetFlag);
  if (side == Side::kNone) return kErrDirectionInvalid;
  std::optional<SpmmLedger> ledger = SpmmLedger::of(*instrument, trade->hedgeFlag);
  if (!ledger.has_value()) return kModelFailed;

  switch (classOf(*instrument)) {
    case InstrumentClass::kFutures: {
      const double margin = futuresTradeMarginOf(*instrument, *trade, opening, kType);
      const double risk = futuresTradeRiskOf(*instrument, *trade, kType);
      // A closing margin of 500 is recorded on the trade as -500, the same change the side's
      // margin gets from the ledger.
      if (!opening) trade->margin = -margin;
      ledger->addPosition(side, opening ? margin : -margin, opening ? risk : -risk);
      return kModelOk;
    }
    case InstrumentClass::kOptions: {
      // The seller margin follows the order's offset, the risk every trade's lots.
      const KVTOrderInternal* order = recordOf(trade->orderHandle());
      const bool orderOpens = isOpen(order != nullptr ? order->offsetFlag : trade->offsetFlag);
      const double margin = optionsTradeMarginOf(*instrument, *trade, orderOpens, kType);
      const double risk = optionsTradeRiskOf(*instrument, *trade, kType);
      // The margin is entered with the sign the pricing gives it, while the risk is signed here by
      // the trade's own offset: a risk of 80 adds 80 when opening and takes 80 off when closing.
      ledger->addPosition(side, margin, opening ? risk : -risk);
      return kModelOk;
    }
    case InstrumentClass::kOther:
      break;
  }
  KVT_LOG_ERROR("update margin by order failed, order content error: product class unknown.");
  return kModelFailed;
}

int32_t KvtShfeSpmmMarginCalculator::updateMarginByPrePosition(uint8_t hedgeFlag,
                                                               KvtPrePositionGroup* group) {
  KVTPrePositionInternal* record = group == nullptr ? nullptr : group->getRecord(hedgeFlag);
  if (record == nullptr) return kModelOk;
  KVTInstrumentInternal* instrument = group->instrument();
  if (!hasInstrument(instrument)) return kModelFailed;
  bookYesterdayCost(*instrument, *record);
  std::optional<SpmmLedger> ledger = SpmmLedger::of(*instrument, hedgeFlag);
  if (!ledger.has_value()) return kModelFailed;

  // Each side on its own; the result is 0 whatever they give.
  bookYesterdaySides(
      *instrument, *record, kTag,
      [&](Side side, uint32_t) {
        const double margin =
            futuresYesterdayMarginOf(*instrument, hedgeFlag, *record, side, kType);
        // For futures the margin serves as the risk too, hence the same amount twice; options
        // price their risk separately.
        ledger->addPosition(side, margin, margin);
      },
      [&](Side side, uint32_t) {
        const double margin =
            optionsYesterdayMarginOf(*instrument, hedgeFlag, *record, side, kType);
        ledger->addPosition(side, margin,
                            optionsYesterdayRiskOf(*instrument, hedgeFlag, *record, side, kType));
      });
  return kModelOk;
}

int32_t KvtShfeSpmmMarginCalculator::updateOptionsMargin(KVTInstrumentInternal* instrument,
                                                         double price) {
  if (instrument == nullptr || classOf(*instrument) != InstrumentClass::kOptions) return kModelOk;
  std::optional<SpmmLedger> ledger = SpmmLedger::of(*instrument, kSpeculation);
  if (!ledger.has_value()) return kModelFailed;
  const double market = repricingPriceOf(price, instrument->marketData.preSettlementPrice);
  const double multiple = double(instrument->volumeMultiple);
  const KVTPositionInternal& shorts = *instrument->shortPosition;
  // Whatever the exchange's price types: the held lots move to the market price.
  if (shorts.position > 0) {
    // The held lots are already margined at optionPositionPrice, so just the difference is
    // entered: 10 short lots at multiple 1000 going from 0.50 to 0.60 add 10 * 1000 * 0.10 = 1000.
    // Risk does not change.
    ledger->addPosition(
        Side::kShort,
        double(shorts.position) * multiple * (market - instrument->optionPositionPrice), 0);
    // The base price moves after the entry that reads it; a second call with the same price then
    // adds 0.
    instrument->optionPositionPrice = market;
  }
  // Frozen lots have a base price of their own. A fall in price gives a negative amount and lowers
  // the sums, and with no frozen lots the amount is 0 while the base price still moves.
  ledger->addFrozen(
      KVT_DIRECTION_SELL, KVT_OFFSET_FLAG_OPEN,
      double(shorts.frozenOpenVolume) * multiple * (market - instrument->frozenMarginPrice), 0);
  instrument->frozenMarginPrice = market;
  return kModelOk;
}

}  // namespace kvt
