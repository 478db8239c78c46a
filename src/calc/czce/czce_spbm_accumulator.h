// What SPBM keeps between events. A product family holds value sums and the requirement it
// last booked; each instrument holds its last contribution to every sum, so that a refresh
// adds only the difference to its family. The requirement is built alike from two tiers of
// values, the base values and the add-on values: each is locked within an instrument, within
// the family and between families of a cluster, and what stays unlocked is charged in full.
#pragma once

#include "model/accumulator.h"
#include "model/exchange_code.h"

namespace kvt {

/// One tier of a family's values.
struct SpbmTierSums {
  double longValue = 0;   // the instruments' values of the long side (positions and orders)
  double shortValue = 0;  // of the short side
  double lockedValue = 0;
  double familyLockCharge = 0;       // the family's locked value x its lock rate
  double interFamilyLockCharge = 0;  // from the cluster's hedge rules
  double remainingLong = 0;          // values left unlocked
  double remainingShort = 0;
  double remaining = 0;  // their sum
};

/// The sums of a product family.
struct SpbmFamilySums {
  double bookedRequirement = 0;
  SpbmTierSums base;
  SpbmTierSums addon;
  double singleSideValue = 0;  // instruments under the single-side time range
  double optionsFloor = 0;     // the larger of the put and call floor sums
  double putFloorSum = 0;
  double callFloorSum = 0;
  double netOptionsValue = 0;  // long options value sum - sold options value sum
  double longOptionsValueSum = 0;
  double soldOptionsValueSum = 0;
};

/// An instrument's last contribution to each sum of its family.
struct SpbmInstrumentShares {
  double longPositionValue = 0;
  double buyOrderValue = 0;
  double shortPositionValue = 0;
  double sellOrderValue = 0;
  double lockedValue = 0;
  double singleSideValue = 0;
  double addonLongValue = 0;
  double addonShortValue = 0;
  double addonLockedValue = 0;
  double putFloorValue = 0;
  double callFloorValue = 0;
  double longOptionsValue = 0;
  double soldOptionsValue = 0;
};

/// One per instrument and one per product family, zeroed when made: a family uses `family`,
/// an instrument `shares`.
class KvtCzceSpbmAccumulator : public KvtAccumulator {
 public:
  KvtCzceSpbmAccumulator() : KvtAccumulator(kExchangeCzce) {}

  SpbmFamilySums family;
  SpbmInstrumentShares shares;
};

/// Stores an instrument's new contribution and adds its change to the family's sum.
inline void contribute(double& familySum, double& share, double value) {
  familySum += value - share;
  share = value;
}

/// max(options floor, locked, lock charges and remainders of both tiers) + single-side value
/// - net options value.
double requirementOf(const SpbmFamilySums& family);

/// Books the family's requirement as its new booked one; answers the change.
double refreshRequirement(SpbmFamilySums& family);

/// Locks the smaller of the tier's long and short value within the family at `lockRate`; what
/// stays is the remainder of each side.
void lockWithinFamily(SpbmTierSums& tier, double lockRate);

/// The start of a rule pass: no charge between families, the remainders as after the family
/// lock.
void resetInterFamilyLock(SpbmTierSums& tier);

/// One hedge rule between families `first` and `second` at `rate`: the first's remaining long
/// locks against the second's remaining short, then the first's remaining short against the
/// second's remaining long. Both lockings lower the remainders; only the last one is charged,
/// on both families.
void lockBetweenFamilies(SpbmTierSums& first, SpbmTierSums& second, double rate);

/// remaining = remaining long + remaining short.
void settleRemaining(SpbmTierSums& tier);

}  // namespace kvt
