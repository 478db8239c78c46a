/*
 * These functions turn a family's value sums into locked charges, remainders and finally one
 * requirement. Within a tier the family lock comes first, then a reset and the hedge rules between
 * families, and the remainders must be settled before the requirement is read, since it takes
 * their stored sum.
 */
#include "calc/czce/czce_spbm_accumulator.h"

#include <algorithm>

namespace kvt {
namespace {

// Remainders are running sums of products; below this they count as spent.
constexpr double kValueEpsilon = 1e-8;

double chargedOf(const SpbmTierSums& tier) {
  return tier.lockedValue + tier.familyLockCharge + tier.interFamilyLockCharge + tier.remaining;
}

}  // namespace

double requirementOf(const SpbmFamilySums& family) {
  return std::max(family.optionsFloor, chargedOf(family.base) + chargedOf(family.addon)) +
         family.singleSideValue - family.netOptionsValue;
}

double refreshRequirement(SpbmFamilySums& family) {
  const double requirement = requirementOf(family);
  const double change = requirement - family.bookedRequirement;
  family.bookedRequirement = requirement;
  return change;
}

void resetInterFamilyLock(SpbmTierSums& tier) {
  tier.interFamilyLockCharge = 0;
  // The family lock charge is left alone: the rules don't alter it, and its rate is not known
  // here.
  const double locked = std::min(tier.longValue, tier.shortValue);
  tier.remainingLong = tier.longValue - locked;
  tier.remainingShort = tier.shortValue - locked;
}

void lockWithinFamily(SpbmTierSums& tier, double lockRate) {
  // Long 100 and short 60 at rate 0.5 lock 60, charge 30 and leave 40 long and 0 short.
  const double locked = std::min(tier.longValue, tier.shortValue);
  tier.remainingLong = tier.longValue - locked;
  tier.remainingShort = tier.shortValue - locked;
  tier.familyLockCharge = locked * lockRate;
}

void lockBetweenFamilies(SpbmTierSums& first, SpbmTierSums& second, double rate) {
  double locked = 0;
  // After the family lock one side of each tier is 0, so at most one of the two branches applies
  // to a rule.
  if (first.remainingLong > kValueEpsilon && second.remainingShort > kValueEpsilon) {
    locked = std::min(first.remainingLong, second.remainingShort);
    first.remainingLong -= locked;
    second.remainingShort -= locked;
  }
  if (first.remainingShort > kValueEpsilon && second.remainingLong > kValueEpsilon) {
    locked = std::min(first.remainingShort, second.remainingLong);
    first.remainingShort -= locked;
    second.remainingLong -= locked;
  }
  const double credit = locked * rate;
  first.interFamilyLockCharge += credit;
  second.interFamilyLockCharge += credit;
  settleRemaining(first);
  settleRemaining(second);
}

void settleRemaining(SpbmTierSums& tier) {
  tier.remaining = tier.remainingLong + tier.remainingShort;
}

}  // namespace kvt
