// SHFE and INE positions are never combined locally: every combining operation answers
// "not supported", so combined volumes stay 0.
#pragma once

#include "model/position_combinator.h"

namespace kvt {

class KvtShfePositionCombinator : public KvtPositionCombinator {
 public:
  using KvtPositionCombinator::KvtPositionCombinator;

  int32_t combinePositions() override;
  int32_t combinePosition(uint8_t hedgeFlag, KvtPreSinglePositionGroup* group) override;
  int32_t combinePositions(uint8_t hedgeFlag, KvtCombInstrument* combInstrument,
                           int32_t volume) override;
  int32_t uncombinePositions(uint8_t hedgeFlag, KvtCombInstrument* combInstrument,
                             int32_t volume) override;
  int32_t uncombinePosition(KVTPositionInternal* position, int32_t volume) override;
};

}  // namespace kvt
