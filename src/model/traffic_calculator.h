// The base of the declaration calculators.
#pragma once

#include <cstdint>

#include "model/session_calculator.h"

namespace kvt {

class KvtTrafficCalculator : public KvtSessionCalculator {
 public:
  using KvtSessionCalculator::KvtSessionCalculator;

  virtual int32_t reservedTrafficOperation();
};

}  // namespace kvt
