#pragma once

#include <cstddef>
#include <cstdint>

// Writing a crash dump. Everything here runs inside a fatal-signal handler, so it formats by
// hand and calls only async-signal-safe system functions.
namespace kvt::platform {

/// The local time of a crash, to the millisecond.
struct CrashTime {
  uint16_t year;
  uint16_t month;
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint16_t millisecond;
};

/// The civil time of `realtimeNs` (nanoseconds since the epoch) at `utcOffsetSeconds` east of
/// UTC. Pure arithmetic: the time-zone library may lock or allocate.
CrashTime crashTimeOf(uint64_t realtimeNs, int64_t utcOffsetSeconds);

/// "deduviraz-20240102_093001250.dmp" without its terminating NUL.
constexpr size_t kCrashDumpNameLength = 32;

/// Writes the dump's file name for `time` and a terminating NUL into `name`, which holds
/// kCrashDumpNameLength + 1 characters.
void formatCrashDumpName(const CrashTime& time, char* name);

/// What a dump tells: the signal, the faulting address (null when the signal was sent rather
/// than raised by a fault) and the kernel's identifier of the crashing thread. Memory contents
/// are never written: they hold passwords.
struct CrashReport {
  int signal;
  const void* address;
  int64_t threadId;
};

/// Creates the file `name` afresh with mode 0600 and writes the report and the calling thread's
/// backtrace into it. An entry already at `name` (file, link or hard link) is removed rather
/// than written through. False when the file could not be created.
/// Async-signal-safe once prepareCrashBacktrace has run.
bool writeCrashDump(const char* name, const CrashReport& report);

/// Loads what the first backtrace needs, so that taking one inside a signal handler neither
/// loads libraries nor allocates.
void prepareCrashBacktrace();

}  // namespace kvt::platform
