// The combinator DCE gets: under the single-side model a wrapper of the GFEX combination;
// under the rule model nothing is combined locally, and the combining operations answer
// "not supported".
#pragma once

#include "calc/common/forwarding_combinator.h"
#include "model/position_combinator.h"

namespace kvt {

/// Called on the session's storage thread; takes no lock.
class KvtDcePositionCombinator : public KvtForwardingCombinator<KvtPositionCombinator> {
 public:
  using KvtForwardingCombinator::KvtForwardingCombinator;
  ~KvtDcePositionCombinator() override;

  /// Makes the single-side combinator unless the login announced the rule model.
  int32_t initCombinator() override;
};

}  // namespace kvt
