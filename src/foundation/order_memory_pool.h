#pragma once

#include <cstddef>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace kvt {

/// Recycles raw blocks of two sizes: 64 bytes for one order, 1024 bytes for a batch of order
/// actions. A released block is handed out again after every block released before it. The
/// pool never allocates ahead and never trims; it frees its free blocks when destroyed. A
/// block must go back to the side of the pool it came from, once.
class OrderMemoryPool {
 public:
  static constexpr size_t kOrderBlockSize = 64;
  static constexpr size_t kOrdersBlockSize = 1024;
  using Allocate = void* (*)(size_t);

  /// `allocate` obtains new blocks (malloc unless a test supplies another); they are freed with
  /// free.
  explicit OrderMemoryPool(Allocate allocate = &std::malloc) : allocate_(allocate) {}
  ~OrderMemoryPool();
  OrderMemoryPool(const OrderMemoryPool&) = delete;
  OrderMemoryPool& operator=(const OrderMemoryPool&) = delete;

  /// A 64-byte block, or null (logged) when no memory is left. Any thread.
  void* allocateOrder();
  void releaseOrder(void* block);
  /// A 1024-byte block, or null (logged) when no memory is left. Any thread.
  void* allocateOrders();
  void releaseOrders(void* block);

 private:
  /// One size of block; each side has its own lock, so the two never contend.
  struct Side {
    std::deque<void*> free;
    std::mutex mutex;
  };
  void* take(Side& side, size_t size);
  static void giveBack(Side& side, void* block);

  Allocate allocate_;
  Side orders_;
  Side batches_;
};

}  // namespace kvt
