// The declaration calculator of SHFE and INE. It has nothing to compute: each instrument's
// declaration-fee state counts the fee of its orders.
#pragma once

#include "model/traffic_calculator.h"

namespace kvt {

class KvtShfeDeclarationCalculator : public KvtTrafficCalculator {
 public:
  using KvtTrafficCalculator::KvtTrafficCalculator;
};

}  // namespace kvt
