// Takes the place of pthread_mutex_lock in a test binary that counts locks: it counts the call
// for the thread that asked, then locks through the C library's own entry.
#include "support/lock_count.h"

#include <pthread.h>

#include "support/sanitizers.h"

// The sanitizers take pthread_mutex_lock for themselves: a second definition there calls
// nothing.
#ifdef KVT_SANITIZED_BUILD
#define KVT_COUNT_LOCKS 0
#else
#define KVT_COUNT_LOCKS 1
#endif

namespace {

thread_local uint64_t* gCounter = nullptr;

}  // namespace

namespace kvt::testing_support {

bool LockCount::available() {
  return KVT_COUNT_LOCKS != 0;
}

LockCount::LockCount() : previous_(gCounter) {
  gCounter = &count_;
}
LockCount::~LockCount() {
  gCounter = previous_;
}

}  // namespace kvt::testing_support

#if KVT_COUNT_LOCKS
// The C library exports its lock under a second name too; that one is never replaced.
__asm__(".symver kvtLibraryMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
extern "C" int kvtLibraryMutexLock(pthread_mutex_t* mutex);

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
  if (gCounter != nullptr) ++*gCounter;
  return kvtLibraryMutexLock(mutex);
}
#endif
