/*
 * Hands out order handles and records from two chunk pools, adding a chunk when one runs dry. Both
 * kinds follow the same path: take a free member, else add a chunk and take again, else log and
 * give null.
 */
#include "model/order_pool.h"

#include "foundation/log.h"
#include "model/model_results.h"

namespace kvt {

// Stops at the first failure, so an error may leave handles without records; a later allocation
// adds what is missing.
int32_t KvtOrderPool::init() {
  const int32_t handles = addHandles(kHandlesPerChunk, ChunkTouch::Now);
  if (handles != kModelOk) return handles;
  return addRecords(kRecordsPerChunk, ChunkTouch::Now);
}

int32_t KvtOrderPool::addHandles(size_t count, ChunkTouch touch) {
  return handles_.addChunk(count, touch) ? kModelOk : kErrNotCreated;
}

int32_t KvtOrderPool::addRecords(size_t count, ChunkTouch touch) {
  return records_.addChunk(count, touch) ? kModelOk : kErrNotCreated;
}

KvtOrderHandle* KvtOrderPool::allocateOrder() {
  if (KvtOrderHandle* handle = handles_.take()) return handle;
  const int32_t result = allocateOrderChunk();
  if (result != kModelOk) {
    KVT_LOG_ERROR("allocate order chunk failed, error code: %d", result);
    return nullptr;
  }
  return handles_.take();
}

KVTOrderInternal* KvtOrderPool::allocateOrderInternal() {
  if (KVTOrderInternal* record = records_.take()) return record;
  const int32_t result = allocateOrderInternalChunk();
  if (result != kModelOk) {
    KVT_LOG_ERROR("allocate order internal chunk failed, error code: %d", result);
    return nullptr;
  }
  return records_.take();
}

void KvtOrderPool::releaseOrder(KvtOrderHandle* handle) {
  if (handle != nullptr) handles_.giveBack(handle);
}

void KvtOrderPool::releaseOrderInternal(KVTOrderInternal* record) {
  if (record == nullptr) return;
  // The reset is done on return and not on allocation, so a record in the free list is always
  // ready to give out.
  record->resetForPool();
  records_.giveBack(record);
}

void KvtOrderPool::clear() {
  handles_.clear();
  records_.clear();
}

}  // namespace kvt
