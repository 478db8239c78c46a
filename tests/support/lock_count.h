#pragma once

#include <cstdint>

namespace kvt::testing_support {

/// Counts the mutexes the calling thread locks (pthread_mutex_lock, which std::mutex takes)
/// while it is alive; other threads' locks are not counted. Under the sanitizers, whose runtimes
/// own the call, nothing is counted and `available` is false.
class LockCount {
 public:
  static bool available();

  LockCount();
  ~LockCount();
  LockCount(const LockCount&) = delete;
  LockCount& operator=(const LockCount&) = delete;

  uint64_t count() const { return count_; }

 private:
  uint64_t count_ = 0;
  uint64_t* previous_;
};

}  // namespace kvt::testing_support
