#include "foundation/crash_handler.h"

#include "foundation/platform/crash_signals.h"

namespace kvt {

void installCrashHandler() {
  platform::installCrashSignals();
}

}  // namespace kvt
