// Positions of DCE under the single-side model: the GFEX calculator with its log lines tagged
// "[dce:mssm] ". Its volume steps are virtual, so the rule model's calculator extends them.
#pragma once

#include "calc/gfex/gfex_position_calculator.h"
#include "calc/gfex/gfex_position_combinator.h"

namespace kvt {

class KvtDceMssmPositionCalculator : public KvtGfexPositionCalculator {
 public:
  explicit KvtDceMssmPositionCalculator(KvtModelContext* context = nullptr)
      : KvtGfexPositionCalculator(context, "[dce:mssm] ") {}
};

/// Combination of DCE positions under the single-side model, exactly as on GFEX.
class KvtDceMssmPositionCombinator : public KvtGfexPositionCombinator {
 public:
  using KvtGfexPositionCombinator::KvtGfexPositionCombinator;
};

}  // namespace kvt
