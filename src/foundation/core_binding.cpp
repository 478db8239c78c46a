#include "foundation/core_binding.h"

#include "foundation/log.h"
#include "foundation/platform/thread.h"

namespace kvt {

int bindThreadToCore(std::thread::native_handle_type thread, int core) {
  const int error = platform::pinThreadToCore(thread, core);
  if (error == 0) return 0;
  KVT_LOG_ERROR("bind thread to core failed, get last error: %lu",
                static_cast<unsigned long>(error));
  return 1;
}

int bindCurrentThreadToCore(int core) {
  const int error = platform::pinCurrentThreadToCore(core);
  if (error == 0) return 0;
  KVT_LOG_ERROR("bind current thread to core failed, get last error: %lu",
                static_cast<unsigned long>(error));
  return 1;
}

}  // namespace kvt
