// Margin booking under the single-side rule of SHFE and INE: a product is charged only for
// the larger of its long and short margin, and open orders freeze only what they would add to
// the larger side. Instruments without the single-side flag count fully on both sides.
#pragma once

#include "calc/common/event_side.h"
#include "model/instrument.h"

namespace kvt {

/// Whether the instrument has what the booking writes to: its product and both positions.
bool canBookSingleSide(const KVTInstrumentInternal& instrument);

/// Adds `amount` (negative to release) to the margin of a side: on the position, the
/// instrument and every level up; then moves the product's charged margin to its larger side
/// and hands the change on to product group, exchange and account.
void addSingleSideMargin(KVTInstrumentInternal& instrument, Side side, double amount);

/// Adds `amount` (negative to release) to the frozen margin of a side, then refreshes the
/// product's frozen charged margin and hands its change on.
void addSingleSideFrozenMargin(KVTInstrumentInternal& instrument, Side side, double amount);

}  // namespace kvt
