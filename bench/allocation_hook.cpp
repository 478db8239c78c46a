/*
 * Replaces the C allocation functions with wrappers that forward to glibc's `__libc_` entry
 * points. Blocks pass through `booked` going out and `unbook` coming back, which keep one byte
 * total for the process and a count per thread. `ThreadAllocations` turns that count on for its
 * own thread.
 */
#include "allocation_hook.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

// A depth rather than a flag, so nested counters keep counting until the outermost ends.
thread_local int counting = 0;
thread_local uint64_t allocations = 0;
std::atomic<int64_t> heapBytes{0};

void* booked(void* block) {
  if (block != nullptr) {
    heapBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
    if (counting > 0) ++allocations;
  }
  return block;
}

void unbook(void* block) {
  if (block != nullptr) {
    heapBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
  }
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
  return booked(__libc_malloc(size));
}

void* calloc(size_t count, size_t size) {
  return booked(__libc_calloc(count, size));
}

void* realloc(void* block, size_t size) {
  // The usable size must be read first, since `__libc_realloc` may free the block.
  unbook(block);
  void* moved = __libc_realloc(block, size);
  // Null for size 0 means glibc freed the block, so nothing is booked back.
  if (moved == nullptr && size != 0) {
    booked(block);  // the old block stays
    return nullptr;
  }
  return booked(moved);
}

void free(void* block) {
  unbook(block);
  __libc_free(block);
}

void* memalign(size_t alignment, size_t size) {
  return booked(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size) {
  return booked(__libc_memalign(alignment, size));
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  void* block = booked(__libc_memalign(alignment, size));
  if (block == nullptr) return ENOMEM;
  *out = block;
  return 0;
}

}  // extern "C"

namespace kvt::bench {

ThreadAllocations::ThreadAllocations() : start_(allocations) {
  ++counting;
}
ThreadAllocations::~ThreadAllocations() {
  --counting;
}
uint64_t ThreadAllocations::count() const {
  // The total is never reset: 5 at the start and 8 now give 3.
  return allocations - start_;
}

int64_t heapBytesInUse() {
  return heapBytes.load(std::memory_order_relaxed);
}

}  // namespace kvt::bench
