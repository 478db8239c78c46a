#include "model/order_pool.h"

#include <new>

#include "foundation/log.h"
#include "model/model_results.h"

namespace kvt {

int32_t KvtOrderPool::init() {
  const int32_t handles = allocateOrderChunk();
  if (handles != kModelOk) return handles;
  return allocateOrderInternalChunk();
}

int32_t KvtOrderPool::addHandles(size_t count) {
  std::unique_ptr<KvtOrderHandle[]> chunk(new (std::nothrow) KvtOrderHandle[count]);
  if (chunk == nullptr) return kErrNoPooledBlock;
  for (size_t i = 0; i < count; ++i) freeHandles_.push_back(&chunk[i]);
  handleChunks_.push_back(std::move(chunk));
  return kModelOk;
}

int32_t KvtOrderPool::addRecords(size_t count) {
  std::unique_ptr<KVTOrderInternal[]> chunk(new (std::nothrow) KVTOrderInternal[count]);
  if (chunk == nullptr) return kErrNoPooledBlock;
  for (size_t i = 0; i < count; ++i) freeRecords_.push_back(&chunk[i]);
  recordChunks_.push_back(std::move(chunk));
  return kModelOk;
}

KvtOrderHandle* KvtOrderPool::allocateOrder() {
  if (freeHandles_.empty()) {
    const int32_t result = allocateOrderChunk();
    if (result != kModelOk) {
      KVT_LOG_ERROR("allocate order chunk failed, error code: %d", result);
      return nullptr;
    }
  }
  KvtOrderHandle* handle = freeHandles_.back();
  freeHandles_.pop_back();
  return handle;
}

KVTOrderInternal* KvtOrderPool::allocateOrderInternal() {
  if (freeRecords_.empty()) {
    const int32_t result = allocateOrderInternalChunk();
    if (result != kModelOk) {
      KVT_LOG_ERROR("allocate order internal chunk failed, error code: %d", result);
      return nullptr;
    }
  }
  KVTOrderInternal* record = freeRecords_.back();
  freeRecords_.pop_back();
  return record;
}

void KvtOrderPool::releaseOrder(KvtOrderHandle* handle) {
  if (handle != nullptr) freeHandles_.push_back(handle);
}

void KvtOrderPool::releaseOrderInternal(KVTOrderInternal* record) {
  if (record == nullptr) return;
  record->resetForPool();
  freeRecords_.push_back(record);
}

void KvtOrderPool::clear() {
  freeHandles_.clear();
  freeRecords_.clear();
  handleChunks_.clear();
  recordChunks_.clear();
}

}  // namespace kvt
