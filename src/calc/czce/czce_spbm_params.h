// CZCE's portfolio margin (SPBM) parameters of an instrument, one block per hedge flag, under
// the names the formulas use. An enabled block sends the instrument's margin to SPBM.
#pragma once

#include <cstdint>

#include "model/instrument.h"

namespace kvt {

/// Which parts of the requirement a block's time range computes.
enum class SpbmTimeRange : uint8_t {
  kNone = 0,        // any value but 1 to 3: nothing is computed
  kFull = 1,        // 1 and 2: locked, remaining, add-on, floor and options values
  kSingleSide = 3,  // only the larger side of each instrument
};

struct SpbmParams {
  SpbmTimeRange timeRange = SpbmTimeRange::kNone;
  double lockedFactor = 0;         // on the value of a futures instrument's locked volume
  double addonRate = 0;            // rate of the add-on values
  double baseRate = 0;             // rate of the base values
  double delta = 0;                // options delta; its absolute value is used
  double floorRate = 0;            // rate of the options floor
  double longOptionsFactor = 0;    // value per unit of long options
  double familyLockRate = 0;       // charge on the family's locked base value
  int32_t lotFactor = 0;           // underlying units per options lot
  double addonLockedFactor = 0;    // on the add-on value of a futures instrument's locked volume
  double familyAddonLockRate = 0;  // charge on the family's locked add-on value
};

/// The block of a hedge flag, or null outside the four flags.
inline const KvtCombMarginParam* spbmBlockOf(const KVTInstrumentInternal& instrument,
                                             uint8_t hedgeFlag) {
  return hedgeFlag < kHedgeIndexCount ? &instrument.combMarginParams[hedgeFlag] : nullptr;
}

/// Whether the instrument's block of the hedge flag is enabled.
inline bool isSpbmEnabled(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag) {
  const KvtCombMarginParam* block = spbmBlockOf(instrument, hedgeFlag);
  return block != nullptr && block->ruleFlag != 0;
}

/// The block as the formulas name it; all 0 (and no time range) outside the four flags.
SpbmParams spbmParamsOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag);

}  // namespace kvt
