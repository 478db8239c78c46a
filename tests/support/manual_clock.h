#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/clock.h"

namespace kvt::testing_support {

/// A clock that moves only when a test says so; both readings advance together.
class ManualClock final : public Clock {
 public:
  uint64_t monotonicNs() const override { return now_.load(); }
  uint64_t realtimeNs() const override { return kEpochOffset + now_.load(); }
  void advanceMs(uint64_t ms) { now_ += ms * kNanosPerMilli; }

 private:
  static constexpr uint64_t kEpochOffset = 1'700'000'000'000'000'000u;
  std::atomic<uint64_t> now_{1'000'000'000};
};

}  // namespace kvt::testing_support
