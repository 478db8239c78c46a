#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace kvt {

/// A one-byte lock for short list and map steps that a user thread may read while the worker
/// adds: taken by an atomic exchange to 1, spun on by reading until it is 0 again, released by
/// storing 0. Held only for a few instructions, never while calling out.
class SpinLock {
 public:
  void lock() {
    while (flag_.exchange(1, std::memory_order_acquire) != 0) {
      while (flag_.load(std::memory_order_relaxed) != 0) pause();
    }
  }
  void unlock() { flag_.store(0, std::memory_order_release); }

 private:
  static void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

  std::atomic<uint8_t> flag_{0};
};
static_assert(sizeof(SpinLock) == 1);

using SpinGuard = std::lock_guard<SpinLock>;

}  // namespace kvt
