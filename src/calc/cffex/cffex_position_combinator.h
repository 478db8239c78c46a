// Combination of CFFEX positions. Under the portfolio (RCAMS) model, announced at login, the
// legs' details are paired into comb details when the trading system reports a combination,
// split again when it reports a split, and freed before a close needs them; every change is
// booked by the money calculator. Under any other model CFFEX combines nothing.
#pragma once

#include "calc/common/forwarding_combinator.h"
#include "model/model_results.h"
#include "model/position_combinator.h"

namespace kvt {

/// Pairs and splits the legs of comb instruments, always under comb hedge flag 1.
class KvtCffexRcamsPositionCombinator : public KvtPositionCombinator {
 public:
  using KvtPositionCombinator::KvtPositionCombinator;

  int32_t initCombinator() override { return kModelOk; }
  int32_t releaseCombinator() override { return kModelOk; }
  /// Combinations come only from the trading system's reports.
  int32_t combinePositions() override;
  int32_t combinePosition(uint8_t hedgeFlag, KvtPreSinglePositionGroup* group) override;
  int32_t combinePositions(uint8_t combHedgeFlag, KvtCombInstrument* combInstrument,
                           int32_t volume) override;
  int32_t uncombinePositions(uint8_t combHedgeFlag, KvtCombInstrument* combInstrument,
                             int32_t volume) override;
  int32_t uncombinePosition(KVTPositionInternal* position, int32_t volume) override;
};

/// The exchange's combinator: hands every combining operation to the RCAMS combinator when
/// the login announced that model, else answers "not supported".
class KvtCffexPositionCombinator : public KvtForwardingCombinator<KvtCffexRcamsPositionCombinator> {
 public:
  using KvtForwardingCombinator::KvtForwardingCombinator;

  int32_t initCombinator() override;
};

}  // namespace kvt
