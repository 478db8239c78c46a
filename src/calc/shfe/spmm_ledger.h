// Entering margin and risk into the portfolio sums of one instrument, its family and its
// cluster, and charging the account the change of the cluster's requirement.
#pragma once

#include <cstdint>
#include <optional>

#include "calc/common/event_side.h"
#include "calc/shfe/spmm_sums.h"
#include "model/account.h"
#include "model/instrument.h"

namespace kvt {

/// The rates of the combination-margin parameter the sums are netted with.
struct SpmmLadder;

struct SpmmRates {
  double floorRate;          // of the cluster's margin and frozen margin
  double familyOffsetRate;   // credit of the risk locked inside a family
  double clusterOffsetRate;  // credit of bull risk against bear risk across families
  double closingFactor;      // the family offset rate of speculation, less 1
};

class SpmmLedger {
 public:
  /// The ledger of an instrument under the rates of `hedgeFlag`; none, with an error line,
  /// when a position, the family, the cluster, any level's sums, the parameter of that flag
  /// or of speculation, or the account is missing.
  static std::optional<SpmmLedger> of(KVTInstrumentInternal& instrument, uint8_t hedgeFlag);

  /// Margin and risk of positions on one side (negative to take out).
  void addPosition(Side side, double margin, double risk);
  /// Frozen margin and frozen risk of orders (negative to release): an open order's risk is
  /// frozen risk on the side it opens, a close order's is closing risk of the side it closes.
  void addFrozen(uint8_t direction, uint8_t offset, double frozenMargin, double frozenRisk);

  const SpmmRates& rates() const { return rates_; }

 private:
  SpmmLedger(KVTInstrumentInternal& instrument, KvtShfeSpmmInstrumentSums& own,
             KvtShfeSpmmFamilySums& family, KvtShfeSpmmClusterSums& cluster, KvtAccount& account,
             const SpmmRates& rates)
      : instrument_(instrument),
        own_(own),
        family_(family),
        cluster_(cluster),
        account_(account),
        rates_(rates) {}

  /// Whether a side of this instrument is bull exposure: long futures and calls, short puts.
  bool isBull(Side side) const;
  /// The family's share of the cluster's unlocked risk leaves before the family changes and
  /// comes back, recomputed, with the refresh.
  /// Adds `amount` on every level of one ladder, on the side's own fields.
  void climb(const SpmmLadder& ladder, Side side, double amount);
  void takeFamilyOut();
  void refreshFamily();
  void addClosingRisk(uint8_t direction, double risk);
  void refreshClosingTerms();
  /// The cluster's floor and requirement; the change goes to the account.
  void refreshRequirement();

  KVTInstrumentInternal& instrument_;
  KvtShfeSpmmInstrumentSums& own_;
  KvtShfeSpmmFamilySums& family_;
  KvtShfeSpmmClusterSums& cluster_;
  KvtAccount& account_;
  SpmmRates rates_;
};

}  // namespace kvt
