// One combined pair of leg position details.
#pragma once

#include <cstdint>

#include <kvt/kvt_records.h>

namespace kvt {

struct KVTCombPositionInternal;
struct KVTPositionDetailInternal;

/// Owned by its comb position; linked from both leg details and both leg positions. Emptied
/// details keep their address until the reset.
struct KVTCombPositionDetailInternal : KVTCombPositionDetail {
  /// Takes the next serial of the process (the first record gets 1).
  KVTCombPositionDetailInternal();

  const KVTCombPositionDetail* publicPart() const { return this; }

  KVTCombPositionInternal* combPosition = nullptr;
  KVTPositionDetailInternal* leftDetail = nullptr;
  KVTPositionDetailInternal* rightDetail = nullptr;
  uint32_t state = 1;
  uint32_t uncombinedFrozenVolume = 0;
  /// Written by the combination-margin rules: which leg carries the margin, and whether the
  /// margin was capped.
  uint8_t legChoice = 0;
  uint8_t capped = 0;
  uint32_t serial = 0;
};

}  // namespace kvt
