#pragma once

namespace kvt {

/// Makes a crash of the process (invalid memory access, bus error, arithmetic fault, illegal
/// instruction, abort) leave "deduviraz-YYYYMMDD_HHMMSSmmm.dmp" in the working directory: the
/// signal, the faulting address, the thread and its backtrace, never memory contents. The
/// process then dies by the signal as before. A signal the host already handles or ignores is
/// left alone. Process-wide and idempotent; nothing is installed until this is called. Any
/// thread.
void installCrashHandler();

}  // namespace kvt
