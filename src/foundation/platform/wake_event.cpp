#include "foundation/platform/wake_event.h"

#include "foundation/platform/poll_until.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace kvt::platform {

// A process out of descriptors gets an event that is never signalled: its waits last their
// whole interval (ppoll passes over a negative descriptor), as a wait without one would.
WakeEvent::WakeEvent() : descriptor_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeEvent::~WakeEvent() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void WakeEvent::signal() const {
  if (descriptor_ < 0) return;
  const uint64_t one = 1;
  // Fails only when the count is full, which a drain empties: the wake is there already.
  while (::write(descriptor_, &one, sizeof(one)) < 0 && errno == EINTR) {
  }
}

void WakeEvent::drain() const {
  if (descriptor_ < 0) return;
  uint64_t count = 0;
  while (::read(descriptor_, &count, sizeof(count)) < 0 && errno == EINTR) {
  }
}

bool WakeEvent::wait(std::chrono::microseconds interval) const {
  pollfd entry{descriptor_, POLLIN, 0};
  pollUntil(&entry, 1, std::chrono::steady_clock::now() + interval);
  return (entry.revents & POLLIN) != 0;
}

WakeEvent::Seen WakeEvent::waitBeside(const Socket& socket,
                                      std::chrono::microseconds interval) const {
  pollfd entries[2] = {{socket.descriptor(), POLLIN, 0}, {descriptor_, POLLIN, 0}};
  pollUntil(entries, 2, std::chrono::steady_clock::now() + interval);
  return {entries[0].revents != 0, (entries[1].revents & POLLIN) != 0};
}

}  // namespace kvt::platform
