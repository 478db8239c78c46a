// The record of a user's book update, as KVTApi::updateBook hands it to the storage.
#pragma once

#include <cstddef>
#include <cstdint>

#include <kvt/kvt_records.h>

namespace kvt {

/// 48 bytes, in natural alignment. The instrument is the mirror's own public record, valid
/// until the storage reset.
struct KvtBookUpdate {
  const KVTInstrument* instrument;
  double lastPrice;
  double bidPrice;
  int32_t bidVolume;
  uint8_t unused0[4];
  double askPrice;
  int32_t askVolume;
  uint8_t unused1[4];
};
static_assert(sizeof(KvtBookUpdate) == 48 && offsetof(KvtBookUpdate, lastPrice) == 8 &&
              offsetof(KvtBookUpdate, bidVolume) == 24 && offsetof(KvtBookUpdate, askPrice) == 32 &&
              offsetof(KvtBookUpdate, askVolume) == 40);

}  // namespace kvt
