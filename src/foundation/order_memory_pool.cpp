#include "foundation/order_memory_pool.h"

#include "foundation/log.h"

namespace kvt {

OrderMemoryPool::~OrderMemoryPool() {
  for (Side* side : {&orders_, &batches_}) {
    for (void* block : side->free) std::free(block);
  }
}

void* OrderMemoryPool::take(Side& side, size_t size) {
  const std::lock_guard lock(side.mutex);
  if (!side.free.empty()) {
    void* block = side.free.front();
    side.free.pop_front();
    return block;
  }
  return allocate_(size);
}

void OrderMemoryPool::giveBack(Side& side, void* block) {
  const std::lock_guard lock(side.mutex);
  side.free.push_back(block);
}

void* OrderMemoryPool::allocateOrder() {
  void* block = take(orders_, kOrderBlockSize);
  if (block == nullptr) KVT_LOG_ERROR("allocate order memory failed.");
  return block;
}

void OrderMemoryPool::releaseOrder(void* block) {
  giveBack(orders_, block);
}

void* OrderMemoryPool::allocateOrders() {
  void* block = take(batches_, kOrdersBlockSize);
  if (block == nullptr) KVT_LOG_ERROR("allocate orders memory failed.");
  return block;
}

void OrderMemoryPool::releaseOrders(void* block) {
  giveBack(batches_, block);
}

}  // namespace kvt
