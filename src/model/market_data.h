// The market data record every instrument embeds.
#pragma once

#include <cstdint>

#include <kvt/kvt_records.h>

namespace kvt {

struct KVTInstrumentInternal;

struct KVTMarketDataInternal : KVTMarketData {
  KVTMarketDataInternal() : KVTMarketData{} {}
  const KVTMarketData* publicPart() const { return this; }

  KVTInstrumentInternal* instrument = nullptr;
  uint32_t index = 0;
  /// Set: a market-data update ends with the user's book-update callback.
  uint8_t subscribed = 0;
};

}  // namespace kvt
