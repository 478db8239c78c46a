// The pool of order handles and records: chunk sizes, reuse and the state a record comes back in.
#include <gtest/gtest.h>

#include "model/order_pool.h"
#include "model/trade.h"

namespace kvt {
namespace {

// A chunk is handed out from its end towards its start, so neighbouring allocations differ by one.
// Handles and records have separate chunks, counted separately.
TEST(OrderPool, OneChunkOfEachKindLastsUntilItIsUsedUp) {
  KvtOrderPool pool;
  ASSERT_EQ(pool.init(), 0);
  KvtOrderHandle* firstHandle = pool.allocateOrder();
  KVTOrderInternal* firstRecord = pool.allocateOrderInternal();
  // A fresh chunk gives out its last member first, then the one before it.
  EXPECT_EQ(pool.allocateOrder(), firstHandle - 1);
  EXPECT_EQ(pool.allocateOrderInternal(), firstRecord - 1);
  // Two of each kind are already out, so counting from 2 takes exactly the rest of the chunk; the
  // next allocation of each kind has to open a second one.
  for (size_t i = 2; i < KvtOrderPool::kHandlesPerChunk; ++i)
    ASSERT_NE(pool.allocateOrder(), nullptr);
  for (size_t i = 2; i < KvtOrderPool::kRecordsPerChunk; ++i) {
    ASSERT_NE(pool.allocateOrderInternal(), nullptr);
  }
  EXPECT_EQ(pool.handleChunkCount(), 1u);
  EXPECT_EQ(pool.recordChunkCount(), 1u);
  EXPECT_NE(pool.allocateOrder(), nullptr);
  EXPECT_NE(pool.allocateOrderInternal(), nullptr);
  EXPECT_EQ(pool.handleChunkCount(), 2u);
  EXPECT_EQ(pool.recordChunkCount(), 2u);
}

TEST(OrderPool, ARecordGivenBackIsReusedBeforeTheChunkGoesOn) {
  KvtOrderPool pool;
  ASSERT_EQ(pool.init(), 0);
  KVTOrderInternal* last = pool.allocateOrderInternal();
  KVTOrderInternal* middle = pool.allocateOrderInternal();
  KVTOrderInternal* third = pool.allocateOrderInternal();
  EXPECT_EQ(pool.freeRecordCount(), KvtOrderPool::kRecordsPerChunk - 3);
  middle->price = 7;
  pool.releaseOrderInternal(middle);
  EXPECT_EQ(pool.freeRecordCount(), KvtOrderPool::kRecordsPerChunk - 2);
  // The record given back is preferred over the untouched rest of the chunk, and its price of 7
  // has been wiped on the way. After it, allocation goes on just below the third record.
  EXPECT_EQ(pool.allocateOrderInternal(), middle);
  EXPECT_EQ(+middle->price, 0.0);
  EXPECT_EQ(pool.allocateOrderInternal(), third - 1);
  EXPECT_EQ(+(third - 1)->hedgeFlag, 1);
  EXPECT_EQ(last - 1, middle);
}

TEST(OrderPool, AReleasedRecordComesBackReset) {
  KvtOrderPool pool;
  pool.init();
  KvtOrderHandle* handle = pool.allocateOrder();
  KVTOrderInternal* record = pool.allocateOrderInternal();
  handle->attach(record);
  handle->setStatus(KVT_ORDER_STATUS_ALL_TRADED)->setErrorID(-3);
  record->hedgeFlag = 3;
  record->calcFlags = 0x8FFF;
  KVTTradeInternal trade;
  // Eight trades make the vector allocate, so the capacity compared further down is not zero.
  for (int i = 0; i < 8; ++i) handle->addTrade(&trade);
  const size_t capacity = record->trades.capacity();

  // Attaching null detaches the handle and returns the record it held. This comes before the
  // release, so that the handle does not keep pointing at a record the pool may give to another
  // order.
  EXPECT_EQ(handle->attach(nullptr), record);
  pool.releaseOrderInternal(record);
  EXPECT_EQ(pool.allocateOrderInternal(), record);
  EXPECT_EQ(+record->hedgeFlag, 1);
  EXPECT_EQ(+record->orderStatus, 0);
  EXPECT_EQ(+record->errorID, 0);
  EXPECT_EQ(+record->handle, nullptr);
  EXPECT_EQ(+record->calcFlags, 0x8000);
  EXPECT_TRUE(record->trades.empty());
  // The trade list is emptied but keeps its storage, so a reused record can list as many trades
  // without allocating.
  EXPECT_EQ(record->trades.capacity(), capacity);

  const size_t freeHandles = pool.freeHandleCount();
  const size_t freeRecords = pool.freeRecordCount();
  pool.releaseOrder(nullptr);
  pool.releaseOrderInternal(nullptr);
  EXPECT_EQ(pool.freeHandleCount(), freeHandles);
  EXPECT_EQ(pool.freeRecordCount(), freeRecords);
}

TEST(OrderPool, AttachGivesTheNewRecordItsStartAndResetLeavesItUnset) {
  KvtOrderPool pool;
  pool.init();
  KvtOrderHandle* handle = pool.allocateOrder();
  KVTOrderInternal* record = pool.allocateOrderInternal();
  EXPECT_EQ(handle->attach(record), nullptr);
  EXPECT_EQ(+record->handle, handle);
  EXPECT_EQ(+record->orderStatus, KVT_ORDER_STATUS_CREATED);
  EXPECT_EQ(+record->channelID, 255);
  EXPECT_EQ(+record->frontNo, 255);
  record->price = 5;
  record->calcFlags = 0xFFFF;
  // Unlike a release, a handle's reset keeps the link to its record, and it clears calcFlags to 0,
  // where a released record comes back with 0x8000.
  handle->reset();
  EXPECT_EQ(+record->handle, handle);
  EXPECT_EQ(+record->orderStatus, KVT_ORDER_STATUS_INVALID);
  EXPECT_EQ(+record->price, 0.0);
  EXPECT_EQ(+record->calcFlags, 0);
  EXPECT_EQ(+record->hedgeFlag, 1);
}

}  // namespace
}  // namespace kvt
