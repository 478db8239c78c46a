/*
 * Keeps the running sums behind the portfolio margin and charges the account when they change.
 * SpmmLedger::of gathers the sums, rates and account for one instrument and refuses if a link is
 * missing, so the other methods use them unchecked. A change then follows one path: the family's
 * part is taken out of the cluster's unlocked risk, the new amounts are added level by level, the
 * family's offsets are worked out again and put back, and the requirement is compared with the
 * last one. Most cluster sums move by differences, so a skipped step would distort later bookings
 * too.
 */
#include "calc/shfe/spmm_ledger.h"

#include <algorithm>

#include "foundation/log.h"
#include "model/position.h"
#include "model/product.h"
#include "model/product_cluster.h"
#include "model/product_family.h"

namespace kvt {

/// Where one amount is kept on every level, margin or frozen margin: the position, the
/// instrument's total and sides, the instrument's sums and sides, and the family's and the
/// cluster's total and bull and bear parts.
struct SpmmLadder {
  bool frozen;
  double Totals::*instrument;
  double Totals::*instrumentLong;
  double Totals::*instrumentShort;
  double KvtShfeSpmmInstrumentSums::*own;
  double KvtShfeSpmmInstrumentSums::*ownLong;
  double KvtShfeSpmmInstrumentSums::*ownShort;
  double KvtShfeSpmmFamilySums::*family;
  double KvtShfeSpmmFamilySums::*familyBull;
  double KvtShfeSpmmFamilySums::*familyBear;
  double KvtShfeSpmmClusterSums::*cluster;
  double KvtShfeSpmmClusterSums::*clusterBull;
  double KvtShfeSpmmClusterSums::*clusterBear;
};

namespace {

// Filled by position: neighbouring pointers share a type, so two swapped lines would still compile
// and book to the wrong sum.
constexpr SpmmLadder kMarginLadder{false,
                                   &Totals::chargedMargin,
                                   &Totals::longMargin,
                                   &Totals::shortMargin,
                                   &KvtShfeSpmmInstrumentSums::margin,
                                   &KvtShfeSpmmInstrumentSums::longMargin,
                                   &KvtShfeSpmmInstrumentSums::shortMargin,
                                   &KvtShfeSpmmFamilySums::margin,
                                   &KvtShfeSpmmFamilySums::bullMargin,
                                   &KvtShfeSpmmFamilySums::bearMargin,
                                   &KvtShfeSpmmClusterSums::margin,
                                   &KvtShfeSpmmClusterSums::bullMargin,
                                   &KvtShfeSpmmClusterSums::bearMargin};

constexpr SpmmLadder kFrozenLadder{true,
                                   &Totals::frozenMargin,
                                   &Totals::longFrozenMargin,
                                   &Totals::shortFrozenMargin,
                                   &KvtShfeSpmmInstrumentSums::frozenMargin,
                                   &KvtShfeSpmmInstrumentSums::longFrozenMargin,
                                   &KvtShfeSpmmInstrumentSums::shortFrozenMargin,
                                   &KvtShfeSpmmFamilySums::frozenMargin,
                                   &KvtShfeSpmmFamilySums::bullFrozenMargin,
                                   &KvtShfeSpmmFamilySums::bearFrozenMargin,
                                   &KvtShfeSpmmClusterSums::frozenMargin,
                                   &KvtShfeSpmmClusterSums::bullFrozenMargin,
                                   &KvtShfeSpmmClusterSums::bearFrozenMargin};

/// The closing terms always net with the speculation parameter's family offset rate.
constexpr uint8_t kClosingTermHedgeFlag = 1;

// These index KvtCombMarginParam::parameters, so their order matters; kOptionsRiskRate is not read
// here but keeps the other slots in place.
enum RateSlot { kOptionsRiskRate, kFloorRate, kFamilyOffsetRate, kClusterOffsetRate };

/// A parameter counts once the trading system has sent it for that flag.
const KvtCombMarginParam* paramOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag) {
  if (hedgeFlag >= kHedgeIndexCount) return nullptr;
  const KvtCombMarginParam& param = instrument.combMarginParams[hedgeFlag];
  return param.ruleFlag != 0 ? &param : nullptr;
}

// Gives null when the slot is empty or holds an object of another type, which SpmmLedger::of then
// reports as missing sums.
template <class Sums>
Sums* sumsOf(const AccumulatorSlot& slot) {
  return dynamic_cast<Sums*>(slot.object.get());
}

bool missing(const KVTInstrumentInternal& instrument, const char* what) {
  KVT_LOG_ERROR("[spmm] margin not booked, instrument %s has no %s.", instrument.instrumentID,
                what);
  return true;
}

/// The unlocked risk a family leaves on one exposure for its cluster to net.
double unlockedOf(double risk, double frozenRisk, const KvtShfeSpmmFamilySums& family) {
  // With risk 100 on one exposure, 60 on the other and nothing frozen, 60 is locked; the first
  // exposure leaves 40 and the other 0.
  return risk + frozenRisk - family.lockedRisk - family.frozenLock;
}

/// What closing orders of one exposure would leave uncovered by the family's net position.
double closingTermOf(double factor, double closingRisk, double risk, double opposite) {
  // With factor 0.2, closing risk 100, risk 150 and opposite risk 90, the net position covers 60
  // and the term is 0.2 * 40 = 8. A closing risk within the net position gives 0.
  return factor * std::max(closingRisk - std::max(risk - opposite, 0.0), 0.0);
}

}  // namespace

std::optional<SpmmLedger> SpmmLedger::of(KVTInstrumentInternal& instrument, uint8_t hedgeFlag) {
  if (instrument.longPosition == nullptr || instrument.shortPosition == nullptr) {
    missing(instrument, "position");
    return std::nullopt;
  }
  auto* own = sumsOf<KvtShfeSpmmInstrumentSums>(instrument.accumulator);
  KvtProductFamily* family = instrument.product == nullptr ? nullptr : instrument.product->family;
  KvtProductCluster* cluster = family == nullptr ? nullptr : family->cluster;
  auto* familySums =
      family == nullptr ? nullptr : sumsOf<KvtShfeSpmmFamilySums>(family->accumulator);
  auto* clusterSums =
      cluster == nullptr ? nullptr : sumsOf<KvtShfeSpmmClusterSums>(cluster->accumulator);
  const KvtCombMarginParam* param = paramOf(instrument, hedgeFlag);
  const KvtCombMarginParam* closing = paramOf(instrument, kClosingTermHedgeFlag);
  KvtAccount* account = instrument.account();
  if ((family == nullptr && missing(instrument, "product family")) ||
      (cluster == nullptr && missing(instrument, "product cluster")) ||
      (own == nullptr && missing(instrument, "portfolio sums")) ||
      (familySums == nullptr && missing(instrument, "portfolio sums of its family")) ||
      (clusterSums == nullptr && missing(instrument, "portfolio sums of its cluster")) ||
      (param == nullptr && missing(instrument, "combination-margin parameter of the hedge flag")) ||
      (closing == nullptr && missing(instrument, "combination-margin parameter of speculation")) ||
      (account == nullptr && missing(instrument, "account"))) {
    return std::nullopt;
  }
  // The closing factor is the part of the family offset rate above 1: a rate of 1.2 gives 0.2.
  const SpmmRates rates{param->parameters[kFloorRate], param->parameters[kFamilyOffsetRate],
                        param->parameters[kClusterOffsetRate],
                        closing->parameters[kFamilyOffsetRate] - 1};
  return SpmmLedger(instrument, *own, *familySums, *clusterSums, *account, rates);
}

// A short put gains when prices rise, so it counts as bull and a long put as bear; for anything
// but a put, long is bull. Callers turn Side::kNone away first, as it would come back as bear.
bool SpmmLedger::isBull(Side side) const {
  const bool put = instrument_.optionsType == KVT_OPTIONS_TYPE_PUT;
  return put ? side == Side::kShort : side == Side::kLong;
}

// Has to run before any risk or lock of the family changes, because it subtracts what those fields
// give now; refreshFamily adds the new values. If a family's unlocked bull risk goes from 40 to
// 90, the cluster sum loses 40 and gains 90 without a visit to the other families.
void SpmmLedger::takeFamilyOut() {
  cluster_.unlockedBullRisk -= unlockedOf(family_.bullRisk, family_.bullFrozenRisk, family_);
  cluster_.unlockedBearRisk -= unlockedOf(family_.bearRisk, family_.bearFrozenRisk, family_);
}

void SpmmLedger::refreshFamily() {
  family_.lockedRisk = std::min(family_.bullRisk, family_.bearRisk);
  const double credit = rates_.familyOffsetRate * family_.lockedRisk;
  cluster_.familyCredits += credit - family_.familyCredit;
  family_.familyCredit = credit;
  // Open orders lock what they would add to the smaller side.
  const double lock = std::min(family_.bullRisk + family_.bullFrozenRisk,
                               family_.bearRisk + family_.bearFrozenRisk) -
                      family_.lockedRisk;
  // Bull risk 100 and bear risk 60 with 30 more frozen on the bear side give min(100, 90) - 60 =
  // 30 to lock.
  cluster_.frozenLocks += lock - family_.frozenLock;
  family_.frozenLock = lock;
  cluster_.unlockedBullRisk += unlockedOf(family_.bullRisk, family_.bullFrozenRisk, family_);
  cluster_.unlockedBearRisk += unlockedOf(family_.bearRisk, family_.bearFrozenRisk, family_);
  // Set afresh, not by difference: the smaller side is taken over the whole cluster, so this
  // family's unlocked risk must be back in the sums first.
  cluster_.clusterCredit =
      rates_.clusterOffsetRate * std::min(cluster_.unlockedBullRisk, cluster_.unlockedBearRisk);
}

// The instrument counts by direction, the family by the exposure being closed: a buy that closes a
// short call goes to the bear side, one that closes a short put to the bull side.
void SpmmLedger::addClosingRisk(uint8_t direction, double risk) {
  if (isBuy(direction)) own_.buyClosingRisk += risk;
  if (isSell(direction)) own_.sellClosingRisk += risk;
  const Side closed = closedSide(direction);
  if (closed == Side::kNone) return;
  (isBull(closed) ? family_.bullClosingRisk : family_.bearClosingRisk) += risk;
}

void SpmmLedger::refreshClosingTerms() {
  const double bull = closingTermOf(rates_.closingFactor, family_.bullClosingRisk, family_.bullRisk,
                                    family_.bearRisk);
  cluster_.bullClosingTerms += bull - family_.bullClosingTerm;
  family_.bullClosingTerm = bull;
  const double bear = closingTermOf(rates_.closingFactor, family_.bearClosingRisk, family_.bearRisk,
                                    family_.bullRisk);
  cluster_.bearClosingTerms += bear - family_.bearClosingTerm;
  family_.bearClosingTerm = bear;
}

// With 1000 of margin and frozen margin, a floor rate of 0.3 and 650 of credits and locks, the
// floor is 300 and the netted amount 350. Closing terms of 40 and 25 and an add-on of 10 make the
// requirement 350 + 40 + 10 = 400; if it was 380 before, the account gets 20 times its ratio. A
// falling requirement releases margin in the same way.
void SpmmLedger::refreshRequirement() {
  cluster_.floor = rates_.floorRate * (cluster_.margin + cluster_.frozenMargin);
  const double netted = cluster_.margin + cluster_.frozenMargin - cluster_.familyCredits -
                        cluster_.frozenLocks - cluster_.clusterCredit;
  const double requirement = std::max(cluster_.floor, netted) +
                             std::max(cluster_.bullClosingTerms, cluster_.bearClosingTerms) +
                             cluster_.addOn;
  const double change = requirement - cluster_.requirement;
  cluster_.requirement = requirement;
  account_.addMargin(change * account_.portfolioMarginRatio);
}

// The instrument splits by long and short, family and cluster by bull and bear: 100 on a short put
// lands in the instrument's short sum and the family's bull sum.
void SpmmLedger::climb(const SpmmLadder& ladder, Side side, double amount) {
  const bool longSide = side == Side::kLong;
  const bool bull = isBull(side);
  KVTPositionInternal* position = positionOf(instrument_, side);
  (ladder.frozen ? position->frozenMargin : position->margin) += amount;
  Totals& totals = instrument_.totals;
  totals.*ladder.instrument += amount;
  totals.*(longSide ? ladder.instrumentLong : ladder.instrumentShort) += amount;
  own_.*ladder.own += amount;
  own_.*(longSide ? ladder.ownLong : ladder.ownShort) += amount;
  family_.*ladder.family += amount;
  cluster_.*ladder.cluster += amount;
  family_.*(bull ? ladder.familyBull : ladder.familyBear) += amount;
  cluster_.*(bull ? ladder.clusterBull : ladder.clusterBear) += amount;
}

void SpmmLedger::addPosition(Side side, double margin, double risk) {
  if (side == Side::kNone) return;
  const bool longSide = side == Side::kLong;
  const bool bull = isBull(side);
  takeFamilyOut();

  climb(kMarginLadder, side, margin);
  own_.risk += risk;
  (longSide ? own_.longRisk : own_.shortRisk) += risk;
  family_.risk += risk;
  (bull ? family_.bullRisk : family_.bearRisk) += risk;

  refreshFamily();
  refreshClosingTerms();
  refreshRequirement();
}

void SpmmLedger::addFrozen(uint8_t direction, uint8_t offset, double frozenMargin,
                           double frozenRisk) {
  const Side side = sideOf(direction, offset);
  if (side == Side::kNone) return;
  const bool bull = isBull(side);
  takeFamilyOut();

  climb(kFrozenLadder, side, frozenMargin);
  if (isOpen(offset)) {
    (isBuy(direction) ? own_.buyFrozenRisk : own_.sellFrozenRisk) += frozenRisk;
    (bull ? family_.bullFrozenRisk : family_.bearFrozenRisk) += frozenRisk;
  } else {
    // Closing risk stays out of the frozen risk and so out of the family's locks. The closing
    // terms do not read frozen risk, which is why an opening order skips this refresh.
    addClosingRisk(direction, frozenRisk);
    refreshClosingTerms();
  }

  refreshFamily();
  refreshRequirement();
}

}  // namespace kvt
