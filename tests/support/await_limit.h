#pragma once

// How long a test waits for a condition that is to come. A wait that is met ends at once, so
// the limit costs nothing while the code is sound; it only has to outlast a machine busy with
// many other tests and programs, where a thread may wait seconds for a core.

#include <chrono>

namespace kvt::testing_support {

inline constexpr std::chrono::milliseconds kAwaitLimit{30'000};

}  // namespace kvt::testing_support
