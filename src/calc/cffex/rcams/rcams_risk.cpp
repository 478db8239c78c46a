/*
 * Turns a change of risk on one side of an instrument into a change of the account's margin.
 * updateRisk adds the amount, then nets in a fixed order: within the instrument, within the
 * family, then between families linked by hedge rules, each stage reading what the one before
 * left. The accumulators keep their state between calls: an instrument's figures reach its family
 * as differences, and the booked requirement is remembered so that only its change goes to the
 * account. The helpers rely on updateRisk having checked the sums.
 */
#include "calc/cffex/rcams/rcams_risk.h"

#include <algorithm>

#include "calc/cffex/rcams/rcams_formulas.h"
#include "foundation/log.h"
#include "model/account.h"
#include "model/model_results.h"
#include "model/product_cluster.h"
#include "model/product_family.h"

namespace kvt {
namespace {

/// Credit earned by `offset` risk netted on both sides at `rate`.
constexpr double offsetCreditOf(double offset, double rate) {
  return 2 * offset * rate;
}

/// The family's requirement after the portfolio ratio, and the change to book for it.
double requirementChangeOf(KvtRcamsAccumulator& family, double portfolioRatio) {
  const double value = family.longRisk + family.shortRisk - family.intraInstrumentCredit -
                       family.intraFamilyCredit - family.interFamilyCredit;
  // The floor replaces the netted value only when it is larger, and the short options' value comes
  // on top of either: a value of 70, a floor of 100 and short options worth 20 give 120.
  const double requirement = std::max(family.optionsFloor, value) + family.shortOptionsValue;
  const double booked = requirement * portfolioRatio;
  const double change = booked - family.bookedMargin;
  // Remembering the new amount makes a repeated call answer 0, so a family can be booked several
  // times in one update and the changes still add up to the final amount.
  family.bookedMargin = booked;
  return change;
}

/// Family netting: what one side leaves after the other is netted against it.
void netWithinFamily(KvtRcamsAccumulator& family) {
  // Net risks of 60 long and 25 short leave 35 long and nothing short for pairing with other
  // families.
  const double netted = std::min(family.netLongRisk, family.netShortRisk);
  family.remainingLongRisk = family.netLongRisk - netted;
  family.remainingShortRisk = family.netShortRisk - netted;
}

/// Both families of a rule, when both have sums.
struct RuleFamilies {
  KvtRcamsAccumulator* left;
  KvtRcamsAccumulator* right;
};
bool familiesOf(const KVTProductHedgeRuleInternal& rule, RuleFamilies& families) {
  families = {rcamsFamilySumsOf(rule.leftFamily), rcamsFamilySumsOf(rule.rightFamily)};
  return families.left != nullptr && families.right != nullptr;
}

/// Long risk of one family locked against short risk of the other, in rule priority order;
/// answers the change of the booked requirements of every family in a rule.
double offsetAcrossFamilies(const KvtProductCluster& cluster, double portfolioRatio) {
  // The three passes must stay apart: a family can stand in several rules, and a reset after the
  // first locking would wipe credit it had already earned. Booking waits until all rules have
  // locked their risk.
  RuleFamilies families{};
  // Every family of a rule starts again from its own netting.
  cluster.forEachHedgeRule([&](const KVTProductHedgeRuleInternal* rule) {
    if (rule == nullptr || !familiesOf(*rule, families)) return;
    for (KvtRcamsAccumulator* family : {families.left, families.right}) {
      family->interFamilyCredit = 0;
      netWithinFamily(*family);
    }
  });
  cluster.forEachHedgeRule([&](const KVTProductHedgeRuleInternal* rule) {
    if (rule == nullptr || !familiesOf(*rule, families)) return;
    KvtRcamsAccumulator& left = *families.left;
    KvtRcamsAccumulator& right = *families.right;
    const double leftLong = left.remainingLongRisk;
    const double leftShort = left.remainingShortRisk;
    const double rightLong = right.remainingLongRisk;
    const double rightShort = right.remainingShortRisk;
    bool paired = false;
    double locked = 0;
    if (leftLong > kRcamsEpsilon && rightShort > kRcamsEpsilon) {
      const double lots = std::min(leftLong, rightShort);
      // Locked risk leaves both families, so a later rule cannot use it again: 50 long on the left
      // against 30 short on the right locks 30 and keeps 20 long for the next rule.
      left.remainingLongRisk -= lots;
      right.remainingShortRisk -= lots;
      locked = lots;
      paired = true;
    }
    // When both pairings happen only the second one's risk earns the credit.
    if (leftShort > kRcamsEpsilon && rightLong > kRcamsEpsilon) {
      const double lots = std::min(leftShort, rightLong);
      left.remainingShortRisk -= lots;
      right.remainingLongRisk -= lots;
      locked = lots;
      paired = true;
    }
    if (!paired) return;
    const double credit = locked * rule->rate;
    // Both families earn the full credit, added to what earlier rules gave them.
    left.interFamilyCredit += credit;
    right.interFamilyCredit += credit;
  });
  double change = 0;
  cluster.forEachHedgeRule([&](const KVTProductHedgeRuleInternal* rule) {
    if (rule == nullptr || !familiesOf(*rule, families)) return;
    change += requirementChangeOf(*families.left, portfolioRatio);
    change += requirementChangeOf(*families.right, portfolioRatio);
  });
  return change;
}

void addSideRisk(KVTInstrumentInternal& instrument, const RcamsSums& sums, Side side,
                 double amount) {
  KVTPositionInternal* position = positionOf(instrument, side);
  // Returning before the first write keeps the position, the instrument totals and both
  // accumulators in step: they move together or not at all.
  if (position == nullptr) return;
  position->margin += amount;
  instrument.totals.chargedMargin += amount;
  if (side == Side::kLong) {
    instrument.totals.longMargin += amount;
    sums.instrument->longRisk += amount;
    sums.familySums->longRisk += amount;
  } else {
    instrument.totals.shortMargin += amount;
    sums.instrument->shortRisk += amount;
    sums.familySums->shortRisk += amount;
  }
}

/// Long against short within the instrument; the family's sums follow the instrument's.
void netWithinInstrument(KvtRcamsAccumulator& own, KvtRcamsAccumulator& family, double rate) {
  const double netted = std::min(own.longRisk, own.shortRisk);
  const double credit = offsetCreditOf(netted, rate);
  // The family is moved by the difference, which leaves the shares of its other instruments alone.
  // Long 100 against short 40 at a rate of 0.2 nets 40 for a credit of 16; if the old credit was
  // 10, the family gains 6.
  family.intraInstrumentCredit += credit - own.intraInstrumentCredit;
  own.intraInstrumentCredit = credit;
  const double netLong = own.longRisk - netted;
  const double netShort = own.shortRisk - netted;
  family.netLongRisk += netLong - own.netLongRisk;
  family.netShortRisk += netShort - own.netShortRisk;
  own.netLongRisk = netLong;
  own.netShortRisk = netShort;
}

void refreshShortOptions(const KVTInstrumentInternal& instrument, const RcamsSums& sums,
                         double floorRate) {
  const KvtProductFamily& family = *sums.family;
  // The larger count decides, not the sum: 5 short puts and 3 short calls at a floor rate of 1000
  // give 5000.
  sums.familySums->optionsFloor =
      double(std::max(family.shortPutPosition, family.shortCallPosition)) * floorRate;
  const double shortVolume =
      instrument.shortPosition == nullptr ? 0.0 : double(instrument.shortPosition->position);
  // Uses the short position as it stands at the call: 2 lots with a multiple of 100 at a price of
  // 30 are worth 6000.
  const double value = (shortVolume * double(instrument.volumeMultiple)) *
                       double{instrument.marketData.preSettlementPrice};
  sums.familySums->shortOptionsValue += value - sums.instrument->shortOptionsValue;
  sums.instrument->shortOptionsValue = value;
}

}  // namespace

bool hasRcamsSums(const KVTInstrumentInternal& instrument) {
  if (rcamsSumsOf(instrument)) return true;
  KVT_LOG_ERROR("[rcams:mss] product family or accumulator invalid, instrument-id=%s",
                instrument.instrumentID);
  return false;
}

int32_t updateRisk(KVTInstrumentInternal& instrument, uint8_t hedgeFlag, Side side, double amount,
                   RiskForm form) {
  // Must come before any write, as the steps below follow the sums' pointers unchecked.
  if (!hasRcamsSums(instrument)) return kModelFailed;
  const RcamsSums sums = rcamsSumsOf(instrument);
  KvtAccount* account = instrument.account();
  const double portfolioRatio = account == nullptr ? 1.0 : account->portfolioMarginRatio;
  const RcamsRates rates = rcamsRatesOf(instrument, hedgeFlag);
  KvtRcamsAccumulator& family = *sums.familySums;

  addSideRisk(instrument, sums, side, amount);
  netWithinInstrument(*sums.instrument, family, rates.intraInstrumentOffset);
  netWithinFamily(family);
  // Set before any booking, because the requirement subtracts this credit.
  family.intraFamilyCredit =
      offsetCreditOf(std::min(family.netLongRisk, family.netShortRisk), rates.intraFamilyOffset);

  double change = 0;
  if (const KvtProductCluster* cluster = sums.family->cluster) {
    change += offsetAcrossFamilies(*cluster, portfolioRatio);
  } else {
    KVT_LOG_WARN("[rcams:mss] product cluster invalid, instrument-id=%s", instrument.instrumentID);
  }
  if (form == RiskForm::kOptions) refreshShortOptions(instrument, sums, rates.optionsFloor);
  // Covers a family that no rule names, and an options floor or short value refreshed after the
  // rules were booked. If nothing moved since then, this adds 0.
  change += requirementChangeOf(family, portfolioRatio);
  if (account != nullptr) account->addMargin(change);
  return kModelOk;
}

}  // namespace kvt
