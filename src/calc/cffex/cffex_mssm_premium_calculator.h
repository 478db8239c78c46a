// Options premium of the CFFEX single-side model: held back and paid exactly as on SHFE, under
// the order's own premium bits, since the CFFEX money calculator hands on every premium event
// whatever the margin bits say.
#pragma once

#include "calc/shfe/shfe_premium_calculator.h"

namespace kvt {

class KvtCffexMssmPremiumCalculator : public KvtShfePremiumCalculator {
 public:
  using KvtShfePremiumCalculator::KvtShfePremiumCalculator;
};

}  // namespace kvt
