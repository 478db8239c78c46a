// Re-pricing of short options at the market: the short position's margin and its open-frozen
// margin move from the prices they were last valued at to the larger of the market price and
// the pre-settlement price. Models book what moved on the account each in their own way.
#pragma once

#include "model/instrument.h"

namespace kvt {

/// What one re-pricing moved.
struct ShortOptionsRepricing {
  double positionMargin = 0;  // the short position's margin (and charged margin)
  double frozenMargin = 0;    // the frozen margin of its open orders
};

/// Re-prices the short position (when `position`) and its open-frozen lots (when `frozen`) of
/// an options instrument at `price`: a part that holds lots answers what they move and
/// remembers the price; a part without lots moves nothing. Nothing is booked.
ShortOptionsRepricing repriceShortOptions(KVTInstrumentInternal& instrument, double price,
                                          bool position, bool frozen);

/// Books a re-pricing on the short position and the account alone: the totals of the
/// instrument and above keep the booked values.
void bookOnShortPosition(KVTInstrumentInternal& instrument, const ShortOptionsRepricing& moved);

}  // namespace kvt
