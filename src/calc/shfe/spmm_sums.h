// The running sums of the SHFE portfolio model, kept on each instrument, product family and
// product cluster. Exposure is bull or bear: the long side of futures and calls and the short
// side of puts are bull, the other sides bear. Positions and live orders enter the same sums:
// orders as frozen margin and frozen risk, closing orders as closing risk.
#pragma once

#include <cstdint>
#include <memory>

#include "model/accumulator.h"

namespace kvt {

/// The sums of one instrument, by the side of its position.
struct KvtShfeSpmmInstrumentSums : KvtAccumulator {
  using KvtAccumulator::KvtAccumulator;

  double margin = 0;
  double longMargin = 0;
  double shortMargin = 0;
  double frozenMargin = 0;
  double longFrozenMargin = 0;
  double shortFrozenMargin = 0;
  double risk = 0;
  double longRisk = 0;
  double shortRisk = 0;
  double buyFrozenRisk = 0;  // of open orders
  double sellFrozenRisk = 0;
  double sellClosingRisk = 0;  // of close orders
  double buyClosingRisk = 0;
  double addOn = 0;
};

/// The sums of one product family, by exposure, and what the family nets of them.
struct KvtShfeSpmmFamilySums : KvtAccumulator {
  using KvtAccumulator::KvtAccumulator;

  double margin = 0;
  double bullMargin = 0;
  double bearMargin = 0;
  double frozenMargin = 0;
  double bullFrozenMargin = 0;
  double bearFrozenMargin = 0;
  double risk = 0;
  double bullRisk = 0;
  double bearRisk = 0;
  double bullFrozenRisk = 0;
  double bearFrozenRisk = 0;
  double lockedRisk = 0;    // what bull and bear positions offset
  double familyCredit = 0;  // the family offset rate of the locked risk
  double frozenLock = 0;    // what open orders add to the locked risk
  double bullClosingRisk = 0;
  double bearClosingRisk = 0;
  double bullClosingTerm = 0;
  double bearClosingTerm = 0;
  double addOn = 0;
};

/// The sums of one product cluster: its families' margins, what they leave unlocked, their
/// credits, and the requirement last charged to the account.
struct KvtShfeSpmmClusterSums : KvtAccumulator {
  using KvtAccumulator::KvtAccumulator;

  double margin = 0;
  double bullMargin = 0;
  double bearMargin = 0;
  double frozenMargin = 0;
  double bullFrozenMargin = 0;
  double bearFrozenMargin = 0;
  double unlockedBullRisk = 0;
  double unlockedBearRisk = 0;
  double familyCredits = 0;
  double frozenLocks = 0;
  double clusterCredit = 0;  // offset between the families' unlocked bull and bear risk
  double bullClosingTerms = 0;
  double bearClosingTerms = 0;
  double floor = 0;
  double requirement = 0;
  double addOn = 0;
};

/// Zeroed sums of one level for an SHFE or INE record (`kind` is the exchange code).
std::unique_ptr<KvtAccumulator> createShfeSpmmSums(uint8_t kind, AccumulatorLevel level);

}  // namespace kvt
