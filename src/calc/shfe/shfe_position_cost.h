// The cost every SHFE margin model keeps on the positions (volume times price, no multiple),
// from which the open price and the position profit follow. It is booked whichever margin
// model handles the instrument, and also when none does.
#pragma once

#include <kvt/kvt_records.h>

#include "calc/common/position_value.h"
#include "model/instrument.h"

namespace kvt {

/// Yesterday's holdings of one hedge flag, each side at the record's pre-settlement price.
void bookYesterdayCost(KVTInstrumentInternal& instrument, const KVTPrePosition& record);

}  // namespace kvt
