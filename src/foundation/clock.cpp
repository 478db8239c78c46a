#include "foundation/clock.h"

#include <ctime>

namespace kvt {

namespace {

uint64_t read(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(ts.tv_nsec);
}

class SystemClock final : public Clock {
 public:
  uint64_t monotonicNs() const override { return read(CLOCK_MONOTONIC); }
  uint64_t realtimeNs() const override { return read(CLOCK_REALTIME); }
};

}  // namespace

const Clock& Clock::system() {
  static const SystemClock clock;  // trivially destructible in effect: no state
  return clock;
}

}  // namespace kvt
