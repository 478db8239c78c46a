// Result codes of the API objects, beside the general and configuration codes.
#pragma once

#include <cstdint>

#include "foundation/result_codes.h"

namespace kvt {

enum ApiResult : int32_t {
  /// The trading system's code for a password that does not meet the complexity rules.
  kApiWeakPassword = 1227,
};

}  // namespace kvt
