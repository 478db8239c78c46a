// Margin booking under CZCE's single-side rule: each instrument is charged only for the larger
// of its own long and short margin, and its open orders freeze only what they would add to
// that larger side. There is no netting across a product, and every instrument follows the
// rule whatever its single-side flag says.
#pragma once

#include "calc/common/event_side.h"
#include "model/instrument.h"

namespace kvt {

/// Whether the instrument has what the booking writes to: its product and both positions.
bool canBookPerInstrument(const KVTInstrumentInternal& instrument);

/// Adds `amount` (negative to release) to the margin of a side on the position, the instrument
/// and every level up; the instrument's charge moves to its larger side (the short side on
/// equal sides) and its change goes to the account.
void addInstrumentMargin(KVTInstrumentInternal& instrument, Side side, double amount);

/// Adds `amount` (negative to release) to the frozen margin of a side, then refreshes what the
/// instrument's open orders hold back beyond its charge and hands the change to the account.
void addInstrumentFrozenMargin(KVTInstrumentInternal& instrument, Side side, double amount);

}  // namespace kvt
