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

bool followsRule(const LargerSideRule& rule, const KVTInstrumentInternal& instrument) {
  return rule.everyInstrument || instrument.singleSideMargin != 0;
}

bool booksNothing(const LargerSideRule& rule, const KVTInstrumentInternal& instrument,
                  const KVTPositionInternal* position) {
  return rule.needsLinks && (position == nullptr || !hasLargerSideLinks(instrument));
}

/// Hands the totals of each level from the instrument up to the netting level, that one left
/// out, to `step`; answers the netting level, or null where a link up is missing.
template <class Step>
TotalsNode* walkToNettingLevel(const LargerSideRule& rule, KVTInstrumentInternal& instrument,
                               Step step) {
  TotalsNode* node = &instrument;
  for (int up = 0; up < static_cast<int>(rule.level) && node != nullptr; ++up) {
    step(node->totals);
    node = node->totalsParent();
  }
  return node;
}

TotalsNode* nettingLevelOf(const LargerSideRule& rule, KVTInstrumentInternal& instrument) {
  return walkToNettingLevel(rule, instrument, [](Totals&) {});
}

/// The larger side's margin of the netting level. An instrument weighs its long side first and
/// the levels above it their short side first, which tells apart only a margin that is no
/// number.
double largerSideOf(const LargerSideRule& rule, const Totals& sums) {
  return rule.level == NettingLevel::kInstrument ? std::max(sums.longMargin, sums.shortMargin)
                                                 : std::max(sums.shortMargin, sums.longMargin);
}

/// The charge of the netting level's instruments under the rule lies on the level's larger
/// side; the short side carries it on equal sides.
void placeCharge(const LargerSideRule& rule, const TotalsNode& netting,
                 KVTInstrumentInternal& instrument) {
  const bool longCarries = netting.totals.longMargin > netting.totals.shortMargin;
  const auto place = [&rule, longCarries](KVTInstrumentInternal* member) {
    if (!followsRule(rule, *member)) return;
    KVTPositionInternal* longs = member->longPosition;
    KVTPositionInternal* shorts = member->shortPosition;
    if (rule.needsLinks && (longs == nullptr || shorts == nullptr)) return;
    if (longs != nullptr) longs->chargedMargin = longCarries ? double{longs->margin} : 0.0;
    if (shorts != nullptr) shorts->chargedMargin = longCarries ? 0.0 : double{shorts->margin};
  };
  switch (rule.level) {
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
void refreshFrozenCharge(const LargerSideRule& rule, TotalsNode* netting,
                         KVTInstrumentInternal& instrument) {
  if (netting == nullptr) return;
  Totals& sums = netting->totals;
  const double frozen =
      std::max(sums.shortMargin + sums.shortFrozenMargin, sums.longMargin + sums.longFrozenMargin) -
      sums.chargedMargin;
  const double change = frozen - sums.frozenMargin;
  sums.frozenMargin = frozen;
  if (rule.chargeGoesUp) rollUp(netting->totalsParent(), &Totals::frozenMargin, change);
  if (KvtAccount* account = instrument.account()) account->addFrozenMargin(change);
}

}  // namespace

bool hasLargerSideLinks(const KVTInstrumentInternal& instrument) {
  return instrument.product != nullptr && instrument.longPosition != nullptr &&
         instrument.shortPosition != nullptr;
}

void addLargerSideMargin(const LargerSideRule& rule, KVTInstrumentInternal& instrument, Side side,
                         double amount) {
  KVTPositionInternal* position = positionOf(instrument, side);
  if (booksNothing(rule, instrument, position)) return;
  const SideTotals sides = totalsOf(side);
  if (position != nullptr) position->margin += amount;
  rollUp(&instrument, sides.margin, amount);

  TotalsNode* netting = nullptr;
  double charge = amount;
  if (followsRule(rule, instrument)) {
    // The levels below the netting one are charged for their own larger side.
    netting = walkToNettingLevel(rule, instrument, [](Totals& sums) {
      sums.chargedMargin = std::max(sums.longMargin, sums.shortMargin);
    });
    charge = 0;
    if (netting != nullptr) {
      const double larger = largerSideOf(rule, netting->totals);
      charge = larger - netting->totals.chargedMargin;
      placeCharge(rule, *netting, instrument);
      if (!rule.chargeGoesUp) netting->totals.chargedMargin = larger;
    }
  } else {
    // Both sides count in full and the amount is charged at once: the other side's totals
    // grow too, the other position not.
    netting = walkToNettingLevel(rule, instrument,
                                 [amount](Totals& sums) { sums.chargedMargin += amount; });
    if (position != nullptr) position->chargedMargin += amount;
    rollUp(&instrument, sides.otherMargin, amount);
  }
  if (rule.chargeGoesUp) rollUp(netting, &Totals::chargedMargin, charge);
  if (KvtAccount* account = instrument.account()) account->addMargin(charge);
  refreshFrozenCharge(rule, netting, instrument);
}

void addLargerSideFrozenMargin(const LargerSideRule& rule, KVTInstrumentInternal& instrument,
                               Side side, double amount) {
  KVTPositionInternal* position = positionOf(instrument, side);
  if (booksNothing(rule, instrument, position)) return;
  const SideTotals sides = totalsOf(side);
  if (position != nullptr) position->frozenMargin += amount;
  rollUp(&instrument, sides.frozenMargin, amount);
  if (!followsRule(rule, instrument)) rollUp(&instrument, sides.otherFrozenMargin, amount);
  refreshFrozenCharge(rule, nettingLevelOf(rule, instrument), instrument);
}

}  // namespace kvt
