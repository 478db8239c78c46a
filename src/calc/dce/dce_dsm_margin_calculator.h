// The DCE margin algorithm for instruments outside the rule-based portfolio model: the
// single-side model without combination margins, charged at the start of day from the
// pre-positions, with every frozen amount counted on both sides.
#pragma once

#include "calc/dce/dce_single_side_margin_calculator.h"

namespace kvt {

/// Called by the DCE margin dispatcher on the session's storage thread; takes no lock.
/// Failed steps log with the prefix "[dce:dsm] " and answer -10001. Exercise margin is
/// frozen and released with the whole order only.
class KvtDceDsmMarginCalculator : public KvtDceMssmMarginCalculator {
 public:
  explicit KvtDceDsmMarginCalculator(KvtModelContext* context = nullptr);
};

}  // namespace kvt
