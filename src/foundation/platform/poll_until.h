#pragma once

#include <poll.h>

#include <chrono>

namespace kvt::platform {

/// ppoll over the entries, bounded by the time left until the deadline and made again after an
/// interrupting signal: the count of entries ready, 0 when the deadline passed, or -1 with errno.
int pollUntil(pollfd* entries, nfds_t count, std::chrono::steady_clock::time_point deadline);

}  // namespace kvt::platform
