#pragma once

#include <thread>

namespace kvt::platform {

/// Lets the thread run only on `core`. Returns 0, or the system's error number (EINVAL for a
/// core the machine does not have or the process may not use).
int pinThreadToCore(std::thread::native_handle_type thread, int core);
int pinCurrentThreadToCore(int core);

/// Lets the calling thread run on every core the process had when the library was loaded, so
/// that a worker does not inherit the pinning of the thread that started it. Returns 0 or the
/// system's error number.
int unpinCurrentThread();

}  // namespace kvt::platform
