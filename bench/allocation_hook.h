#pragma once

// The bench program's own malloc: it counts, per thread, the allocations made while counting
// is on, and keeps the bytes the whole process holds on the heap. The library reaches malloc
// through the program, so its allocations are counted too.

#include <cstddef>
#include <cstdint>

namespace kvt::bench {

/// Counts the calling thread's allocations while it lives.
class ThreadAllocations {
 public:
  ThreadAllocations();
  ~ThreadAllocations();
  ThreadAllocations(const ThreadAllocations&) = delete;
  ThreadAllocations& operator=(const ThreadAllocations&) = delete;
  uint64_t count() const;

 private:
  uint64_t start_;
};

/// Bytes the process holds from malloc now, by the allocator's usable sizes.
int64_t heapBytesInUse();

}  // namespace kvt::bench
