#pragma once

#include <chrono>

#include "foundation/platform/socket.h"

namespace kvt::platform {

/// A descriptor that any thread signals and one thread waits on, alone or beside a socket, so
/// that work handed to a waiting thread ends its wait at once. Signals that come before the
/// wait are kept until it drains them; several of them wake it once.
class WakeEvent {
 public:
  WakeEvent();
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  /// Ends the current or the next wait. Costs one system call.
  void signal() const;
  /// Forgets the signals given so far.
  void drain() const;
  /// Waits until signalled or until the interval has passed: true when signalled. An interval of
  /// 0 only looks.
  bool wait(std::chrono::microseconds interval) const;

  /// What a wait beside a socket saw; both may be set.
  struct Seen {
    bool socketReady = false;  // readable, or its connection hung up or failed
    bool signalled = false;
  };
  /// Waits until the socket is readable, the event is signalled or the interval has passed.
  Seen waitBeside(const Socket& socket, std::chrono::microseconds interval) const;

 private:
  int descriptor_ = -1;
};

}  // namespace kvt::platform
