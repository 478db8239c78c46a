#include "calc/common/larger_side_booking.h"

#include <algorithm>

#include "model/account.h"
#include "model/position.h"
#include "model/product.h"
#include "model/product_group.h"
#include "model/totals.h"

namespace kvt {
namespace {

/// The totals of one side and of the other.
struct SideTotals {
  double Totals::*margin;
  double Totals::*frozenMargin;
  double Totals::*otherMargin;
  double Totals::*otherFrozenMargin;
};

SideTotals totalsOf(Side side) {
  if (side == Side::kLong) {
    return {&Totals::longMargin, &Totals::longFrozenMargin, &Totals::shortMargin,
            &Totals::shortFrozenMargin};
  }
  return {&Totals::shortMargin, &Totals::shortFrozenMargin, &Totals::longMargin,
          &Totals::longFrozenMargin};
}

// Each exchange's row is a constant of its own instance, so that no step asks it at run time.

template <const LargerSideRule& kRule>
bool followsRule(const KVTInstrumentInternal& instrument) {
  return kRule.everyInstrument || instrument.singleSideMargin != 0;
}

template <const LargerSideRule& kRule>
bool booksNothing(const KVTInstrumentInternal& instrument, const KVTPositionInternal* position) {
  return kRule.needsLinks && (position == nullptr || !hasLargerSideLinks(instrument));
}

/// Hands the totals of each level from the instrument up to the netting level, that one left
/// out, to `step`; answers the netting level, or null where a link up is missing.
template <const LargerSideRule& kRule, class Step>
TotalsNode* walkToNettingLevel(KVTInstrumentInternal& instrument, Step step) {
  TotalsNode* node = &instrument;
  for (int up = 0; up < static_cast<int>(kRule.level) && node != nullptr; ++up) {
    step(node->totals);
    node = node->totalsParent();
  }
  return node;
}

template <const LargerSideRule& kRule>
TotalsNode* nettingLevelOf(KVTInstrumentInternal& instrument) {
  return walkToNettingLevel<kRule>(instrument, [](Totals&) {});
}

/// The larger side's margin of the netting level. An instrument weighs its long side first and
/// the levels above it their short side first, which tells apart only a margin that is no
/// number.
template <const LargerSideRule& kRule>
double largerSideOf(const Totals& sums) {
  return kRule.level == NettingLevel::kInstrument ? std::max(sums.longMargin, sums.shortMargin)
                                                  : std::max(sums.shortMargin, sums.longMargin);
}

/// The charge of the netting level's instruments under the rule lies on the level's larger
/// side; the short side carries it on equal sides.
template <const LargerSideRule& kRule>
void placeCharge(const TotalsNode& netting, KVTInstrumentInternal& instrument) {
  const bool longCarries = netting.totals.longMargin > netting.totals.shortMargin;
  const auto place = [longCarries](KVTInstrumentInternal* member) {
    if (!followsRule<kRule>(*member)) return;
    KVTPositionInternal* longs = member->longPosition;
    KVTPositionInternal* shorts = member->shortPosition;
    if (kRule.needsLinks && (longs == nullptr || shorts == nullptr)) return;
    if (longs != nullptr) longs->chargedMargin = longCarries ? double{longs->margin} : 0.0;
    if (shorts != nullptr) shorts->chargedMargin = longCarries ? 0.0 : double{shorts->margin};
  };
  switch (kRule.level) {
    case NettingLevel::kInstrument:
      place(&instrument);
      break;
    case NettingLevel::kProduct:
      instrument.product->forEachInstrument(place);
      break;
    case NettingLevel::kProductGroup:
      instrument.product->group->products.forEach(
          [&place](KVTProductInternal* product) { product->forEachInstrument(place); });
      break;
  }
}

/// The larger side of margin plus frozen margin, beyond the charge, is what the open orders
/// hold back at the netting level.
template <const LargerSideRule& kRule>
void refreshFrozenCharge(TotalsNode* netting, KVTInstrumentInternal& instrument) {
  if (netting == nullptr) return;
  Totals& sums = netting->totals;
  const double frozen =
      std::max(sums.shortMargin + sums.shortFrozenMargin, sums.longMargin + sums.longFrozenMargin) -
      sums.chargedMargin;
  const double change = frozen - sums.frozenMargin;
  sums.frozenMargin = frozen;
  if (kRule.chargeGoesUp) rollUp(netting->totalsParent(), &Totals::frozenMargin, change);
  if (KvtAccount* account = instrument.account()) account->addFrozenMargin(change);
}

}  // namespace

template <const LargerSideRule& kRule>
void addLargerSideMargin(KVTInstrumentInternal& instrument, Side side, double amount) {
  KVTPositionInternal* position = positionOf(instrument, side);
  if (booksNothing<kRule>(instrument, position)) return;
  const SideTotals sides = totalsOf(side);
  if (position != nullptr) position->margin += amount;
  rollUp(&instrument, sides.margin, amount);

  TotalsNode* netting = nullptr;
  double charge = amount;
  if (followsRule<kRule>(instrument)) {
    // The levels below the netting one are charged for their own larger side.
    netting = walkToNettingLevel<kRule>(instrument, [](Totals& sums) {
      sums.chargedMargin = std::max(sums.longMargin, sums.shortMargin);
    });
    charge = 0;
    if (netting != nullptr) {
      const double larger = largerSideOf<kRule>(netting->totals);
      charge = larger - netting->totals.chargedMargin;
      placeCharge<kRule>(*netting, instrument);
      if (!kRule.chargeGoesUp) netting->totals.chargedMargin = larger;
    }
  } else {
    // Both sides count in full and the amount is charged at once: the other side's totals
    // grow too, the other position not.
    netting = walkToNettingLevel<kRule>(instrument,
                                        [amount](Totals& sums) { sums.chargedMargin += amount; });
    if (position != nullptr) position->chargedMargin += amount;
    rollUp(&instrument, sides.otherMargin, amount);
  }
  if (kRule.chargeGoesUp) rollUp(netting, &Totals::chargedMargin, charge);
  if (KvtAccount* account = instrument.account()) account->addMargin(charge);
  refreshFrozenCharge<kRule>(netting, instrument);
}

template <const LargerSideRule& kRule>
void addLargerSideFrozenMargin(KVTInstrumentInternal& instrument, Side side, double amount) {
  KVTPositionInternal* position = positionOf(instrument, side);
  if (booksNothing<kRule>(instrument, position)) return;
  const SideTotals sides = totalsOf(side);
  if (position != nullptr) position->frozenMargin += amount;
  rollUp(&instrument, sides.frozenMargin, amount);
  if (!followsRule<kRule>(instrument)) rollUp(&instrument, sides.otherFrozenMargin, amount);
  refreshFrozenCharge<kRule>(nettingLevelOf<kRule>(instrument), instrument);
}

template void addLargerSideMargin<kLargerSideByProduct>(KVTInstrumentInternal&, Side, double);
template void addLargerSideMargin<kLargerSideByInstrument>(KVTInstrumentInternal&, Side, double);
template void addLargerSideMargin<kLargerSideByGroup>(KVTInstrumentInternal&, Side, double);
template void addLargerSideFrozenMargin<kLargerSideByProduct>(KVTInstrumentInternal&, Side, double);
template void addLargerSideFrozenMargin<kLargerSideByInstrument>(KVTInstrumentInternal&, Side,
                                                                 double);
template void addLargerSideFrozenMargin<kLargerSideByGroup>(KVTInstrumentInternal&, Side, double);

}  // namespace kvt
