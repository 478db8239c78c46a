// Which instruments' market-data changes the program hears about.
#pragma once

#include <kvt/kvt_records.h>

#include <cstdint>

namespace kvt {

class TradeStorage;

/// Sets the subscribed flag of one instrument's market data.
void setInstrumentSubscribed(const KVTInstrument& instrument, bool subscribed);
/// Sets it for every instrument of the mirror: false when the storage is not a mirror.
bool setAllSubscribed(TradeStorage& storage, bool subscribed);

}  // namespace kvt
