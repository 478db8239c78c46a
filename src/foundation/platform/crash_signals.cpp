#include "foundation/platform/crash_signals.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>

#include "foundation/platform/crash_dump.h"

namespace kvt::platform {

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int64_t kNanosPerSecond = 1'000'000'000;

// Read once at installation: the time-zone library is not safe in a signal handler. A
// daylight-saving change after that shifts the dump's name by the change.
std::atomic<int64_t> utcOffsetSeconds{0};

int64_t currentUtcOffset() {
  const time_t now = time(nullptr);
  tm local{};
  return localtime_r(&now, &local) != nullptr ? local.tm_gmtoff : 0;
}

/// Writes the dump, then lets the process die by the signal: SA_RESETHAND has put back the
/// default disposition, and the signal raised again here is delivered when the handler returns
/// (a fault would also recur at its instruction).
void onUnhandledException(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const uint64_t realtimeNs =
      static_cast<uint64_t>(now.tv_sec) * kNanosPerSecond + static_cast<uint64_t>(now.tv_nsec);
  char name[kCrashDumpNameLength + 1];
  formatCrashDumpName(crashTimeOf(realtimeNs, utcOffsetSeconds.load()), name);
  // si_addr means the faulting address only for a signal the kernel raised on a fault (positive
  // si_code); a sent signal such as abort()'s carries the sender there.
  const void* address = info != nullptr && info->si_code > 0 ? info->si_addr : nullptr;
  writeCrashDump(name, CrashReport{signal, address, static_cast<int64_t>(syscall(SYS_gettid))});
  raise(signal);
  errno = savedErrno;
}

void install() {
  utcOffsetSeconds.store(currentUtcOffset());
  prepareCrashBacktrace();
  for (const int signal : kCrashSignals) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0) continue;
    const bool isDefault = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
    if (!isDefault) continue;  // the host's own handling stays
    struct sigaction ours {};
    ours.sa_sigaction = &onUnhandledException;
    sigemptyset(&ours.sa_mask);
    // SA_ONSTACK: a host that gave its threads alternate stacks gets dumps of stack overflows.
    ours.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    sigaction(signal, &ours, nullptr);
  }
}

}  // namespace

void installCrashSignals() {
  static std::once_flag once;
  std::call_once(once, &install);
}

}  // namespace kvt::platform
