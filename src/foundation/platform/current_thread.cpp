#include "foundation/platform/current_thread.h"

#include <pthread.h>

namespace kvt::platform {

const void* currentThreadId() {
  return reinterpret_cast<const void*>(pthread_self());
}

}  // namespace kvt::platform
