// Replaces the global operator new and delete of the mirror's test binary with malloc and free
// plus a count for the thread that asked for one.
#include "allocation_count.h"

#include <cstdlib>
#include <new>

#include "support/sanitizers.h"

#ifdef KVT_THREAD_SANITIZED
#define KVT_COUNT_ALLOCATIONS 0
#else
#define KVT_COUNT_ALLOCATIONS 1
#endif

namespace {

thread_local uint64_t* gCounter = nullptr;

[[maybe_unused]] void* allocate(size_t size) {
  if (gCounter != nullptr) ++*gCounter;
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

namespace kvt::testing_support {

bool AllocationCount::available() {
  return KVT_COUNT_ALLOCATIONS != 0;
}

AllocationCount::AllocationCount() : previous_(gCounter) {
  gCounter = &count_;
}
AllocationCount::~AllocationCount() {
  gCounter = previous_;
}

}  // namespace kvt::testing_support

#if KVT_COUNT_ALLOCATIONS
void* operator new(size_t size) {
  void* p = allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](size_t size) {
  void* p = allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
#endif
