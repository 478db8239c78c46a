// The library's exported free functions, beside the factory.
#include <kvt/kvt_api.h>

#include <atomic>
#include <cstdint>

#include "foundation/clock.h"
#include "foundation/cpu_frequency.h"
#include "foundation/log.h"
#include "foundation/platform/cpu.h"
#include "wire/error_messages.h"
#include "wire/version.h"

namespace {

/// Below this measured rate the counter is taken as unusable.
constexpr float kMinimumCounterGHz = 0.01f;

/// How time stamps are made, decided once per process: the processor's counter where it
/// ticks at a fixed rate, else the monotonic clock.
struct NanoClock {
  NanoClock() {
    if (!kvt::platform::hasInvariantCycleCounter()) return;
    const float measured = kvt::getCpuFrequencyGHz();
    if (measured >= kMinimumCounterGHz) ticksPerNano = measured;
  }
  uint64_t now() const {
    if (ticksPerNano == 0.0f) return kvt::Clock::system().monotonicNs();
    const double ticks = static_cast<double>(kvt::platform::readCycleCounter());
    return static_cast<uint64_t>(ticks / static_cast<double>(ticksPerNano));
  }
  float ticksPerNano = 0.0f;
};

}  // namespace

extern "C" {

KVT_EXPORT const char* getKVTVersion() {
  return kvt::kVersionBanner;
}

KVT_EXPORT const char* getKVTErrorMessage(int errorCode, int language) {
  return kvt::errorMessageText(errorCode, static_cast<uint32_t>(language));
}

KVT_EXPORT uint64_t getKVTNanoTimestamp() {
  static const NanoClock clock;
  return clock.now();
}

KVT_EXPORT void setKVTLogEnabled(bool enabled) {
  kvt::setLogEnabled(enabled);
}

}  // extern "C"
