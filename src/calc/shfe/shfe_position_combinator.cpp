/*
 * Refuses each request without reading its arguments, so null pointers and zero volumes get the
 * same answer as valid ones and no position changes. Callers have to treat that answer as final.
 */
#include "calc/shfe/shfe_position_combinator.h"

#include "model/model_results.h"

namespace kvt {

int32_t KvtShfePositionCombinator::combinePositions() {
  return kErrNotSupported;
}
int32_t KvtShfePositionCombinator::combinePosition(uint8_t, KvtPreSinglePositionGroup*) {
  return kErrNotSupported;
}
int32_t KvtShfePositionCombinator::combinePositions(uint8_t, KvtCombInstrument*, int32_t) {
  return kErrNotSupported;
}
int32_t KvtShfePositionCombinator::uncombinePositions(uint8_t, KvtCombInstrument*, int32_t) {
  return kErrNotSupported;
}
int32_t KvtShfePositionCombinator::uncombinePosition(KVTPositionInternal*, int32_t) {
  return kErrNotSupported;
}

}  // namespace kvt
