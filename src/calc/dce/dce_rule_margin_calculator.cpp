/*
 * Turns a change in one instrument's positions or frozen orders into changes of its product
 * family's requirement and frozen margin, then books them on the account. An entry point first
 * resolves a Scope, whose steps swap the instrument's old contribution to the family block for the
 * new one and price the parts again. Accumulators remember each part's last value, so a step
 * passes on only a difference. The order of steps matters: standard volumes feed the intra-product
 * lock, its remainder feeds the inter-product lock, and what is left is priced single-sided and
 * nets the frozen margin.
 */
#include "calc/dce/dce_rule_margin_calculator.h"

#include <algorithm>

#include "calc/common/event_side.h"
#include "calc/common/position_value.h"
#include "calc/common/seller_margin.h"
#include "calc/dce/dce_rule_accumulator.h"
#include "calc/dce/dce_rule_formulas.h"
#include "calc/dce/dce_standard_sides.h"
#include "foundation/log.h"
#include "model/account.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/pre_position.h"
#include "model/product.h"
#include "model/product_cluster.h"
#include "model/product_family.h"
#include "model/trade.h"

namespace kvt {

// Holds references into the live records, so a step that writes through a const Scope still
// changes the family and instrument. It is built afresh for each call and not kept.
struct KvtDceRuleMarginCalculator::Scope {
  KVTInstrumentInternal& instrument;
  KvtProductFamily& family;
  KvtDceRuleAccumulator& familySums;
  KvtDceRuleAccumulator& instrumentSums;
  DceRuleTerms terms;
  uint8_t timeRange;              // as received
  // An invalid time range does not prevent a Scope: steps that need the row stop one by one, while
  // the per-lot step still runs.
  const DceRuleTimeRange* range;  // null: not 1 to 3
  StandardSides sides;

  /// The row of the time range for a step; null, with the step's error line, when invalid.
  const DceRuleTimeRange* rangeFor(const char* step) const {
    // Each step names itself, so updateRuleMargin on an invalid time range writes six error lines,
    // one per step that asks for the row, and still answers kModelOk.
    if (range == nullptr) {
      KVT_LOG_ERROR("[dce:rule][%s] instrument time range invalid: %d", step, int{timeRange});
    }
    return range;
  }
  // Range numbers start at 1 and the arrays at 0, so range 2 uses slot 1. The row passed in must
  // come from rangeFor after its null check.
  DceRuleRangeVolumes& volumes(const DceRuleTimeRange& r) const {
    return family.dceRange[r.number - 1];
  }
  DceRuleRangeMargins& familyParts(const DceRuleTimeRange& r) const {
    return familySums.range[r.number - 1];
  }
  DceRuleRangeMargins& instrumentParts(const DceRuleTimeRange& r) const {
    return instrumentSums.range[r.number - 1];
  }
};

namespace {

/// Volumes are unsigned counters that wrap; the rule model reads them signed.
double signedLots(uint32_t counter) {
  // A counter at 5 that gives back 6 wraps to 4294967295 and reads as -1 here, not as a huge
  // volume.
  return static_cast<int32_t>(counter);
}

double portfolioRatioOf(const KvtAccount* account) {
  return account == nullptr ? 1.0 : account->portfolioMarginRatio;
}

// The accumulators keep amounts before the account's ratio, which is applied only here: a change
// of 200 at ratio 1.5 adds 300. Without an account nothing is booked.
void bookMargin(const KVTInstrumentInternal& instrument, double change) {
  if (KvtAccount* account = instrument.account()) {
    account->addMargin(change * account->portfolioMarginRatio);
  }
}

void bookFrozenMargin(const KVTInstrumentInternal& instrument, double change) {
  if (KvtAccount* account = instrument.account()) {
    account->addFrozenMargin(change * account->portfolioMarginRatio);
  }
}

/// Stores `value` in `part` and adds its change to `sum`.
void replacePart(double& part, double value, double& sum) {
  // The difference must be taken before the part is overwritten. A part going from 100 to 130 adds
  // 30, and storing 130 again adds 0, so a step can safely be repeated on unchanged volumes.
  sum += value - part;
  part = value;
}

/// A family of a hedge rule, with its time-range-1 block and parts.
struct RuleFamily {
  KvtProductFamily* family;
  DceRuleRangeVolumes* volumes;
  DceRuleRangeMargins* parts;
  double unitMargin;
  double intraRate;

  // Answers an empty value, for which valid() is false, when the family or its accumulator is
  // missing. Callers must check that before following the pointers.
  static RuleFamily of(KvtProductFamily* family) {
    if (family == nullptr) return {};
    KvtDceRuleAccumulator* sums = dceRuleAccumulatorOf(family->accumulator);
    if (sums == nullptr) return {};
    // Rules work on this one block whatever the time range of the instrument that caused the
    // event.
    const int block = kDceUsualTimeRange.number - 1;
    return {family, &family->dceRange[block], &sums->range[block],
            family->dce.unitMargin[kDceFamilyParameterFlag],
            family->dce.intraRateRange1[kDceFamilyParameterFlag]};
  }
  bool valid() const { return family != nullptr; }
};

/// Locks `units` of two opposite remaining sides of the rule's families; answers the lots
/// each side locked.
struct LockedLots {
  double left = 0;
  double right = 0;
};
// Moves lots from remaining to locked, so the sum of the two stays the same on each side. With
// ratios 1 and 2, three units move 3 lots on the left and 6 on the right.
LockedLots lockSides(double& leftRemaining, double& leftLocked, double& rightRemaining,
                     double& rightLocked, const KVTProductHedgeRuleInternal& rule) {
  const double units =
      lockedRuleUnitsOf(leftRemaining, rightRemaining, rule.leftRatio, rule.rightRatio);
  const LockedLots lots{rule.leftRatio * units, rule.rightRatio * units};
  leftRemaining -= lots.left;
  rightRemaining -= lots.right;
  leftLocked += lots.left;
  rightLocked += lots.right;
  return lots;
}

}  // namespace

uint8_t dceTradeHedgeFlagOf(const KVTTradeInternal& trade) {
  const KVTOrderInternal* order = recordOf(trade.orderHandle());
  return order == nullptr ? uint8_t{KVT_HEDGE_FLAG_SPECULATION} : order->hedgeFlag;
}

std::optional<KvtDceRuleMarginCalculator::Scope> KvtDceRuleMarginCalculator::scopeOf(
    KVTInstrumentInternal* instrument, uint8_t hedgeFlag) {
  if (instrument == nullptr) return std::nullopt;
  KvtProductFamily* family = instrument->product == nullptr ? nullptr : instrument->product->family;
  // The hedge flag is checked here because it indexes the instrument's parameters below.
  if (family == nullptr || hedgeFlag >= kHedgeIndexCount) {
    KVT_LOG_ERROR("[dce:rule] product family or hedge flag invalid, instrument-id=%s, hedge=%u",
                  instrument->instrumentID, unsigned{hedgeFlag});
    return std::nullopt;
  }
  KvtDceRuleAccumulator* familySums = dceRuleAccumulatorOf(family->accumulator);
  KvtDceRuleAccumulator* instrumentSums = dceRuleAccumulatorOf(instrument->accumulator);
  if (familySums == nullptr || instrumentSums == nullptr) {
    KVT_LOG_ERROR("[dce:rule] accumulator invalid, instrument-id=%s", instrument->instrumentID);
    return std::nullopt;
  }
  const KvtCombMarginParam& param = instrument->combMarginParams[hedgeFlag];
  return Scope{*instrument,
               *family,
               *familySums,
               *instrumentSums,
               dceRuleTermsOf(param),
               param.type,
               dceTimeRangeOf(param.type),
               standardSidesOf(*instrument)};
}

// Replaces the instrument's share in the family block without visiting the family's other
// instruments.
void KvtDceRuleMarginCalculator::calcStdPositions(const Scope& s) {
  const DceRuleTimeRange* range = s.rangeFor("calc-std");
  if (range == nullptr) return;
  const Totals& totals = s.instrument.totals;
  const StandardPair now =
      standardPairOf(s.sides, signedLots(totals.longPosition), signedLots(totals.shortPosition),
                     s.terms.longFactor, s.terms.shortFactor);
  // The instrument's record says how much of the block is its own. If it held 10 long lots and now
  // has 7, the block falls by 3; the record is overwritten only afterwards, or the difference
  // would be lost.
  DceStandardVolumes& held = s.instrument.dceStandard;
  DceRuleRangeVolumes& block = s.volumes(*range);
  block.standardLong += now.longLots - held.standardLong;
  block.standardShort += now.shortLots - held.standardShort;
  held.standardLong = now.longLots;
  held.standardShort = now.shortLots;
}

void KvtDceRuleMarginCalculator::calcStdFrozenPositions(const Scope& s, uint8_t offset) {
  const DceRuleTimeRange* range = s.rangeFor("calc-frozen-std");
  if (range == nullptr) return;
  const Totals& totals = s.instrument.totals;
  DceStandardVolumes& held = s.instrument.dceStandard;
  DceRuleRangeVolumes& block = s.volumes(*range);
  // Open and close orders keep separate frozen volumes. This flag picks both the totals that are
  // read and the fields that are written, so the two kinds do not mix.
  const bool opens = isOpen(offset);
  // Close orders freeze the position they close: a sell close the long side.
  const StandardPair now =
      standardPairOf(s.sides, signedLots(opens ? totals.longFrozenOpen : totals.longFrozenClose),
                     signedLots(opens ? totals.shortFrozenOpen : totals.shortFrozenClose),
                     s.terms.longFactor, s.terms.shortFactor);
  // References, not copies: the assignments below write straight into the instrument's record and
  // the family's block.
  double& heldLong = opens ? held.standardFrozenOpenLong : held.standardFrozenCloseLong;
  double& heldShort = opens ? held.standardFrozenOpenShort : held.standardFrozenCloseShort;
  double& familyLong = opens ? block.standardFrozenOpenLong : block.standardFrozenCloseLong;
  double& familyShort = opens ? block.standardFrozenOpenShort : block.standardFrozenCloseShort;
  familyLong += now.longLots - heldLong;
  familyShort += now.shortLots - heldShort;
  heldLong = now.longLots;
  heldShort = now.shortLots;
}

void KvtDceRuleMarginCalculator::calcIntraProductMargin(const Scope& s, double& requirement) {
  const DceRuleTimeRange* range = s.rangeFor("intra-margin");
  if (range == nullptr) return;
  DceRuleRangeVolumes& block = s.volumes(*range);
  DceRuleRangeMargins& parts = s.familyParts(*range);
  // Without an intra rate nothing is paired, so the full standard volumes remain on both sides for
  // the later steps.
  if (range->intraRate == IntraRate::kNone) {
    parts.intraProduct = 0;
    block.remainingLong = block.standardLong;
    block.remainingShort = block.standardShort;
    return;
  }
  // The smaller side is fully paired. With 10 long and 6 short, 6 are locked, leaving 4 long and 0
  // short.
  const double locked = std::min(block.standardShort, block.standardLong);
  replacePart(
      parts.intraProduct,
      intraProductMarginOf(intraRateOf(s.terms, range->intraRate), locked, s.terms.unitMargin),
      requirement);
  block.remainingLong = block.standardLong - locked;
  block.remainingShort = block.standardShort - locked;
  // Kept because the inter-product step rebuilds the remaining volumes from it, also for families
  // whose own intra-product step does not run in this event.
  block.intraLocked = locked;
}

void KvtDceRuleMarginCalculator::calcInterProductMargin(const Scope& s, double& requirement,
                                                        double& frozen) {
  const DceRuleTimeRange* range = s.rangeFor("inter-margin");
  // For a time range that does not lock across families, the remainders of the intra-product step
  // go unchanged to the single-side step.
  if (range == nullptr || !range->locksAcrossFamilies) return;
  // Without a cluster there are no rules to apply; the caller still prices this family's own
  // remainder single-sided.
  const KvtProductCluster* cluster = s.family.cluster;
  if (cluster == nullptr) {
    KVT_LOG_WARN("[dce:rule:usual] product cluster invalid, instrument-id=%s",
                 s.instrument.instrumentID);
    return;
  }
  // Four passes, each over every rule before the next begins: a family may sit in many rules.
  auto forEachFamily = [&](auto&& step) {
    // A family that sits in several rules is visited several times, so a step passed in here must
    // give the same result on a second visit.
    cluster->forEachHedgeRule([&](const KVTProductHedgeRuleInternal* rule) {
      for (KvtProductFamily* family : {rule->leftFamily, rule->rightFamily}) {
        const RuleFamily f = RuleFamily::of(family);
        if (f.valid()) step(f);
      }
    });
  };
  forEachFamily([&](const RuleFamily& f) {
    DceRuleRangeVolumes& v = *f.volumes;
    // Undoes the locks of the previous run before new ones are made. Without this the old locks
    // would still be missing from the remaining volumes and the lots would be locked twice.
    v.interLockedLong = 0;
    v.interLockedShort = 0;
    v.remainingLong = v.standardLong - v.intraLocked;
    v.remainingShort = v.standardShort - v.intraLocked;
    // Takes the old charge out of the requirement. Zeroing the part right after makes a second
    // visit subtract 0.
    requirement -= f.parts->interProduct;
    f.parts->interProduct = 0;
  });
  // Rules are applied in the cluster's order and draw on the same remainders. If a family has 10
  // long lots left and the first rule locks 6, the next rule finds 4.
  cluster->forEachHedgeRule([&](const KVTProductHedgeRuleInternal* rule) {
    const RuleFamily left = RuleFamily::of(rule->leftFamily);
    const RuleFamily right = RuleFamily::of(rule->rightFamily);
    // A rule locks only when both its families can be resolved.
    if (!left.valid() || !right.valid()) return;
    DceRuleRangeVolumes& l = *left.volumes;
    DceRuleRangeVolumes& r = *right.volumes;
    // After the intra-product step a family has remaining volume on one side at most.
    LockedLots lots;
    // Opposite sides are matched, long against short, in whichever direction both exceed the
    // epsilon; a tiny residue of double arithmetic therefore locks nothing. If neither direction
    // fits, the lots stay 0.
    if (l.remainingLong > kDceLockEpsilon && r.remainingShort > kDceLockEpsilon) {
      lots = lockSides(l.remainingLong, l.interLockedLong, r.remainingShort, r.interLockedShort,
                       *rule);
    } else if (l.remainingShort > kDceLockEpsilon && r.remainingLong > kDceLockEpsilon) {
      lots = lockSides(l.remainingShort, l.interLockedShort, r.remainingLong, r.interLockedLong,
                       *rule);
    }
    const double leftCharge = interProductChargeOf(lots.left, rule->rate, left.unitMargin);
    const double rightCharge = interProductChargeOf(lots.right, rule->rate, right.unitMargin);
    // Charges add up because a family may earn one from several rules. The first pass removed the
    // old total, so an old charge of 50 and new ones of 30 and 10 change the requirement by -10.
    left.parts->interProduct += leftCharge;
    right.parts->interProduct += rightCharge;
    // Changes of both families go into the caller's one requirement, which updateRuleMargin adds
    // to the total of the event's family. That total is therefore not simply the sum of that
    // family's own parts.
    requirement += leftCharge + rightCharge;
  });
  forEachFamily([&](const RuleFamily& f) {
    const DceRuleRangeVolumes& v = *f.volumes;
    // Runs after all rules have locked, when the remainders are final. With 4 lots left at a unit
    // margin of 100 the part becomes 400; if it held 600, the requirement falls by 200.
    replacePart(f.parts->singleSide, (v.remainingLong + v.remainingShort) * f.unitMargin,
                requirement);
  });
  // Their remaining volumes changed, so do their frozen margins.
  forEachFamily([&](const RuleFamily& f) {
    const DceRuleRangeVolumes& v = *f.volumes;
    // Uses the own-frozen amount stored by the last calcOpenFrozenMargin, since no order of these
    // families changed here.
    replacePart(
        f.parts->openFrozen,
        nettedOpenFrozenOf(v.standardFrozenOpenLong, v.standardFrozenOpenShort, v.remainingLong,
                           v.remainingShort, f.unitMargin, f.parts->ownFrozen),
        frozen);
    replacePart(f.parts->closeFrozen,
                closeFrozenOf(v.standardFrozenCloseLong, v.standardFrozenCloseShort,
                              v.remainingLong, v.remainingShort, v.interLockedLong,
                              v.interLockedShort, f.intraRate, f.unitMargin),
                frozen);
  });
}

void KvtDceRuleMarginCalculator::calcSingleSideMargin(const Scope& s, double& requirement) {
  const DceRuleTimeRange* range = s.rangeFor("calc-mssm");
  if (range == nullptr) return;
  const DceRuleRangeVolumes& block = s.volumes(*range);
  // Prices what neither lock took. If the inter-product step has just priced this same block, the
  // part already holds this value and the change is 0.
  replacePart(s.familyParts(*range).singleSide,
              (block.remainingLong + block.remainingShort) *
                  s.family.dce.unitMargin[kDceFamilyParameterFlag],
              requirement);
}

void KvtDceRuleMarginCalculator::calcLotMargin(const Scope& s, double& requirement) {
  // Every class alike, long lots at the long rate: no standard sides here.
  const Totals& totals = s.instrument.totals;
  // With 10 long lots at a rate of 2 and 5 short at 3 the instrument's own part is 35; if it held
  // 20 before, 15 is added to the requirement and to the family's sum.
  const double own = signedLots(totals.longPosition) * s.terms.longLotRate +
                     signedLots(totals.shortPosition) * s.terms.shortLotRate;
  const double change = own - s.instrumentSums.lotPart;
  requirement += change;
  s.familySums.lotPart += change;
  s.instrumentSums.lotPart = own;
  // The per-range share is kept only for a valid range, while the family's overall sum above moves
  // in either case.
  if (s.range != nullptr) s.familyParts(*s.range).lotPart += change;
}

void KvtDceRuleMarginCalculator::calcOpenFrozenMargin(const Scope& s, double& frozen) {
  const DceRuleTimeRange* range = s.rangeFor("calc-open-frozen");
  if (range == nullptr) return;
  const DceRuleTimeRange& r = *range;
  // Selects between the whole family's frozen-open counters and this instrument's own. The family
  // counters are kept by KvtDceRulePositionCalculator::freezeOpenVolume, so an order must be
  // counted there before this step reads them.
  const bool familyWide = r.ownFrozen == OwnFrozenSource::kFamilyTotals;
  const double longLots = familyWide ? signedLots(s.family.range2FrozenOpenLong)
                                     : signedLots(s.instrument.totals.longFrozenOpen);
  const double shortLots = familyWide ? signedLots(s.family.range2FrozenOpenShort)
                                      : signedLots(s.instrument.totals.shortFrozenOpen);
  const double own = longLots * s.terms.longLotRate + shortLots * s.terms.shortLotRate;
  DceRuleRangeMargins& parts = s.familyParts(r);
  double& instrumentOwn = s.instrumentParts(r).ownFrozen;
  if (familyWide) {
    // A figure of the whole family already: it is the family's, not one more share of it.
    parts.ownFrozen = own;
  } else {
    // Replaces only this instrument's share: if it held 40 and now needs 55, the family's amount
    // rises by 15 and the shares of other instruments stay.
    parts.ownFrozen += own - instrumentOwn;
  }
  instrumentOwn = own;
  const DceRuleRangeVolumes& block = s.volumes(r);
  // The netted form also takes the remaining position volumes into account, so it depends on the
  // lock steps having run; the gross form looks at frozen volumes only.
  const double open =
      r.nettedOpenFrozen
          ? nettedOpenFrozenOf(block.standardFrozenOpenLong, block.standardFrozenOpenShort,
                               block.remainingLong, block.remainingShort, s.terms.unitMargin,
                               parts.ownFrozen)
          : grossOpenFrozenOf(block.standardFrozenOpenLong, block.standardFrozenOpenShort,
                              s.terms.unitMargin, parts.ownFrozen);
  replacePart(parts.openFrozen, open, frozen);
}

// Reads the remaining and inter-locked volumes, so after a position change it must follow the lock
// steps. A range that does not freeze closes leaves the part untouched.
void KvtDceRuleMarginCalculator::calcCloseFrozenMargin(const Scope& s, double& frozen) {
  const DceRuleTimeRange* range = s.rangeFor("calc-close-frozen");
  if (range == nullptr || !range->freezesClose) return;
  const DceRuleRangeVolumes& block = s.volumes(*range);
  replacePart(s.familyParts(*range).closeFrozen,
              closeFrozenOf(block.standardFrozenCloseLong, block.standardFrozenCloseShort,
                            block.remainingLong, block.remainingShort, block.interLockedLong,
                            block.interLockedShort, intraRateOf(s.terms, range->intraRate),
                            s.terms.unitMargin),
              frozen);
}

int32_t KvtDceRuleMarginCalculator::updateRuleMargin(KVTInstrumentInternal* instrument,
                                                     uint8_t hedgeFlag, uint8_t, uint8_t,
                                                     uint32_t) {
  const std::optional<Scope> scope = scopeOf(instrument, hedgeFlag);
  if (!scope.has_value()) return kModelFailed;
  const Scope& s = *scope;
  // Both start at 0 and collect differences, not full amounts, from the steps below.
  double requirement = 0;
  double frozen = 0;
  calcStdPositions(s);
  calcIntraProductMargin(s, requirement);
  calcInterProductMargin(s, requirement, frozen);
  calcSingleSideMargin(s, requirement);
  calcLotMargin(s, requirement);
  KvtDceRuleAccumulator& sums = s.familySums;
  sums.totalRequirement += requirement;
  // The running total stays unrounded and only its rounded form is compared with what was booked,
  // so rounding errors do not pile up over many events. If 500 was booked and the total now rounds
  // to 520, 20 is booked.
  const double rounded = roundUpAmount(sums.totalRequirement);
  const double change = rounded - sums.bookedRequirement;
  sums.bookedRequirement = rounded;
  bookMargin(s.instrument, change);
  // Positions net against frozen orders, so a position change moves frozen margin too. The
  // standard frozen volumes are still those the last order event left; this path does not refresh
  // them.
  calcOpenFrozenMargin(s, frozen);
  calcCloseFrozenMargin(s, frozen);
  // Booked once, together with the frozen changes the inter-product step found for other families.
  bookFrozenMargin(s.instrument, frozen);
  return kModelOk;
}

int32_t KvtDceRuleMarginCalculator::onFrozenPositionUpdated(KVTInstrumentInternal* instrument,
                                                            uint8_t hedgeFlag, uint8_t,
                                                            uint8_t offset, uint32_t) {
  const std::optional<Scope> scope = scopeOf(instrument, hedgeFlag);
  if (!scope.has_value()) return kModelFailed;
  double frozen = 0;
  // Must come first, as the margin steps read the block's frozen volumes. Positions have not
  // moved, so the locks need no new run.
  calcStdFrozenPositions(*scope, offset);
  if (isOpen(offset)) {
    calcOpenFrozenMargin(*scope, frozen);
  } else if (isCloseOffset(offset)) {
    calcCloseFrozenMargin(*scope, frozen);
  } else {
    // An unknown offset books a change of 0 and still answers kModelOk.
    KVT_LOG_ERROR("[dce:rule] offset-flag invalid: %u", unsigned{offset});
  }
  bookFrozenMargin(scope->instrument, frozen);
  return kModelOk;
}

int32_t KvtDceRuleMarginCalculator::bookOrder(KvtOrderHandle* handle, OrderEvent event,
                                              KVTTradeInternal* trade) {
  KVTOrderInternal* order = recordOf(handle);
  if (order == nullptr) return kModelOk;
  const uint32_t tradeVolume = trade != nullptr ? trade->volume : 0;
  // An empty result means that this event has nothing to book for the order.
  const std::optional<int64_t> lots = lotsToBook(*order, kMarginBits, event, tradeVolume);
  KVTInstrumentInternal* instrument = order->instrumentRecord;
  if (!lots.has_value() || instrument == nullptr) return kModelOk;
  const uint8_t hedgeFlag = order->hedgeFlag;
  if (classOf(*instrument) == InstrumentClass::kOptions &&
      isExerciseBuy(order->orderFlag, order->direction)) {
    // Exercise freezes a fixed amount per lot on the account, and no family volume; the
    // portfolio prices it with the exchange's ratio.
    const double perLot =
        hedgeFlag < kHedgeIndexCount ? instrument->optionsMargin.shortMarginPlusOtm2[hedgeFlag] : 0;
    KvtAccount* account = instrument->account();
    if (account != nullptr && exerciseBooks(event)) {
      // The lots keep their sign here, so a negative count gives frozen margin back. A hedge flag
      // out of range prices at 0.
      account->addFrozenMargin(exerciseFrozenMarginOf(double(*lots), perLot) *
                               portfolioRatioOf(account));
    }
    // Only the freeze ends here; other events of an exercise order go on to the recompute below.
    if (event == OrderEvent::kFreeze) return kModelOk;
  }
  // The volume parameter is unsigned, so -3 is passed as 3. The direction of the change is not
  // lost, because the recompute reads the instrument's totals.
  const auto volume = static_cast<uint32_t>(*lots < 0 ? -*lots : *lots);
  return onFrozenPositionUpdated(instrument, hedgeFlag, order->direction, order->offsetFlag,
                                 volume) < 0
             ? kModelFailed
             : 0;
}

int32_t KvtDceRuleMarginCalculator::updateMarginByPrePosition(uint8_t hedgeFlag,
                                                              KvtPrePositionGroup* group) {
  KVTPrePositionInternal* record = group == nullptr ? nullptr : group->getRecord(hedgeFlag);
  KVTInstrumentInternal* instrument = record == nullptr ? nullptr : record->instrument;
  if (instrument == nullptr) return kModelOk;
  const double price = record->preSettlementPrice;
  int32_t result = 0;
  // One recompute per side that holds lots; yesterday's lots cost their settlement price.
  const struct {
    int32_t lots;
    KVTPositionInternal* position;
    uint8_t direction;
  } sides[] = {
      {static_cast<int32_t>(record->longYdPosition), instrument->longPosition, KVT_DIRECTION_BUY},
      {static_cast<int32_t>(record->shortYdPosition), instrument->shortPosition,
       KVT_DIRECTION_SELL},
  };
  for (const auto& side : sides) {
    // Skips an empty side and also a wrapped count, which reads as negative.
    if (side.lots < 1) continue;
    // The cost is added, not replaced, so a second call for the same record would count it twice.
    if (side.position != nullptr) side.position->positionCost += openingCostOf(side.lots, price);
    // The recompute reads the instrument's totals, not these lots, so yesterday's volumes must
    // already be in them. With both sides held, the second run finds the same totals and brings no
    // further change.
    if (updateRuleMargin(instrument, hedgeFlag, side.direction, KVT_OFFSET_FLAG_OPEN,
                         static_cast<uint32_t>(side.lots)) < 0) {
      // A failure on one side is remembered but does not keep the other from being processed.
      result = kModelFailed;
    }
  }
  return result;
}

int32_t KvtDceRuleMarginCalculator::updateMarginByPreSinglePosition(uint8_t,
                                                                    KvtPreSinglePositionGroup*) {
  return kModelOk;
}

int32_t KvtDceRuleMarginCalculator::updateMargin(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) return kModelOk;
  // The cost is booked before the recompute and stays booked if that fails.
  bookTradeCost(*instrument, *trade);
  return updateRuleMargin(instrument, dceTradeHedgeFlagOf(*trade), trade->direction,
                          trade->offsetFlag, trade->volume) < 0
             ? kModelFailed
             : 0;
}

}  // namespace kvt
