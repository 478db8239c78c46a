#pragma once

#include <cstdint>

namespace kvt {

/// Where timers read the time, so that tests can move it by hand.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Nanoseconds of the monotonic clock.
  virtual uint64_t monotonicNs() const = 0;
  /// Nanoseconds of the wall clock since the epoch.
  virtual uint64_t realtimeNs() const = 0;

  /// The system's clocks; lives as long as the process.
  static const Clock& system();
};

constexpr uint64_t kNanosPerMilli = 1'000'000;

}  // namespace kvt
