// The one-byte spin lock of the mirror's lists and maps, and its guard.
#pragma once

#include <atomic>
#include <cstdint>

namespace kvt {

/// Guards one list or map step while a user thread may read it: taken by an atomic exchange
/// to 1, spun on by reading until it is 0 again, released by storing 0. Held only for a few
/// instructions, never while calling out, and never together with another lock.
class SpinLock {
 public:
  void lock() {
    while (flag_.exchange(1, std::memory_order_acquire) != 0) {
      while (flag_.load(std::memory_order_relaxed) != 0) {
        __builtin_ia32_pause();
      }
    }
  }
  void unlock() { flag_.store(0, std::memory_order_release); }

 private:
  std::atomic<uint8_t> flag_{0};
};
static_assert(sizeof(SpinLock) == 1);

/// Holds a spin lock for its scope.
class SpinGuard {
 public:
  explicit SpinGuard(SpinLock& lock) : lock_(lock) { lock_.lock(); }
  ~SpinGuard() { lock_.unlock(); }
  SpinGuard(const SpinGuard&) = delete;
  SpinGuard& operator=(const SpinGuard&) = delete;

 private:
  SpinLock& lock_;
};

}  // namespace kvt
