/*
 * Defines the process's recv over the raw system call and keeps two variables per thread: the time
 * of a span's first data, and whether the next data starts a new span.
 */
#include "receive_hook.h"

#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

namespace {

thread_local int64_t firstReceive = 0;
thread_local bool armed = true;

int64_t steadyNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) ssize_t recv(int fd, void* buffer, size_t length,
                                                               int flags) {
  // Goes to the system call itself: calling recv here would come back to this function.
  const ssize_t got = ::syscall(SYS_recvfrom, fd, buffer, length, flags, nullptr, nullptr);
  if (got <= 0) {
    armed = true;  // the socket had nothing (or ended): the next data starts a new span
  } else if (armed) {
    firstReceive = steadyNow();
    armed = false;
  }
  return got;
}

namespace kvt::bench {

int64_t firstReceiveNanos() {
  return armed ? 0 : firstReceive;
}

void rearmReceive() {
  armed = true;
}

}  // namespace kvt::bench
