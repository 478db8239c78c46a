// Result codes of the records and containers of the trading day.
#pragma once

#include <cstdint>

#include "foundation/result_codes.h"

namespace kvt {

inline constexpr int32_t kModelOk = 0;
inline constexpr int32_t kModelFailed = -1;

}  // namespace kvt
