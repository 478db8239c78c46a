#pragma once

// The bench program's own recv: it notes, per thread, when a receive first returned data after
// one that found nothing, so that a callback can tell how long the library has worked on the
// bytes since they came in. The library reaches recv through the program, as it reaches malloc.
// Every receive in the process pays the same clock read for it, the bare receivers' too.

#include <cstdint>

namespace kvt::bench {

/// Steady-clock nanoseconds at which a receive of the calling thread first returned data since
/// one found nothing or the thread called `rearmReceive`; 0 when none has.
int64_t firstReceiveNanos();
/// The next receive that returns data starts a new span.
void rearmReceive();

}  // namespace kvt::bench
