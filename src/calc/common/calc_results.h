// Result codes the calculators answer beyond the model's own.
#pragma once

#include <cstdint>

#include "foundation/result_codes.h"

namespace kvt {

/// A trade whose direction is neither buy nor sell.
inline constexpr int32_t kErrDirectionInvalid = -2;

}  // namespace kvt
