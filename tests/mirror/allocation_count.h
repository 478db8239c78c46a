#pragma once

#include <cstdint>

namespace kvt::testing_support {

/// Counts the heap allocations (operator new) the calling thread makes while it is alive.
/// Other threads' allocations are not counted. Under ThreadSanitizer, whose runtime owns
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

}  // namespace kvt::testing_support
