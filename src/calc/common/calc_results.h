// Result codes the calculators answer beyond the model's own.
#pragma once

#include <cstdint>

namespace kvt {

/// A trade whose direction is neither buy nor sell.
inline constexpr int32_t kErrDirectionInvalid = -2;

/// A comb detail whose comb instrument has a comb type no rule knows.
inline constexpr int32_t kErrCombTypeInvalid = -26025;

}  // namespace kvt
