/*
 * Freezes margin for working close orders by weighing the risk they would remove against the net
 * risk the family and the instrument still hold. Order and trade events lead to updateInstrument,
 * which measures the instrument and, when no close volume is left, releases its amounts. Futures
 * and closing short options set one side of an increase shared by the family, while closing long
 * options keep an amount in the instrument's own accumulator. The account receives only the
 * difference from the amount stored before, so measuring twice books nothing twice. The list of
 * instruments must be recovered from its stored places before it is used.
 */
#include "calc/cffex/rcams/rcams_close_frozen_margin.h"

#include <algorithm>

#include "calc/cffex/rcams/rcams_formulas.h"
#include "foundation/log.h"
#include "model/exchange.h"
#include "model/model_results.h"
#include "model/product.h"
#include "model/product_family.h"
#include "model/product_group.h"

namespace kvt {
namespace {

// Gives null as soon as a link from the detail to the instrument is absent; recover takes null as
// nothing to do. The left leg is enough here, as the instrument only serves to reach the exchange.
const KVTInstrumentInternal* leftInstrumentOf(const KVTCombPositionDetailInternal* detail) {
  const KVTPositionDetailInternal* leg = detail == nullptr ? nullptr : detail->leftDetail;
  return leg == nullptr || leg->position == nullptr ? nullptr : leg->position->instrument;
}

/// A volume kept with wrap-around arithmetic, read as the signed count it stands for.
int32_t countOf(uint32_t volume) {
  // A counter taken one below zero holds 4294967295 and reads as -1 here, so the callers' tests
  // for at least one lot treat it as nothing to close.
  return static_cast<int32_t>(volume);
}

/// Closing `risk` that earned an offset credit at `rate` changes the requirement by this.
constexpr double brokenOffsetOf(double risk, double rate) {
  // At rate 0.8 closing 100 of risk adds 60, at 0.5 it adds nothing, and below 0.5 the result is
  // negative.
  return (2 * rate - 1) * risk;
}

/// What closing `closing` risk of one side would add to the requirement: from the locks
/// between families first, then family netting, then instrument netting. A level with free
/// risk that covers the close ends the walk. Free risk no larger than the model's bound is
/// a rounding remainder the running sums leave of risk locked or netted away: a level
/// holding only that holds none, as it does for the locks between families.
double closeIncreaseOf(double closing, double familyRemaining, double familyNet, double ownNet,
                       double lockRate, double familyRate, double instrumentRate) {
  // Each level compares the whole close with its own free risk, so the parts overlap and add up.
  // Closing 100 with 30, 50 and 80 free at rates 0.8, 0.7 and 0.6 gives 0.6 x 70 + 0.4 x 50 + 0.2
  // x 20 = 66.
  double increase = 0;
  if (familyRemaining > kRcamsEpsilon) {
    // The increase is still 0 here, so a close the family's remaining risk covers costs nothing
    // and the deeper levels are not looked at.
    if (closing <= familyRemaining) return increase;
    increase += brokenOffsetOf(closing - familyRemaining, lockRate);
  }
  if (familyNet > kRcamsEpsilon) {
    // Keeps what the locks level added: the walk ends, but that part of the close has already
    // broken a lock.
    if (closing <= familyNet) return increase;
    increase += brokenOffsetOf(closing - familyNet, familyRate);
  }
  if (ownNet > kRcamsEpsilon && closing > ownNet) {
    increase += brokenOffsetOf(closing - ownNet, instrumentRate);
  }
  return increase;
}

/// The family books the larger of its two side increases.
void bookFamilyRequirement(const KVTInstrumentInternal& instrument, KvtRcamsAccumulator& family) {
  const double requirement =
      std::max(family.closeFrozenLongIncrease, family.closeFrozenShortIncrease);
  // With increases of 40 long and 25 short and 30 booked before, the requirement becomes 40 and
  // the account gets +10. With both sides at 0 the change is minus the earlier requirement, which
  // is how release gives it back.
  const double change = requirement - family.closeFrozenRequirement;
  family.closeFrozenRequirement = requirement;
  addPortfolioFrozenMargin(instrument, change);
}

// Weighs one side's closing risk against the free risk of that same side. The lock rate belongs to
// the family, the other two rates to the instrument. The family's increase for the side is
// replaced, not added to, so its earlier value must not be counted on after this call.
void raiseSide(const KVTInstrumentInternal& instrument, const RcamsSums& sums, Side side,
               double closing) {
  const RcamsRates rates = rcamsRatesOf(instrument, kRcamsLegHedgeFlag);
  KvtRcamsAccumulator& family = *sums.familySums;
  const KvtRcamsAccumulator& own = *sums.instrument;
  const bool longSide = side == Side::kLong;
  const double increase =
      closeIncreaseOf(closing, longSide ? family.remainingLongRisk : family.remainingShortRisk,
                      longSide ? family.netLongRisk : family.netShortRisk,
                      longSide ? own.netLongRisk : own.netShortRisk, sums.family->maxHedgeRuleRate,
                      rates.intraFamilyOffset, rates.intraInstrumentOffset);
  (longSide ? family.closeFrozenLongIncrease : family.closeFrozenShortIncrease) = increase;
  bookFamilyRequirement(instrument, family);
}

int32_t measureFutures(const KVTInstrumentInternal& instrument, const RcamsSums& sums) {
  // Both sides are valued at the exchange's long ratio.
  const KVTMarginRatio& ratio = *instrument.marginRatios[kRcamsLegHedgeFlag].publicPart();
  // At a ratio of 0.1, a price of 4000 and a multiple of 300, one lot is worth 120000 of risk.
  const double lotValue = double{ratio.exchangeLongMarginRatio} *
                          double{instrument.marketData.preSettlementPrice} *
                          double(instrument.volumeMultiple);
  const int32_t longs = countOf(instrument.totals.longFrozenClose);
  const int32_t shorts = countOf(instrument.totals.shortFrozenClose);
  if (longs >= 1) raiseSide(instrument, sums, Side::kLong, longs * lotValue);
  if (shorts >= 1) raiseSide(instrument, sums, Side::kShort, shorts * lotValue);
  // The result code asks updateInstrument to release; nothing has been booked when it is returned.
  return longs < 1 && shorts < 1 ? kErrNothingToFreeze : 0;
}

int32_t measureOptions(const KVTInstrumentInternal& instrument, const RcamsSums& sums) {
  const Totals& totals = instrument.totals;
  int32_t longsClosing = 0;
  int32_t shortsClosing = 0;
  switch (instrument.optionsType) {
    case KVT_OPTIONS_TYPE_PUT:
      longsClosing = countOf(totals.putLongFrozenClose);
      shortsClosing = countOf(totals.putShortFrozenClose);
      break;
    case KVT_OPTIONS_TYPE_CALL:
      longsClosing = countOf(totals.callLongFrozenClose);
      shortsClosing = countOf(totals.callShortFrozenClose);
      break;
    default:
      // Without a call or put type no counters can be chosen, so the instrument is reported as
      // having nothing to freeze.
      return kErrNothingToFreeze;
  }
  const double perLot = optionsShortMarginPerLot(instrument, kRcamsLegHedgeFlag);
  // Long options closed beyond what is uncombined must break combinations first.
  const double uncombinedLongs = uncombinedVolumeOf(instrument.longPosition);
  // With 5 lots closing and 3 uncombined, the margin of 2 lots is charged. At equality zero lots
  // are priced, and without a long position every closing lot counts as beyond the uncombined
  // ones.
  if (longsClosing > 0 && longsClosing >= uncombinedLongs) {
    const double amount =
        sellerMarginAt(instrument.marketData.preSettlementPrice, double(instrument.volumeMultiple),
                       perLot, longsClosing - uncombinedLongs)
            .amount;
    // The earlier amount has to be read before it is overwritten, or the account would receive no
    // change.
    const double change = amount - sums.instrument->closeFrozenOptions;
    sums.instrument->closeFrozenOptions = amount;
    addPortfolioFrozenMargin(instrument, change);
  }
  if (shortsClosing >= 1) {
    // Combined short lots do not count: closing 4 lots with 3 uncombined is measured as 3 x
    // perLot.
    const double closing =
        std::min(uncombinedVolumeOf(instrument.shortPosition), double(shortsClosing)) * perLot;
    raiseSide(instrument, sums, Side::kShort, closing);
  }
  return longsClosing <= 0 && shortsClosing < 1 ? kErrNothingToFreeze : 0;
}

}  // namespace

int32_t KvtCffexRcamsCloseFrozenMarginCalculator::measure(KVTInstrumentInternal& instrument) {
  const RcamsSums sums = rcamsSumsOf(instrument);
  // The family's accumulator is only found through the family, so past this check the family
  // pointer is set as well, and raiseSide reads the lock rate from it without testing.
  if (!sums) {
    KVT_LOG_ERROR("[rcams:cfm] product family or accumulator invalid, instrument-id=%s",
                  instrument.instrumentID);
    return kModelFailed;
  }
  switch (classOf(instrument)) {
    case InstrumentClass::kFutures:
      return measureFutures(instrument, sums);
    case InstrumentClass::kOptions:
      return measureOptions(instrument, sums);
    case InstrumentClass::kOther:
      break;
  }
  KVT_LOG_ERROR(
      "[rcams:cfm] update close frozen margin failed, instrument content error: "
      "insturment-id=%s, product-class=%u, options-type=%u",
      instrument.instrumentID, productClassOf(instrument),
      static_cast<unsigned>(instrument.optionsType));
  return kErrNotSupported;
}

// Needs an instrument whose accumulators exist. Callers reach it only after measure returned
// kErrNothingToFreeze, which comes after that check.
void KvtCffexRcamsCloseFrozenMarginCalculator::release(KVTInstrumentInternal& instrument) {
  const RcamsSums sums = rcamsSumsOf(instrument);
  addPortfolioFrozenMargin(instrument, -sums.instrument->closeFrozenOptions);
  sums.instrument->closeFrozenOptions = 0;
  KvtRcamsAccumulator& family = *sums.familySums;
  // Both sides are cleared because the family does not record which instrument set them. The
  // booking below then takes the whole family requirement off the account, and the loop builds it
  // up again from the other instruments.
  family.closeFrozenLongIncrease = 0;
  family.closeFrozenShortIncrease = 0;
  bookFamilyRequirement(instrument, family);
  // What the family still freezes comes from its other instruments' close orders.
  for (KVTInstrumentInternal* other : std::vector<KVTInstrumentInternal*>(listed_)) {
    if (other == &instrument || familyOf(*other) != sums.family) continue;
    // Only the options amount is given back here. Calling release instead would clear the family
    // increases just measured again and walk the list once more.
    if (measure(*other) == kErrNothingToFreeze) {
      const RcamsSums its = rcamsSumsOf(*other);
      addPortfolioFrozenMargin(*other, -its.instrument->closeFrozenOptions);
      its.instrument->closeFrozenOptions = 0;
    }
  }
}

int32_t KvtCffexRcamsCloseFrozenMarginCalculator::updateInstrument(
    KVTInstrumentInternal* instrument) {
  if (instrument == nullptr) return kErrNoInstrument;
  // Comes before measuring because release walks the list to restore the family's requirement;
  // with an unrecovered list the other instruments' share would be lost.
  recover(instrument);
  const int32_t result = measure(*instrument);
  // Other failures leave the booked amounts as they are; their code goes back to the caller.
  if (result == kErrNothingToFreeze) release(*instrument);
  return result;
}

void KvtCffexRcamsCloseFrozenMarginCalculator::list(KVTInstrumentInternal& instrument) {
  // An instrument already listed keeps its place, so a second close order does not move it.
  if (std::find(listed_.begin(), listed_.end(), &instrument) != listed_.end()) return;
  listed_.push_back(&instrument);
  if (KvtRcamsAccumulator* own = rcamsAccumulatorOf(instrument.accumulator)) {
    // Places start at 1, which leaves 0 to mean not listed.
    own->closeListPlace = ++lastPlace_;
  }
}

void KvtCffexRcamsCloseFrozenMarginCalculator::measureListed() {
  for (size_t i = 0; i < listed_.size();) {
    KVTInstrumentInternal* instrument = listed_[i];
    // Any nonzero result takes the instrument off the list, not just kErrNothingToFreeze. The
    // index stays put after the erase, because the next instrument has moved into that position.
    if (updateInstrument(instrument) == 0) {
      ++i;
      continue;
    }
    if (KvtRcamsAccumulator* own = rcamsAccumulatorOf(instrument->accumulator)) {
      // Without this reset a later recover would list the instrument again.
      own->closeListPlace = 0;
    }
    listed_.erase(listed_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void KvtCffexRcamsCloseFrozenMarginCalculator::recover(const KVTInstrumentInternal* seen) {
  // The flag stays unset while no instrument or exchange is at hand, so a later call can still do
  // the scan.
  if (recovered_ || seen == nullptr) return;
  const KVTExchangeInternal* exchange = seen->exchange();
  if (exchange == nullptr) return;
  recovered_ = true;
  std::vector<std::pair<uint64_t, KVTInstrumentInternal*>> places;
  for (int g = 0; g < exchange->productGroupCount(); ++g) {
    const KVTProductGroupInternal* group = exchange->productGroup(g);
    if (group == nullptr) continue;
    group->products.forEach([&](KVTProductInternal* product) {
      product->forEachInstrument([&](KVTInstrumentInternal* instrument) {
        const KvtRcamsAccumulator* own = rcamsAccumulatorOf(instrument->accumulator);
        if (own != nullptr && own->closeListPlace > 0) {
          places.emplace_back(own->closeListPlace, instrument);
        }
      });
    });
  }
  // The scan runs in product order; sorting by place restores the order of listing. Places 3 and 7
  // leave lastPlace_ at 7, so the next instrument listed gets 8.
  std::sort(places.begin(), places.end());
  for (const auto& [place, instrument] : places) {
    listed_.push_back(instrument);
    lastPlace_ = place;
  }
}

int32_t KvtCffexRcamsCloseFrozenMarginCalculator::freezeMargin(KvtOrderHandle* handle) {
  KVTOrderInternal* order = recordOf(handle);
  if (order == nullptr || isOpen(order->offsetFlag)) return kModelOk;
  if (order->instrumentRecord != nullptr) {
    // Must come before list. In a new calculator, listing first would overwrite the stored place,
    // and the recovery that follows would add the same instrument a second time.
    recover(order->instrumentRecord);
    list(*order->instrumentRecord);
  }
  // An order without an instrument record ends here with kErrNoInstrument.
  return updateInstrument(order->instrumentRecord);
}

int32_t KvtCffexRcamsCloseFrozenMarginCalculator::unfreezeMargin(KvtOrderHandle* handle) {
  KVTOrderInternal* order = recordOf(handle);
  if (order == nullptr || isOpen(order->offsetFlag)) return kModelOk;
  return updateInstrument(order->instrumentRecord);
}

int32_t KvtCffexRcamsCloseFrozenMarginCalculator::unfreezeRemainMargin(KvtOrderHandle* handle) {
  return unfreezeMargin(handle);
}

int32_t KvtCffexRcamsCloseFrozenMarginCalculator::unfreezeMargin(KVTTradeInternal* trade) {
  // The order decides whether this was a close; the instrument measured is the trade's.
  KVTOrderInternal* order = trade == nullptr ? nullptr : recordOf(trade->orderHandle());
  if (order == nullptr || isOpen(order->offsetFlag)) return kModelOk;
  return updateInstrument(trade->getInstrument());
}

int32_t KvtCffexRcamsCloseFrozenMarginCalculator::updateMargin(KVTTradeInternal* trade) {
  // Recovery cannot be left to updateInstrument here, as measureListed would never call it on an
  // empty list.
  if (trade != nullptr) recover(trade->getInstrument());
  measureListed();
  return kModelOk;
}

int32_t KvtCffexRcamsCloseFrozenMarginCalculator::updateCombinedMargin(
    KVTCombPositionDetailInternal* detail, int32_t) {
  // A combination changes uncombined volumes, on which the options amounts depend, so listed
  // instruments are measured again even when no leg instrument is found.
  recover(leftInstrumentOf(detail));
  measureListed();
  return kModelOk;
}

int32_t KvtCffexRcamsCloseFrozenMarginCalculator::updateUncombinedMargin(
    KVTCombPositionDetailInternal* detail, int32_t) {
  recover(leftInstrumentOf(detail));
  measureListed();
  return kModelOk;
}

}  // namespace kvt
