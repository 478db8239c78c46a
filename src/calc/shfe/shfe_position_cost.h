// The cost every SHFE margin model keeps on the positions (volume times price, no multiple),
// from which the open price and the position profit follow. It is booked whichever margin
// model handles the instrument, and also when none does.
#pragma once

#include <kvt/kvt_records.h>

#include "model/instrument.h"
#include "model/trade.h"

namespace kvt {

/// An opening trade adds its volume at its price to the side it opens; a closing trade takes
/// its closed shares at their open prices off the side it closes.
void bookTradeCost(KVTInstrumentInternal& instrument, const KVTTradeInternal& trade);

/// Yesterday's holdings of one hedge flag, each side at the record's pre-settlement price.
void bookYesterdayCost(KVTInstrumentInternal& instrument, const KVTPrePosition& record);

}  // namespace kvt
