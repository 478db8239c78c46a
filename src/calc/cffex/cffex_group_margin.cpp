/*
 * Keeps margin sums on the position, the instrument, its product and the product group, and
 * charges the group for its larger side. Each booking first adds the amount to the side sums and
 * then derives the charge from them, so the order of steps matters. The account is given the
 * change of a charge, not the new total. The frozen charge is worked out anew at the end of both
 * bookings, because it is measured against the margin already charged.
 */
#include "calc/cffex/cffex_group_margin.h"

#include <algorithm>

#include "model/account.h"
#include "model/product.h"
#include "model/product_group.h"
#include "model/totals.h"

namespace kvt {
namespace {

Side otherSide(Side side) {
  return side == Side::kLong ? Side::kShort : Side::kLong;
}

double Totals::*marginOf(Side side) {
  return side == Side::kLong ? &Totals::longMargin : &Totals::shortMargin;
}

double Totals::*frozenMarginOf(Side side) {
  return side == Side::kLong ? &Totals::longFrozenMargin : &Totals::shortFrozenMargin;
}

KVTProductGroupInternal* groupOf(const KVTInstrumentInternal& instrument) {
  return instrument.product == nullptr ? nullptr : instrument.product->group;
}

bool takesSingleSide(const KVTInstrumentInternal& instrument) {
  return instrument.singleSideMargin != 0;
}

/// The group's frozen charged margin: how far its larger side grows with the open orders,
/// beyond what the group is charged already. The exchange and the account take the change.
void refreshFrozenCharge(KVTInstrumentInternal& instrument) {
  KVTProductGroupInternal* group = groupOf(instrument);
  if (group == nullptr) return;
  Totals& sums = group->totals;
  // With longs 100 held and 30 frozen, shorts 80 held and 60 frozen, and 100 charged, the larger
  // sum is 140 and the frozen charge 40; if 30 was booked before, 10 goes upwards.
  const double charge =
      std::max(sums.shortMargin + sums.shortFrozenMargin, sums.longMargin + sums.longFrozenMargin) -
      sums.chargedMargin;
  const double change = charge - sums.frozenMargin;
  sums.frozenMargin = charge;
  if (TotalsNode* exchange = group->totalsParent()) exchange->totals.frozenMargin += change;
  if (KvtAccount* account = instrument.account()) account->addFrozenMargin(change);
}

/// The charge of the single-side instruments of the group lies on the group's larger side;
/// the short side carries it on equal sides.
void placeGroupCharge(const KVTProductGroupInternal& group) {
  const bool longCarries = group.totals.longMargin > group.totals.shortMargin;
  group.products.forEach([longCarries](KVTProductInternal* product) {
    product->forEachInstrument([longCarries](KVTInstrumentInternal* member) {
      // Instruments outside the rule keep the charge that bookGroupMargin added to their
      // positions.
      if (!takesSingleSide(*member)) return;
      KVTPositionInternal* carrier = longCarries ? member->longPosition : member->shortPosition;
      KVTPositionInternal* free = longCarries ? member->shortPosition : member->longPosition;
      if (carrier != nullptr) carrier->chargedMargin = carrier->margin;
      if (free != nullptr) free->chargedMargin = 0;
    });
  });
}

}  // namespace

void bookGroupFrozenMargin(KVTInstrumentInternal& instrument, Side side, double amount) {
  if (KVTPositionInternal* position = positionOf(instrument, side)) {
    position->frozenMargin += amount;
  }
  rollUp(&instrument, frozenMarginOf(side), amount);
  // Raising both sides by the same amount makes the larger one grow by exactly that amount, so
  // nothing nets it away.
  if (!takesSingleSide(instrument)) rollUp(&instrument, frozenMarginOf(otherSide(side)), amount);
  refreshFrozenCharge(instrument);
}

void bookGroupMargin(KVTInstrumentInternal& instrument, Side side, double amount) {
  KVTPositionInternal* position = positionOf(instrument, side);
  if (position != nullptr) position->margin += amount;
  rollUp(&instrument, marginOf(side), amount);

  KVTProductGroupInternal* group = groupOf(instrument);
  double charge = 0;
  if (takesSingleSide(instrument)) {
    instrument.totals.chargedMargin =
        std::max(instrument.totals.longMargin, instrument.totals.shortMargin);
    if (KVTProductInternal* product = instrument.product) {
      product->totals.chargedMargin =
          std::max(product->totals.longMargin, product->totals.shortMargin);
    }
    if (group != nullptr) {
      // With longs 100, shorts raised from 80 to 130 and 100 charged so far, only 30 is charged,
      // not the 50 booked.
      charge = std::max(group->totals.shortMargin, group->totals.longMargin) -
               group->totals.chargedMargin;
      // Every member is placed again, since this one amount may have moved the larger side of the
      // whole group.
      placeGroupCharge(*group);
    }
  } else {
    // Outside the rule both sides hold the amount and it is charged at once.
    instrument.totals.chargedMargin += amount;
    if (position != nullptr) position->chargedMargin += amount;
    if (instrument.product != nullptr) instrument.product->totals.chargedMargin += amount;
    rollUp(&instrument, marginOf(otherSide(side)), amount);
    charge = amount;
  }
  // Starts at the group because the instrument and product charges were already set above.
  if (group != nullptr) rollUp<double>(group, &Totals::chargedMargin, charge);
  if (KvtAccount* account = instrument.account()) account->addMargin(charge);
  refreshFrozenCharge(instrument);
}

}  // namespace kvt
