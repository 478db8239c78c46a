/*
 * Keeps, per product family, the extra requirement caused by working open orders. Order events
 * change the family's open-frozen long or short risk; trades and combinations change no frozen
 * risk here and just trigger a new calculation, because the net risk and lot counts it reads have
 * moved. Those inputs must be up to date before a call, which is why the position margin has to be
 * booked first. The last requirement is stored with the sums, and the account receives the
 * difference.
 */
#include "calc/cffex/rcams/rcams_open_frozen_margin.h"

#include <algorithm>

#include "calc/cffex/rcams/rcams_formulas.h"
#include "foundation/log.h"
#include "model/model_results.h"
#include "model/product_family.h"

namespace kvt {
namespace {

// Doubles as the guard for refreshFrozenRequirement, which follows the family and sums pointers
// without testing them; callers run this first and stop on null.
KvtRcamsAccumulator* familySumsOrLog(const KVTInstrumentInternal& instrument) {
  KvtRcamsAccumulator* sums = rcamsFamilySumsOf(familyOf(instrument));
  if (sums == nullptr) {
    KVT_LOG_ERROR("[rcams:ofm] product family or accumulator invalid, instrument-id=%s",
                  instrument.instrumentID);
  }
  return sums;
}

/// What the family's working open orders would add: to its larger side, or to its options
/// floor, whichever grows more. Books the change on the account.
void refreshFrozenRequirement(const KVTInstrumentInternal& instrument) {
  const KvtProductFamily& family = *familyOf(instrument);
  KvtRcamsAccumulator& sums = *rcamsFamilySumsOf(&family);
  // Growth of the larger side, not the sum of the orders' risks. With net short 100, net long 80
  // and 50 frozen on the long side, it is max(100, 130) - 100 = 30; with 20 frozen it is 0, since
  // the long side just draws level.
  const double largerSide = std::max(sums.netShortRisk + sums.openFrozenShortRisk,
                                     sums.netLongRisk + sums.openFrozenLongRisk) -
                            std::max(sums.netShortRisk, sums.netLongRisk);
  const int32_t puts = family.shortPutPosition;
  const int32_t calls = family.shortCallPosition;
  // The same idea in lots: 3 short puts, 5 short calls and 4 puts frozen to open give max(7, 5) -
  // 5 = 2 lots, times the floor rate. These counts are read here and not changed.
  const double floorGrowth =
      double(std::max(puts + family.shortPutFrozenOpen, calls + family.shortCallFrozenOpen) -
             std::max(puts, calls)) *
      family.optionsFloorRate;
  const double requirement = std::max(largerSide, floorGrowth);
  // Going from a stored 30 to 45 books 15, and falling back to 0 books -45. The stored value has
  // to be replaced at each booking, or the next difference would start from a stale base.
  const double change = requirement - sums.openFrozenRequirement;
  sums.openFrozenRequirement = requirement;
  addPortfolioFrozenMargin(instrument, change);
}

void logClassError(OrderEvent event, unsigned productClass) {
  switch (event) {
    case OrderEvent::kFreeze:
      KVT_LOG_ERROR(
          "[rcams:ofm] freeze margin by order failed, order content error: product class "
          "unknown: %u",
          productClass);
      break;
    case OrderEvent::kRelease:
      KVT_LOG_ERROR(
          "[rcams:ofm] unfreeze margin by order failed, order content error: product class "
          "unknown: %u",
          productClass);
      break;
    case OrderEvent::kReleaseRemain:
      KVT_LOG_ERROR(
          "[rcams:ofm] unfreeze remaining frozen margin by order failed, order instrument "
          "product class invalid: %u",
          productClass);
      break;
    case OrderEvent::kReleaseTrade:
      KVT_LOG_ERROR(
          "[rcams:ofm] unfreeze frozen margin by order failed, order instrument product class "
          "invalid: %u.",
          productClass);
      break;
  }
}

/// Adds the risk of an open order's `lots` (negative to take it back) to the side of the
/// family it would grow: futures by `direction`, short options by their delta side.
int32_t addOrderRisk(KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                     uint8_t direction, int64_t lots, OrderEvent event) {
  KvtRcamsAccumulator* sums = familySumsOrLog(instrument);
  if (sums == nullptr) return kModelFailed;
  const InstrumentClass kind = classOf(instrument);
  // Futures whose direction is neither buy nor sell fall through to the class error at the end.
  if (kind == InstrumentClass::kFutures && (isBuy(direction) || isSell(direction))) {
    const double risk = futuresOrderRisk(instrument, order, double(lots));
    (isBuy(direction) ? sums->openFrozenLongRisk : sums->openFrozenShortRisk) += risk;
    refreshFrozenRequirement(instrument);
    return kModelOk;
  }
  // Bought options add no risk, so the family is not recalculated. For options the order's
  // direction counts, not the `direction` argument.
  if (kind == InstrumentClass::kOptions && isBuy(order.direction)) return kModelOk;
  if (kind == InstrumentClass::kOptions && isSell(order.direction)) {
    const Side side = optionsRiskSide(instrument);
    // Leaves before either sum is changed.
    if (side == Side::kNone) {
      KVT_LOG_ERROR("[rcams:ofm] options type invalid.");
      return kErrNotSupported;
    }
    // Freeze and release share this formula: if 4 lots add 800 and the inputs are unchanged,
    // releasing 1 lot adds -200.
    const double risk = optionsRisk(instrument, order.hedgeFlag, double(lots));
    (side == Side::kLong ? sums->openFrozenLongRisk : sums->openFrozenShortRisk) += risk;
    refreshFrozenRequirement(instrument);
    return kModelOk;
  }
  logClassError(event, productClassOf(instrument));
  // Only a freeze reports the error; the releases go on.
  return event == OrderEvent::kFreeze ? kErrNotSupported : 0;
}

}  // namespace

int32_t KvtCffexRcamsOpenFrozenMarginCalculator::bookOrder(KvtOrderHandle* handle, OrderEvent event,
                                                           KVTTradeInternal* trade) {
  KVTOrderInternal* order = recordOf(handle);
  KVTInstrumentInternal* instrument = order == nullptr ? nullptr : order->instrumentRecord;
  // Closing orders hold no open risk and are passed over. The null test comes first because a
  // non-null instrument implies a non-null order.
  if (instrument == nullptr || !isOpen(order->offsetFlag)) return kModelOk;
  // A trade brings its own direction and volume; otherwise the order's direction is used and the
  // volume is passed as 0.
  return addOrderRisk(*instrument, *order, trade != nullptr ? trade->direction : order->direction,
                      signedLotsOf(*order, event, trade != nullptr ? trade->volume : 0), event);
}

// Moves no frozen risk itself: the release for the traded lots arrives through bookOrder. What is
// renewed here is the requirement, after the trade has changed the family's net risk.
int32_t KvtCffexRcamsOpenFrozenMarginCalculator::updateMargin(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) return kModelOk;
  const KVTOrderInternal* order = trade->orderRecord;
  const uint8_t direction = order == nullptr ? trade->direction : order->direction;
  const bool orderOpens = isOpen(order == nullptr ? trade->offsetFlag : order->offsetFlag);
  bool moved = false;
  switch (classOf(*instrument)) {
    case InstrumentClass::kFutures:
      moved = isBuy(trade->direction) || isSell(trade->direction);
      break;
    case InstrumentClass::kOptions:
      // Matches the options cases in which a trade can change the short side: sell opens and buy
      // closes. Others leave the requirement as it is.
      moved = (isSell(direction) && orderOpens) || (isBuy(direction) && !orderOpens);
      break;
    case InstrumentClass::kOther:
      // Logged with the trade-release wording, yet answered with kModelOk, so an unknown class
      // does not fail the trade here.
      logClassError(OrderEvent::kReleaseTrade, productClassOf(*instrument));
      return kModelOk;
  }
  if (!moved) return kModelOk;
  if (familySumsOrLog(*instrument) == nullptr) return kModelFailed;
  refreshFrozenRequirement(*instrument);
  return kModelOk;
}

// Checks both legs completely before refreshing either family, so an invalid right leg leaves the
// left family's requirement untouched.
int32_t KvtCffexRcamsOpenFrozenMarginCalculator::recomputeLegFamilies(
    KVTCombPositionDetailInternal* detail) {
  if (detail == nullptr) return kModelFailed;
  for (const KVTPositionDetailInternal* leg : {detail->leftDetail, detail->rightDetail}) {
    const KVTInstrumentInternal* instrument =
        leg == nullptr || leg->position == nullptr ? nullptr : leg->position->instrument;
    if (instrument == nullptr) {
      KVT_LOG_ERROR("[rcams:ofm] comb position detail invalid.");
      return kModelFailed;
    }
    if (familySumsOrLog(*instrument) == nullptr) return kModelFailed;
  }
  refreshFrozenRequirement(*detail->leftDetail->position->instrument);
  // When both legs belong to one family, the second pass finds the requirement already stored and
  // books a change of 0.
  refreshFrozenRequirement(*detail->rightDetail->position->instrument);
  return kModelOk;
}

// The volume is not needed, because the calculation starts from the family's current sums, not
// from the combined lots.
int32_t KvtCffexRcamsOpenFrozenMarginCalculator::updateCombinedMargin(
    KVTCombPositionDetailInternal* detail, int32_t) {
  return recomputeLegFamilies(detail);
}

// A split needs the same recalculation as a combination; the direction of the change follows from
// the sums.
int32_t KvtCffexRcamsOpenFrozenMarginCalculator::updateUncombinedMargin(
    KVTCombPositionDetailInternal* detail, int32_t) {
  return recomputeLegFamilies(detail);
}

}  // namespace kvt
