// Takes the place of recv and ppoll in the session tests' binary: each call goes straight to the
// system, and is counted when the thread that makes it is the watched one.
#include "session/socket_call_count.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "support/sanitizers.h"

#ifdef KVT_SANITIZED_BUILD
#define KVT_COUNT_SOCKET_CALLS 0
#else
#define KVT_COUNT_SOCKET_CALLS 1
#endif

namespace {

std::atomic<long> gWatched{0};
std::atomic<uint64_t> gDataReceives{0};
std::atomic<uint64_t> gEmptyChecks{0};
std::atomic<uint64_t> gTimedReceives{0};
std::atomic<uint64_t> gWaits{0};

long callingThread() {
  thread_local const long self = ::syscall(SYS_gettid);
  return self;
}

}  // namespace

namespace kvt::testing_support {

bool SocketCallCount::available() {
  return KVT_COUNT_SOCKET_CALLS != 0;
}

void SocketCallCount::watchCallingThread() {
  gWatched.store(callingThread());
}

SocketCalls SocketCallCount::counts() {
  return {gDataReceives.load(), gEmptyChecks.load(), gTimedReceives.load(), gWaits.load()};
}

}  // namespace kvt::testing_support

#if KVT_COUNT_SOCKET_CALLS
namespace {

bool watched() {
  return gWatched.load(std::memory_order_relaxed) == callingThread();
}

}  // namespace

extern "C" ssize_t recv(int descriptor, void* buffer, size_t length, int flags) {
  const ssize_t got = ::syscall(SYS_recvfrom, descriptor, buffer, length, flags, nullptr, nullptr);
  const int error = errno;
  if (watched()) {
    const bool nothing = got < 0 && (error == EAGAIN || error == EWOULDBLOCK);
    if (got > 0) {
      gDataReceives.fetch_add(1);
    } else if (nothing && (flags & MSG_DONTWAIT) != 0) {
      gEmptyChecks.fetch_add(1);
    } else if (nothing) {
      gTimedReceives.fetch_add(1);
    }
  }
  errno = error;
  return got;
}

extern "C" int ppoll(pollfd* entries, nfds_t count, const timespec* timeout, const sigset_t* mask) {
  // The system writes the time left into the timeout; the caller's stays as it passed it.
  timespec left{};
  if (timeout != nullptr) left = *timeout;
  const long ready =
      ::syscall(SYS_ppoll, entries, count, timeout != nullptr ? &left : nullptr, mask, _NSIG / 8);
  const int error = errno;
  if (watched()) gWaits.fetch_add(1);
  errno = error;
  return static_cast<int>(ready);
}
#endif
