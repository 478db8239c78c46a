/*
 * One hedge flag's shared parameter block is copied into named fields, so that the formulas do not
 * depend on slot positions. The enums are the only link between a slot and its meaning here.
 */
#include "calc/czce/czce_spbm_params.h"

namespace kvt {
namespace {

// Where the parameter store keeps CZCE's values in the shared block.
enum ParameterSlot { kLockedFactor, kAddonRate, kBaseRate, kDelta };
// Each enum counts from 0 within its own array, so reordering names silently changes which value
// is read: the family lock rate is element 2 of the tail values.
enum TailSlot { kFloorRate, kLongOptionsFactor, kFamilyLockRate };
enum ExtraSlot { kAddonLockedFactor, kFamilyAddonLockRate };

SpbmTimeRange timeRangeOf(uint8_t received) {
  switch (received) {
    case 1:
    case 2:
      return SpbmTimeRange::kFull;
    case 3:
      return SpbmTimeRange::kSingleSide;
    default:
      // With this range, the margin recomputation of futures ends without booking anything.
      return SpbmTimeRange::kNone;
  }
}

}  // namespace

SpbmParams spbmParamsOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag) {
  const KvtCombMarginParam* block = spbmBlockOf(instrument, hedgeFlag);
  if (block == nullptr) return {};
  SpbmParams params;
  params.timeRange = timeRangeOf(block->type);
  params.lockedFactor = block->parameters[kLockedFactor];
  params.addonRate = block->parameters[kAddonRate];
  params.baseRate = block->parameters[kBaseRate];
  params.delta = block->parameters[kDelta];
  params.floorRate = block->tailValues[kFloorRate];
  params.longOptionsFactor = block->tailValues[kLongOptionsFactor];
  params.familyLockRate = block->tailValues[kFamilyLockRate];
  params.lotFactor = block->lotFactor;
  params.addonLockedFactor = block->extraValues[kAddonLockedFactor];
  params.familyAddonLockRate = block->extraValues[kFamilyAddonLockRate];
  return params;
}

}  // namespace kvt
