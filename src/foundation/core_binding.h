#pragma once

#include <thread>

namespace kvt {

/// Lets the thread run only on `core`, so that a latency-critical loop owns its core.
/// Returns 0 when bound; 1 (with an error line) for a core that does not exist or may not be
/// used, which leaves the thread as it was.
int bindThreadToCore(std::thread::native_handle_type thread, int core);
/// The same for the calling thread.
int bindCurrentThreadToCore(int core);

}  // namespace kvt
