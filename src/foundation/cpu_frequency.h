#pragma once

#include <cstdint>

namespace kvt {

/// The clocks that the counter-frequency measurement reads; tests hand in a scripted machine.
class CycleClockReadings {
 public:
  virtual ~CycleClockReadings() = default;
  virtual bool hasInvariantCounter() = 0;
  /// Wall clock in whole microseconds.
  virtual int64_t wallMicros() = 0;
  /// Wall clock in nanoseconds.
  virtual int64_t wallNanos() = 0;
  virtual uint64_t cycles() = 0;
};

/// Counter ticks per nanosecond (the frequency in GHz), measured between two confirmed
/// microsecond edges of the wall clock a little over 100 microseconds apart; 0.0, with a
/// warning, when the counter does not tick at a fixed rate. Callers keep the value.
float measureCpuFrequencyGHz(CycleClockReadings& clock);
/// Counter ticks per microsecond (MHz), measured over one millisecond; 0.0 likewise.
float measureCpuFrequencyMHz(CycleClockReadings& clock);

/// The same measurements on this machine's clocks and counter.
float getCpuFrequencyGHz();
float getCpuFrequencyMHz();

}  // namespace kvt
