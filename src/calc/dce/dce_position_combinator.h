// The combinator DCE gets: under the single-side model a wrapper of the GFEX combination;
// under the rule model nothing is combined locally, and the combining operations answer
// "not supported".
#pragma once

#include <memory>

#include "model/position_combinator.h"

namespace kvt {

/// Called on the session's storage thread; takes no lock.
class KvtDcePositionCombinator : public KvtPositionCombinator {
 public:
  using KvtPositionCombinator::KvtPositionCombinator;
  ~KvtDcePositionCombinator() override;

  /// Makes the single-side combinator unless the login announced the rule model.
  int32_t initCombinator() override;
  int32_t releaseCombinator() override;
  /// Stores the money calculator and hands it to the inner combinator.
  int32_t setMoneyCalculator(KvtMoneyCalculator* calculator) override;
  /// The inner combinator's results; -10002 without one.
  int32_t combinePositions() override;
  int32_t combinePosition(uint8_t hedgeFlag, KvtPreSinglePositionGroup* group) override;
  int32_t combinePositions(uint8_t hedgeFlag, KvtCombInstrument* combInstrument,
                           int32_t volume) override;
  int32_t uncombinePositions(uint8_t hedgeFlag, KvtCombInstrument* combInstrument,
                             int32_t volume) override;
  int32_t uncombinePosition(KVTPositionInternal* position, int32_t volume) override;

  KvtPositionCombinator* inner() const { return inner_.get(); }

 private:
  std::unique_ptr<KvtPositionCombinator> inner_;
};

}  // namespace kvt
