#pragma once

#include <cstddef>
#include <cstdint>

namespace kvt::testing_support {

/// Counts the heap allocations (operator new, aligned or not) the calling thread makes while it is
/// alive. Other threads' allocations are not counted. Under ThreadSanitizer, whose runtime owns
/// operator new, nothing is counted and `available` is false.
class AllocationCount {
 public:
  static bool available();

  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  uint64_t count() const { return count_; }

 private:
  uint64_t count_ = 0;
  uint64_t* previous_;
};

/// While it lives, the calling thread finds no memory for any block of `smallest` bytes or more:
/// operator new throws std::bad_alloc and its nothrow form gives null, as when the process's
/// memory has run out. Smaller blocks are still had. Not available where AllocationCount is not.
class AllocationRefusal {
 public:
  explicit AllocationRefusal(size_t smallest);
  ~AllocationRefusal();
  AllocationRefusal(const AllocationRefusal&) = delete;
  AllocationRefusal& operator=(const AllocationRefusal&) = delete;

  /// The blocks refused so far.
  uint64_t refused() const { return refused_; }

 private:
  friend struct RefusalAccess;
  size_t smallest_;
  uint64_t refused_ = 0;
  AllocationRefusal* previous_;
};

}  // namespace kvt::testing_support
