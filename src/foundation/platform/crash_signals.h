#pragma once

namespace kvt::platform {

/// Makes SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT leave a crash dump in the working
/// directory before the process dies by the signal, each only while the process still has the
/// default disposition for it: a handler of the host's own, or an ignored signal, stays as it
/// is. Process-wide; the first call installs, later calls do nothing. Any thread.
void installCrashSignals();

}  // namespace kvt::platform
