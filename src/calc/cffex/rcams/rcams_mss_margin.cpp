/*
 * Turns yesterday's holdings, trades, option re-pricing and combination events into signed changes
 * of risk and hands them to updateRisk. The entries share a pattern: find the instrument, choose
 * side and risk form by product class, then book. Holdings and trades add their cost before the
 * class is looked at, so the cost stays even when no risk can be booked. Re-pricing works by
 * difference from prices kept on the instrument, so those prices have to move together with the
 * margins.
 */
#include "calc/cffex/rcams/rcams_mss_margin.h"

#include "calc/cffex/rcams/rcams_formulas.h"
#include "calc/cffex/rcams/rcams_risk.h"
#include "calc/common/futures_margin.h"
#include "calc/common/position_value.h"
#include "calc/common/yesterday_holding.h"
#include "foundation/log.h"
#include "model/comb_instrument.h"
#include "model/model_results.h"
#include "model/pre_position.h"

namespace kvt {
namespace {

/// A leg of a comb detail: its holding, instrument and the side it holds.
struct Leg {
  // A null instrument marks a missing leg; updateLegs tests that field before it uses the rest.
  const KVTPositionDetailInternal* detail = nullptr;
  KVTInstrumentInternal* instrument = nullptr;
  Side side = Side::kNone;
};

// A direction that is neither buy nor sell yields kNone, not an error.
Side legSideOf(uint8_t direction) {
  return direction == kLegBuy ? Side::kLong : direction == kLegSell ? Side::kShort : Side::kNone;
}

// The instrument can still be null when detail and position exist, so a single test of it by the
// caller covers all three gaps.
Leg legOf(const KVTPositionDetailInternal* detail, uint8_t direction) {
  if (detail == nullptr || detail->position == nullptr) return {};
  return {detail, detail->position->instrument, legSideOf(direction)};
}

/// What a leg takes off its risk while combined: futures at the ratio by money of its side and
/// its holding's open price; options nothing.
double legAmountOf(const Leg& leg, RiskForm form, double volume) {
  // Zero, not a skip: an option leg still passes through updateRisk, with a change of 0.
  if (form != RiskForm::kFutures) return 0;
  const KVTInstrumentInternal& instrument = *leg.instrument;
  // The ratio is read under the same hedge flag that updateLegs books under, and the price is the
  // holding's own open price. A split therefore gives back what the combination took, as long as
  // the ratio has not changed in between.
  return futuresMarginOf(
      volume, marginRatioOf(*instrument.marginRatios[kRcamsLegHedgeFlag].publicPart(), leg.side),
      leg.detail->openPrice, double(instrument.volumeMultiple));
}

}  // namespace

int32_t KvtCffexRcamsMssMarginCalculator::bookYesterdaySide(KVTInstrumentInternal& instrument,
                                                            uint8_t hedgeFlag,
                                                            const KVTPrePositionInternal& record,
                                                            bool longSide) {
  const Side side = longSide ? Side::kLong : Side::kShort;
  const uint32_t volume = longSide ? record.longYdPosition : record.shortYdPosition;
  // Without a position record for this side the cost is skipped, but the risk below is still
  // booked.
  if (KVTPositionInternal* position = positionOf(instrument, side)) {
    position->positionCost += openingCostOf(volume, record.preSettlementPrice);
  }
  switch (classOf(instrument)) {
    case InstrumentClass::kFutures:
      return updateRisk(instrument, hedgeFlag, side,
                        futuresYesterdayRisk(instrument, hedgeFlag, record, side),
                        RiskForm::kFutures);
    case InstrumentClass::kOptions:
      // Long options carry no risk.
      if (longSide) return kModelOk;
      // The risk side comes from the option itself, not from `side`, which is short whenever this
      // line is reached.
      return updateRisk(instrument, hedgeFlag, optionsRiskSide(instrument),
                        optionsRisk(instrument, hedgeFlag, volume), RiskForm::kOptions);
    case InstrumentClass::kOther:
      break;
  }
  KVT_LOG_ERROR("[rcams:mss] instrument product class not supported: %u",
                productClassOf(instrument));
  return kErrNotSupported;
}

int32_t KvtCffexRcamsMssMarginCalculator::updateMarginByPrePosition(uint8_t hedgeFlag,
                                                                    KvtPrePositionGroup* group) {
  // No record under this hedge flag is a normal case and counts as done.
  const auto [record, instrument] = yesterdayHoldingOf(group, hedgeFlag);
  if (record == nullptr) return kModelOk;
  int32_t result = 0;
  // The two sides are booked independently: a failure on the long side does not hold back the
  // short side, and the first non-zero code is the one kept.
  if (record->longYdPosition > 0) result = bookYesterdaySide(*instrument, hedgeFlag, *record, true);
  if (record->shortYdPosition >= 1) {
    const int32_t shorts = bookYesterdaySide(*instrument, hedgeFlag, *record, false);
    if (result == 0) result = shorts;
  }
  // A class the model does not know is logged; only missing sums fail the start of day.
  return result == kModelFailed ? kModelFailed : 0;
}

int32_t KvtCffexRcamsMssMarginCalculator::updateMargin(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) {
    KVT_LOG_ERROR("order instrument invalid.");
    return kModelFailed;
  }
  // Runs ahead of the class switch, so a trade in an unsupported class has its cost booked and
  // then gets kErrNotSupported.
  bookTradeCost(*instrument, *trade);
  const uint8_t hedgeFlag = orderHedgeFlagOf(*trade);
  switch (classOf(*instrument)) {
    case InstrumentClass::kFutures: {
      const bool opening = isOpen(trade->offsetFlag);
      const Side side = sideOf(trade->direction, trade->offsetFlag);
      if (side == Side::kNone) return kModelOk;
      // A close takes risk off through the minus sign: if futuresCloseRisk gives 500, the change
      // booked is -500, and the trade's margin field becomes -500 too.
      const double risk = opening ? futuresOpenRisk(*trade) : -futuresCloseRisk(*trade);
      const int32_t result = updateRisk(*instrument, hedgeFlag, side, risk, RiskForm::kFutures);
      // Written after the booking succeeds, so a trade whose risk was refused keeps its former
      // margin value.
      if (result == 0) trade->margin = risk;
      return result;
    }
    case InstrumentClass::kOptions: {
      // The order's direction and offset choose the case; a trade without an order record stands
      // in with its own.
      const KVTOrderInternal* order = trade->orderRecord;
      const uint8_t direction = order == nullptr ? trade->direction : order->direction;
      const bool orderOpens = isOpen(order == nullptr ? trade->offsetFlag : order->offsetFlag);
      const bool tradeOpens = isOpen(trade->offsetFlag);
      const Side side = optionsRiskSide(*instrument);
      // Only short options carry risk: a sell open adds it, a buy close takes it off.
      if (isSell(direction) && orderOpens) {
        // The trade must agree with its order. If the order is a sell open but the trade is not,
        // the change is 0, yet updateRisk still runs.
        const bool sellOpen = isSell(trade->direction) && tradeOpens;
        const double risk = sellOpen ? optionsRisk(*instrument, hedgeFlag, trade->volume) : 0;
        return updateRisk(*instrument, hedgeFlag, side, risk, RiskForm::kOptions);
      }
      if (isBuy(direction) && !orderOpens) {
        const bool buyClose = isBuy(trade->direction) && !tradeOpens;
        const double risk = buyClose ? optionsRisk(*instrument, hedgeFlag, trade->volume) : 0;
        return updateRisk(*instrument, hedgeFlag, side, -risk, RiskForm::kOptions);
      }
      // Buy opens and sell closes touch long options, which add nothing to the risk.
      return kModelOk;
    }
    case InstrumentClass::kOther:
      break;
  }
  KVT_LOG_ERROR(
      "[rcams:mss] update margin by order failed, order instrument product class invalid: %u.",
      productClassOf(*instrument));
  return kErrNotSupported;
}

int32_t KvtCffexRcamsMssMarginCalculator::updateOptionsMargin(KVTInstrumentInternal* instrument,
                                                              double price) {
  if (instrument == nullptr || classOf(*instrument) != InstrumentClass::kOptions) return kModelOk;
  KVTPositionInternal* shorts = instrument->shortPosition;
  if (shorts == nullptr) return kModelOk;
  // Both blocks below use this one price, but each compares it with its own remembered price,
  // since position and frozen margin may follow different price types.
  const double market = repricingPriceOf(price, instrument->marketData.preSettlementPrice);
  const double multiple = instrument->volumeMultiple;
  int32_t result = 0;
  if (features_.optionsPositionMarginPriceType == kMaxOfLastAndPreSettlement &&
      shorts->position > 0) {
    // Checked before anything is written, so missing sums leave the margins and remembered prices
    // untouched; the frozen part is then skipped as well.
    if (!hasRcamsSums(*instrument)) return kModelFailed;
    // Books the difference alone. With 5 uncombined lots, a multiple of 100 and a price going from
    // 40 to 42, the change is 5 * 100 * 2 = 1000; a falling price gives a negative change.
    const double change =
        uncombinedVolumeOf(shorts) * multiple * (market - instrument->optionPositionPrice);
    shorts->margin += change;
    shorts->chargedMargin += change;
    // Re-pricing always moves the short side's risk under hedge flag 1.
    result = updateRisk(*instrument, kRcamsLegHedgeFlag, Side::kShort, change, RiskForm::kOptions);
    // The new base for the next call; without it the same price move would be counted again.
    instrument->optionPositionPrice = market;
  }
  if (features_.optionsFrozenMarginPriceType == kMaxOfLastAndPreSettlement &&
      shorts->frozenOpenVolume >= 1) {
    // Same method for lots still frozen: 2 lots, multiple 100, price from 45 to 42 gives 2 * 100 *
    // -3 = -600. This moves the position's field and books no risk.
    shorts->frozenMargin +=
        shorts->frozenOpenVolume * multiple * (market - instrument->frozenMarginPrice);
    instrument->frozenMarginPrice = market;
  }
  return result;
}

// Works in two passes: both legs are checked first and booked afterwards, so a fault in the right
// leg cannot leave the left one half done. `sign` is -1 for a combination and +1 for a split.
int32_t KvtCffexRcamsMssMarginCalculator::updateLegs(KVTCombPositionDetailInternal* detail,
                                                     int32_t volume, double sign) {
  const KVTCombPositionInternal* combPosition = detail == nullptr ? nullptr : detail->combPosition;
  const KvtCombInstrument* combInstrument =
      combPosition == nullptr ? nullptr : combPosition->combInstrument;
  if (combInstrument == nullptr) {
    KVT_LOG_ERROR("[rcams:mss] comb position detail invalid.");
    return kModelFailed;
  }
  const Leg legs[] = {legOf(detail->leftDetail, combInstrument->leftDirection),
                      legOf(detail->rightDetail, combInstrument->rightDirection)};
  // A missing leg is a missing position: nothing is booked for either.
  for (const Leg& leg : legs) {
    if (leg.instrument == nullptr) {
      KVT_LOG_ERROR("[rcams:mss] comb position detail invalid.");
      return kModelFailed;
    }
    if (!hasRcamsSums(*leg.instrument)) return kModelFailed;
  }
  for (int i = 0; i < 2; ++i) {
    const Leg& leg = legs[i];
    const std::optional<RiskForm> form = riskFormOf(*leg.instrument);
    // A leg of unknown class is logged and passed over; the other leg is still booked and the call
    // still returns kModelOk.
    if (!form.has_value()) {
      if (i == 0) {
        KVT_LOG_ERROR("[rcams:comb] left instrument product unknown: %u",
                      productClassOf(*leg.instrument));
      } else {
        KVT_LOG_ERROR("[rcams:comb] right instrument product unknown: %u",
                      productClassOf(*leg.instrument));
      }
      continue;
    }
    updateRisk(*leg.instrument, kRcamsLegHedgeFlag, leg.side,
               sign * legAmountOf(leg, *form, volume), *form);
  }
  return kModelOk;
}

int32_t KvtCffexRcamsMssMarginCalculator::updateCombinedMargin(
    KVTCombPositionDetailInternal* detail, int32_t volume) {
  // A leg amount of 900 goes in as -900 here and comes back as +900 from updateUncombinedMargin
  // for the same volume.
  return updateLegs(detail, volume, -1);
}

int32_t KvtCffexRcamsMssMarginCalculator::updateUncombinedMargin(
    KVTCombPositionDetailInternal* detail, int32_t volume) {
  return updateLegs(detail, volume, +1);
}

}  // namespace kvt
