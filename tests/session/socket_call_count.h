#pragma once

#include <cstdint>

namespace kvt::testing_support {

/// What one thread's receives and waits came to, counted as the calls return.
struct SocketCalls {
  uint64_t dataReceives = 0;   // receives that returned bytes
  uint64_t emptyChecks = 0;    // receives told not to wait that found nothing
  uint64_t timedReceives = 0;  // receives that waited and ran out of time
  uint64_t waits = 0;          // waits for a socket to become ready
};

/// Counts the system calls one thread makes to receive from and wait on sockets. The session
/// tests' binary takes the place of the C library's recv and ppoll for it, and passes every
/// call on to the system. Under the sanitizers, whose runtimes own both calls, nothing is
/// counted and `available` is false.
class SocketCallCount {
 public:
  static bool available();
  /// From now on, counts the calls of the thread that calls this, and only of it.
  static void watchCallingThread();
  static SocketCalls counts();
};

}  // namespace kvt::testing_support
