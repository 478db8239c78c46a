// Commission of a trade charged by the volume opened today: an open pays the open rates, a
// close pays close-today rates for as much as the closed position opened today and close
// rates for the rest, whatever its offset says.
#pragma once

#include <kvt/kvt_records.h>

#include "model/instrument.h"
#include "model/trade.h"

namespace kvt {

/// Charges `trade` at the rates of `ratio`: sets its commission and books it on the
/// instrument, every level above and the account. A close consumes the today volume of the
/// position it closes (the long one for a sell, the short one for any other direction).
void chargeTodayFirstCommission(KVTTradeInternal& trade, KVTInstrumentInternal& instrument,
                                const KVTCommissionRatio& ratio);

}  // namespace kvt
