// The combined position of one comb instrument and comb hedge flag, and the comb details
// the combinators pair under it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <kvt/kvt_records.h>

#include "foundation/spin_lock.h"
#include "model/comb_position_detail.h"

namespace kvt {

class KvtCombInstrument;

/// Owned by its comb instrument. It owns every comb detail made under it: a detail taken
/// off the list stays allocated until the reset, since the user may still hold it.
struct KVTCombPositionInternal : KVTCombPosition {
  KVTCombPositionInternal() : KVTCombPosition{} {}
  KVTCombPositionInternal(const KVTCombPositionInternal&) = delete;
  KVTCombPositionInternal& operator=(const KVTCombPositionInternal&) = delete;

  const KVTCombPosition* publicPart() const { return this; }

  void setIndex(uint32_t i) { index = i; }
  void setCombInstrument(KvtCombInstrument* instrument) { combInstrument = instrument; }
  void setCombHedgeFlag(uint8_t flag) { combHedgeFlag = flag; }
  /// The volume combined and the margins summed over the details back to 0.
  void resetVolumes();

  /// Takes over a new detail, links it to this comb position and lists it last; null
  /// ignored (null returned).
  KVTCombPositionDetailInternal* addCombPositionDetail(
      std::unique_ptr<KVTCombPositionDetailInternal> detail);
  /// Takes the first occurrence off the list; absent: no change. The detail stays allocated.
  void removeCombPositionDetail(const KVTCombPositionDetailInternal* detail);
  // Readers of the list, for the exported accessors; each step under the lock.
  int getCombPositionDetailCount() const;
  /// Null outside the list.
  KVTCombPositionDetailInternal* getCombPositionDetail(int i) const;
  /// The storage reset: the list emptied under the lock, then every detail deleted.
  void clearCombPositionDetails();

  uint32_t index = 0;
  KvtCombInstrument* combInstrument = nullptr;

 private:
  mutable SpinLock lock_;
  std::vector<KVTCombPositionDetailInternal*> listed_;
  std::vector<std::unique_ptr<KVTCombPositionDetailInternal>> owned_;
};

}  // namespace kvt
