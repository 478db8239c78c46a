#include "foundation/platform/wake_event.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace kvt::platform {

namespace {

/// ppoll bounded by the time left until the deadline, again after an interrupting signal.
void pollUntil(pollfd* entries, nfds_t count, std::chrono::microseconds interval) {
  const auto deadline = std::chrono::steady_clock::now() + interval;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
        deadline - std::chrono::steady_clock::now());
    const int64_t nanos = left.count() > 0 ? left.count() : 0;
    const timespec timeout{static_cast<time_t>(nanos / 1'000'000'000),
                           static_cast<long>(nanos % 1'000'000'000)};
    if (ppoll(entries, count, &timeout, nullptr) >= 0 || errno != EINTR) return;
  }
}

}  // namespace

WakeEvent::WakeEvent() : descriptor_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  // Without it a waiting thread could sleep through the work it is given: no process that
  // cannot make one more descriptor can keep that promise.
  if (descriptor_ < 0) std::abort();
}

WakeEvent::~WakeEvent() {
  ::close(descriptor_);
}

void WakeEvent::signal() const {
  const uint64_t one = 1;
  // Fails only when the count is full, which a drain empties: the wake is there already.
  while (::write(descriptor_, &one, sizeof(one)) < 0 && errno == EINTR) {
  }
}

void WakeEvent::drain() const {
  uint64_t count = 0;
  while (::read(descriptor_, &count, sizeof(count)) < 0 && errno == EINTR) {
  }
}

bool WakeEvent::wait(std::chrono::microseconds interval) const {
  pollfd entry{descriptor_, POLLIN, 0};
  pollUntil(&entry, 1, interval);
  return (entry.revents & POLLIN) != 0;
}

WakeEvent::Seen WakeEvent::waitBeside(const Socket& socket,
                                      std::chrono::microseconds interval) const {
  pollfd entries[2] = {{socket.descriptor(), POLLIN, 0}, {descriptor_, POLLIN, 0}};
  pollUntil(entries, 2, interval);
  return {entries[0].revents != 0, (entries[1].revents & POLLIN) != 0};
}

}  // namespace kvt::platform
