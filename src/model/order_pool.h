// The source of order handles and records: both come from large preallocated chunks, so that
// adding an order allocates nothing until a chunk is used up, and a new chunk's members are
// built one by one as they are given out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/result_codes.h"
#include "model/chunk_pool.h"
#include "model/order.h"

namespace kvt {

/// One per order container, used only on the thread that writes the container. Chunks are
/// only added while the pool lives; what is released is reused, last in first out.
class KvtOrderPool {
 public:
  static constexpr size_t kHandlesPerChunk = 65536;
  static constexpr size_t kRecordsPerChunk = 19418;
  /// The smallest chunk a reservation makes.
  static constexpr size_t kMinReserve = 1024;

  KvtOrderPool() = default;
  ~KvtOrderPool() { clear(); }
  KvtOrderPool(const KvtOrderPool&) = delete;
  KvtOrderPool& operator=(const KvtOrderPool&) = delete;

  /// One chunk of each kind, its memory written through: made before the day's events.
  int32_t init();

  /// A handle, which may still point at the record it had; null when no chunk can be had.
  KvtOrderHandle* allocateOrder();
  /// A record in its reset state; null when no chunk can be had.
  KVTOrderInternal* allocateOrderInternal();
  /// The handle goes back as it is, a record still attached staying attached; null ignored.
  void releaseOrder(KvtOrderHandle* handle);
  /// The record is reset and goes back; null ignored.
  void releaseOrderInternal(KVTOrderInternal* record);

  /// A chunk made when the pool runs out: written as its members are given out.
  int32_t allocateOrderChunk() { return addHandles(kHandlesPerChunk, ChunkTouch::AsBuilt); }
  int32_t allocateOrderInternalChunk() { return addRecords(kRecordsPerChunk, ChunkTouch::AsBuilt); }
  /// A chunk for at least `n` more, written through: made ahead of the events that use it.
  int32_t reserveOrders(int n) { return addHandles(reserveSize(n), ChunkTouch::Now); }
  int32_t reserveOrderInternals(int n) { return addRecords(reserveSize(n), ChunkTouch::Now); }

  /// Frees every chunk; the handles and records given out are gone with them.
  void clear();

  size_t handleChunkCount() const { return handles_.chunkCount(); }
  size_t recordChunkCount() const { return records_.chunkCount(); }
  size_t freeHandleCount() const { return handles_.freeCount(); }
  size_t freeRecordCount() const { return records_.freeCount(); }

 private:
  static size_t reserveSize(int n) {
    return n > static_cast<int>(kMinReserve) ? static_cast<size_t>(n) : kMinReserve;
  }
  int32_t addHandles(size_t count, ChunkTouch touch);
  int32_t addRecords(size_t count, ChunkTouch touch);

  ChunkPool<KvtOrderHandle> handles_;
  ChunkPool<KVTOrderInternal> records_;
};

}  // namespace kvt
