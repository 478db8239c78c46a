#include "calc/shfe/shfe_single_side_booking.h"

#include <algorithm>

#include "model/account.h"
#include "model/product.h"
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

bool isSingleSide(const KVTInstrumentInternal& instrument) {
  return instrument.singleSideMargin != 0;
}

/// The larger side of margin plus frozen margin, beyond what is charged already, is what the
/// open orders hold back; its change goes up to the group, the exchange and the account.
void refreshFrozenCharged(KVTInstrumentInternal& instrument) {
  Totals& product = instrument.product->totals;
  const double frozen = std::max(product.shortMargin + product.shortFrozenMargin,
                                 product.longMargin + product.longFrozenMargin) -
                        product.chargedMargin;
  const double change = frozen - product.frozenMargin;
  product.frozenMargin = frozen;
  rollUp(instrument.product->totalsParent(), &Totals::frozenMargin, change);
  if (KvtAccount* account = instrument.account()) account->addFrozenMargin(change);
}

/// The larger side of the product carries the charged amounts of its single-side instruments;
/// on equal sides the short side does.
void moveChargedToLargerSide(const KVTProductInternal& product) {
  const bool longLarger = product.totals.longMargin > product.totals.shortMargin;
  product.forEachInstrument([longLarger](KVTInstrumentInternal* member) {
    if (member == nullptr || !isSingleSide(*member)) return;
    KVTPositionInternal* longs = member->longPosition;
    KVTPositionInternal* shorts = member->shortPosition;
    if (longs == nullptr || shorts == nullptr) return;
    longs->chargedMargin = longLarger ? double{longs->margin} : 0.0;
    shorts->chargedMargin = longLarger ? 0.0 : double{shorts->margin};
  });
}

}  // namespace

bool canBookSingleSide(const KVTInstrumentInternal& instrument) {
  return instrument.product != nullptr && instrument.longPosition != nullptr &&
         instrument.shortPosition != nullptr;
}

void addSingleSideMargin(KVTInstrumentInternal& instrument, Side side, double amount) {
  KVTPositionInternal* position = positionOf(instrument, side);
  if (position == nullptr || !canBookSingleSide(instrument)) return;
  const SideTotals sides = totalsOf(side);
  position->margin += amount;
  rollUp(&instrument, sides.margin, amount);

  KVTProductInternal& product = *instrument.product;
  double charged = amount;
  if (isSingleSide(instrument)) {
    instrument.totals.chargedMargin =
        std::max(instrument.totals.longMargin, instrument.totals.shortMargin);
    charged = std::max(product.totals.shortMargin, product.totals.longMargin) -
              product.totals.chargedMargin;
    moveChargedToLargerSide(product);
  } else {
    // Both sides count in full: the product's other side grows too, the other position not.
    instrument.totals.chargedMargin += amount;
    position->chargedMargin += amount;
    rollUp(&instrument, sides.otherMargin, amount);
  }
  rollUp(static_cast<TotalsNode*>(&product), &Totals::chargedMargin, charged);
  if (KvtAccount* account = instrument.account()) account->addMargin(charged);
  refreshFrozenCharged(instrument);
}

void addSingleSideFrozenMargin(KVTInstrumentInternal& instrument, Side side, double amount) {
  KVTPositionInternal* position = positionOf(instrument, side);
  if (position == nullptr || !canBookSingleSide(instrument)) return;
  const SideTotals sides = totalsOf(side);
  position->frozenMargin += amount;
  rollUp(&instrument, sides.frozenMargin, amount);
  if (!isSingleSide(instrument)) rollUp(&instrument, sides.otherFrozenMargin, amount);
  refreshFrozenCharged(instrument);
}

}  // namespace kvt
