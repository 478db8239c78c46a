#pragma once

#include <cstdint>

namespace kvt::platform {

/// Whether the processor's cycle counter ticks at a fixed rate whatever the core's clock and
/// sleep states, so that it can measure time.
bool hasInvariantCycleCounter();

/// The processor's cycle counter, read so that earlier instructions have completed.
uint64_t readCycleCounter();

}  // namespace kvt::platform
