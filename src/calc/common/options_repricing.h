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
/// an options instrument at `price`: a part that holds lots moves them on the short position
/// and remembers the price; a part without lots changes nothing. The totals of the
/// instrument and above keep the booked values.
ShortOptionsRepricing repriceShortOptions(KVTInstrumentInternal& instrument, double price,
                                          bool position, bool frozen);

}  // namespace kvt
