/*
 * Margin and frozen margin changes are booked on the position and rolled up through the totals,
 * and the charges are then derived again from the instrument's own long and short totals. The
 * account receives only differences, so the instrument's stored charged and frozen margin must
 * stay equal to what was last derived. A change of margin also refreshes the frozen amount,
 * because that is measured against the charge.
 */
#include "calc/czce/czce_single_side_booking.h"

#include <algorithm>

#include "model/account.h"
#include "model/position.h"
#include "model/totals.h"

namespace kvt {
namespace {

double Totals::*marginOf(Side side) {
  return side == Side::kLong ? &Totals::longMargin : &Totals::shortMargin;
}
double Totals::*frozenMarginOf(Side side) {
  return side == Side::kLong ? &Totals::longFrozenMargin : &Totals::shortFrozenMargin;
}

/// The larger side of margin plus frozen margin, beyond the charge, is what the open orders
/// hold back. The instrument keeps it; only the account sees its change.
void refreshFrozenCharged(KVTInstrumentInternal& instrument) {
  Totals& own = instrument.totals;
  // With long margin 100, short margin 60, a charge of 100 and 70 frozen on the short side, this
  // is max(130, 100) - 100 = 30.
  const double frozen =
      std::max(own.shortMargin + own.shortFrozenMargin, own.longMargin + own.longFrozenMargin) -
      own.chargedMargin;
  const double change = frozen - own.frozenMargin;
  own.frozenMargin = frozen;
  if (KvtAccount* account = instrument.account()) account->addFrozenMargin(change);
}

}  // namespace

bool canBookPerInstrument(const KVTInstrumentInternal& instrument) {
  return instrument.product != nullptr && instrument.longPosition != nullptr &&
         instrument.shortPosition != nullptr;
}

void addInstrumentMargin(KVTInstrumentInternal& instrument, Side side, double amount) {
  KVTPositionInternal* position = positionOf(instrument, side);
  // Checked before the first write, so a refused booking leaves no level partly changed.
  if (position == nullptr || !canBookPerInstrument(instrument)) return;
  position->margin += amount;
  rollUp(&instrument, marginOf(side), amount);

  Totals& own = instrument.totals;
  // Long 100 and short 60 charge 100; adding 70 to the short side makes the charge 130, and the
  // account gets 30.
  const double charged = std::max(own.longMargin, own.shortMargin);
  const double change = charged - own.chargedMargin;
  own.chargedMargin = charged;
  KVTPositionInternal& longs = *instrument.longPosition;
  KVTPositionInternal& shorts = *instrument.shortPosition;
  const bool longLarger = own.longMargin > own.shortMargin;
  longs.chargedMargin = longLarger ? double{longs.margin} : 0.0;
  shorts.chargedMargin = longLarger ? 0.0 : double{shorts.margin};
  if (KvtAccount* account = instrument.account()) account->addMargin(change);
  // Must follow the new charge, which the refresh subtracts.
  refreshFrozenCharged(instrument);
}

void addInstrumentFrozenMargin(KVTInstrumentInternal& instrument, Side side, double amount) {
  KVTPositionInternal* position = positionOf(instrument, side);
  if (position == nullptr || !canBookPerInstrument(instrument)) return;
  position->frozenMargin += amount;
  rollUp(&instrument, frozenMarginOf(side), amount);
  refreshFrozenCharged(instrument);
}

}  // namespace kvt
