// Options premium of DCE: held back and paid exactly as on SHFE, under the order's own
// premium bits, so that it is frozen and released once whichever margin algorithm books the
// order's margin.
#pragma once

#include "calc/shfe/shfe_premium_calculator.h"

namespace kvt {

class KvtDcePremiumCalculator : public KvtShfePremiumCalculator {
 public:
  using KvtShfePremiumCalculator::KvtShfePremiumCalculator;
};

}  // namespace kvt
