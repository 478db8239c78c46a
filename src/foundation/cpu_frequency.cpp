#include "foundation/cpu_frequency.h"

#include <chrono>

#include "foundation/log.h"
#include "foundation/platform/cpu.h"

namespace kvt {

namespace {

constexpr int64_t kMinEdgeDistanceMicros = 99;  // the end edge lies beyond this
constexpr int64_t kMinMeasureNanos = 999'999;   // the MHz measurement runs beyond this
constexpr float kNanosPerMicro = 1000.0f;

class MachineClock final : public CycleClockReadings {
 public:
  bool hasInvariantCounter() override { return platform::hasInvariantCycleCounter(); }
  int64_t wallMicros() override { return since<std::chrono::microseconds>(); }
  int64_t wallNanos() override { return since<std::chrono::nanoseconds>(); }
  uint64_t cycles() override { return platform::readCycleCounter(); }

 private:
  template <typename Unit>
  static int64_t since() {
    return std::chrono::duration_cast<Unit>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
};

bool counterIsInvariant(CycleClockReadings& clock) {
  if (clock.hasInvariantCounter()) return true;
  KVT_LOG_WARN(
      "WARNING: Cannot produce reliable results on machines without an invariant Time Stamp "
      "Counter.");
  return false;
}

}  // namespace

float measureCpuFrequencyGHz(CycleClockReadings& clock) {
  if (!counterIsInvariant(clock)) return 0.0f;

  // Start edge: the first counter value read within a fresh microsecond, confirmed by a
  // further reading of the same microsecond.
  int64_t startMicro = 0;
  uint64_t startCount = 0;
  for (;;) {
    const int64_t before = clock.wallMicros();
    do {
      startMicro = clock.wallMicros();
      startCount = clock.cycles();
    } while (startMicro == before);
    if (clock.wallMicros() == startMicro) break;
  }

  // End edge: beyond 100 microseconds, a counter value whose microsecond a further reading
  // confirms.
  int64_t elapsedMicros = 0;
  uint64_t endCount = 0;
  for (;;) {
    const int64_t reading = clock.wallMicros();
    endCount = clock.cycles();
    elapsedMicros = reading - startMicro;
    if (elapsedMicros > kMinEdgeDistanceMicros &&
        clock.wallMicros() - startMicro == elapsedMicros) {
      break;
    }
  }
  return static_cast<float>(endCount - startCount) /
         (static_cast<float>(elapsedMicros) * kNanosPerMicro);
}

float measureCpuFrequencyMHz(CycleClockReadings& clock) {
  if (!counterIsInvariant(clock)) return 0.0f;
  const int64_t startNanos = clock.wallNanos();
  const uint64_t startCount = clock.cycles();
  int64_t elapsedNanos = 0;
  uint64_t endCount = 0;
  do {
    elapsedNanos = clock.wallNanos() - startNanos;
    endCount = clock.cycles();
  } while (elapsedNanos <= kMinMeasureNanos);
  return static_cast<float>(endCount - startCount) * kNanosPerMicro /
         static_cast<float>(elapsedNanos);
}

float getCpuFrequencyGHz() {
  MachineClock clock;
  return measureCpuFrequencyGHz(clock);
}

float getCpuFrequencyMHz() {
  MachineClock clock;
  return measureCpuFrequencyMHz(clock);
}

}  // namespace kvt
