// The volume and money totals that the calculators keep on every level above a position, and
// the one roll-up that books a change on a level and on every level above it.
#pragma once

#include <cstdint>

namespace kvt {

/// Totals of an instrument, a product, a product group or an exchange. Money is booked as
/// deltas; volumes change with wrap-around unsigned arithmetic (a release adds the negated
/// volume). The per-side volumes roll up to every level like the totals of both sides, though
/// the calculators read them on the instrument only; the options parts are kept on the
/// instrument alone.
struct Totals {
  // Money.
  double chargedMargin = 0;  // after netting the sides (single-side rule: the larger side)
  double longMargin = 0;
  double shortMargin = 0;
  double frozenMargin = 0;  // frozen charged margin
  double longFrozenMargin = 0;
  double shortFrozenMargin = 0;
  double commission = 0;
  double frozenCommission = 0;
  double premium = 0;
  double frozenPremium = 0;
  double closeProfit = 0;

  // Volumes.
  uint32_t longPosition = 0;
  uint32_t longFrozenOpen = 0;
  uint32_t longFrozenClose = 0;
  uint32_t shortPosition = 0;
  uint32_t shortFrozenOpen = 0;
  uint32_t shortFrozenClose = 0;
  uint32_t frozenOpen = 0;   // both sides
  uint32_t frozenClose = 0;  // both sides
  uint32_t execFrozen = 0;   // frozen by options exercise orders
  uint32_t callExecFrozen = 0;
  uint32_t putExecFrozen = 0;

  // Options parts of the instrument.
  uint32_t putLong = 0;
  uint32_t putShort = 0;
  uint32_t callLong = 0;
  uint32_t callShort = 0;
  uint32_t putLongFrozenOpen = 0;
  uint32_t putLongFrozenClose = 0;
  uint32_t putShortFrozenOpen = 0;
  uint32_t putShortFrozenClose = 0;
  uint32_t callLongFrozenOpen = 0;
  uint32_t callLongFrozenClose = 0;
  uint32_t callShortFrozenOpen = 0;
  uint32_t callShortFrozenClose = 0;
};

/// A record that keeps totals, linked to the record one level up (instrument -> product ->
/// product group -> exchange). The exchange is the top; the account has adders of its own.
class TotalsNode {
 public:
  Totals totals;

  TotalsNode* totalsParent() const { return totalsParent_; }
  void setTotalsParent(TotalsNode* parent) { totalsParent_ = parent; }

 private:
  TotalsNode* totalsParent_ = nullptr;
};

/// Adds `delta` to a signed volume with the same wrap-around as every other volume: a change
/// that does not fit wraps instead of overflowing.
inline void addWrapping(int32_t& volume, int64_t delta) {
  volume = static_cast<int32_t>(static_cast<uint32_t>(volume) + static_cast<uint32_t>(delta));
}

/// Adds `delta` to one total of `node` and of every level above it; a missing link ends the
/// chain there.
template <class T>
void rollUp(TotalsNode* node, T Totals::*total, T delta) {
  for (; node != nullptr; node = node->totalsParent()) {
    node->totals.*total = static_cast<T>(node->totals.*total + delta);
  }
}

}  // namespace kvt
