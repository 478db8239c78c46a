// Combination of GFEX positions: the legs' details are paired into comb details at the start
// of day (newest details first) and when the trading system reports a combination (oldest
// first), split again when it reports a split, and freed in the positions' split order before
// a close needs them. Every pair and split is booked by the money calculator, when there is
// one. All of it works on the comb position of comb hedge flag 1, whatever flag is named.
#pragma once

#include "model/position_combinator.h"

namespace kvt {

class KvtGfexPositionCombinator : public KvtPositionCombinator {
 public:
  using KvtPositionCombinator::KvtPositionCombinator;

  /// Every comb instrument of the session, newest details first, no volume limit; 0.
  int32_t combinePositions() override;
  /// The comb instruments in which the group's instrument is a leg of its direction, until
  /// the instrument has nothing left uncombined; 0.
  int32_t combinePosition(uint8_t hedgeFlag, KvtPreSinglePositionGroup* group) override;
  /// Up to `volume` (below 1: no limit), oldest details first. 0, -1 for a missing comb
  /// instrument or leg position, -2 without a comb position.
  int32_t combinePositions(uint8_t hedgeFlag, KvtCombInstrument* combInstrument,
                           int32_t volume) override;
  /// Up to `volume` (below 1: all), oldest comb details first. 0, -1 for bad legs, -2
  /// without a comb position.
  int32_t uncombinePositions(uint8_t hedgeFlag, KvtCombInstrument* combInstrument,
                             int32_t volume) override;
  /// Frees `volume` of the position in its comb details' split order; 0.
  int32_t uncombinePosition(KVTPositionInternal* position, int32_t volume) override;
};

}  // namespace kvt
