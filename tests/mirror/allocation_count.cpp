// Replaces the global operator new and delete of the mirror's test binary with malloc and free
// plus a count for the thread that asked for one, and a refusal of large blocks on demand.
#include "allocation_count.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#include "support/sanitizers.h"

#ifdef KVT_THREAD_SANITIZED
// With 0 the replacement operators at the end are compiled out and `available` gives false.
// `allocate` and `allocateOrThrow` then have no callers, which is why they are marked
// maybe_unused.
#define KVT_COUNT_ALLOCATIONS 0
#else
#define KVT_COUNT_ALLOCATIONS 1
#endif

namespace kvt::testing_support {

// A friend of AllocationRefusal, through which the file-local `allocate` reaches its private
// fields. The limit itself is refused: with a smallest of 1024, a block of 1023 bytes passes and
// one of 1024 is refused and counted.
struct RefusalAccess {
  static bool refuses(AllocationRefusal* refusal, size_t size) {
    if (refusal == nullptr || size < refusal->smallest_) return false;
    ++refusal->refused_;
    return true;
  }
};

}  // namespace kvt::testing_support

namespace {

using kvt::testing_support::AllocationRefusal;
using kvt::testing_support::RefusalAccess;

// Each points to the thread's innermost living object, or is null when there is none. Plain
// pointers with constant initial values need no allocation of their own, so reading them inside
// operator new can't recurse.
thread_local uint64_t* gCounter = nullptr;
thread_local AllocationRefusal* gRefusal = nullptr;

/// A block of `size` bytes on `alignment`, or null when there is none or it is refused.
[[maybe_unused]] void* allocate(size_t size, size_t alignment = 0) {
  // Refusal comes before counting, so a refused block is not added to the allocation count.
  if (RefusalAccess::refuses(gRefusal, size)) return nullptr;
  if (gCounter != nullptr) ++*gCounter;
  // malloc may answer null for zero bytes, while operator new must give a real pointer or fail.
  if (size == 0) size = 1;
  // The default alignment of 0 ends here, as malloc already suits the basic types. Above that the
  // size is rounded up: 100 bytes on 64 become (100 + 63) / 64 * 64 = 128.
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

// Backs the throwing forms; a refused block and an exhausted heap both end as std::bad_alloc.
[[maybe_unused]] void* allocateOrThrow(size_t size, size_t alignment = 0) {
  void* p = allocate(size, alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace kvt::testing_support {

bool AllocationCount::available() {
  return KVT_COUNT_ALLOCATIONS != 0;
}

// Objects nest like a stack: the new one takes over the thread's counter, and the outer count
// stands still until the inner one is destroyed. They must therefore be destroyed on the thread
// that made them, in reverse order.
AllocationCount::AllocationCount() : previous_(gCounter) {
  gCounter = &count_;
}
AllocationCount::~AllocationCount() {
  gCounter = previous_;
}

// Nests in the same way; while an inner refusal lives, only its limit applies.
AllocationRefusal::AllocationRefusal(size_t smallest) : smallest_(smallest), previous_(gRefusal) {
  gRefusal = this;
}
AllocationRefusal::~AllocationRefusal() {
  gRefusal = previous_;
}

}  // namespace kvt::testing_support

#if KVT_COUNT_ALLOCATIONS
void* operator new(size_t size) {
  return allocateOrThrow(size);
}
void* operator new[](size_t size) {
  return allocateOrThrow(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new(size_t size, std::align_val_t alignment) {
  return allocateOrThrow(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return allocateOrThrow(size, static_cast<size_t>(alignment));
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<size_t>(alignment));
}
// free accepts null and takes blocks from both malloc and aligned_alloc, so each delete form below
// can ignore the size and alignment it is given.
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
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
#endif
