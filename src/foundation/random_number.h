#pragma once

#include <cstdint>

namespace kvt {

/// A number drawn uniformly from [low, high], low <= high, from a generator seeded afresh by
/// the system's random device; no state is shared between calls or threads.
uint32_t randomInt(uint32_t low, uint32_t high);

/// A number drawn uniformly from [low, high), low < high, seeded the same way.
double randomDouble(double low, double high);

}  // namespace kvt
