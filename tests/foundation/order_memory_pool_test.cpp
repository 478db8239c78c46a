#include "foundation/order_memory_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "foundation/log.h"
#include "support/process_log.h"

namespace kvt {
namespace {

TEST(OrderMemoryPool, ReleasedBlocksComeBackFirstInFirstOut) {
  OrderMemoryPool pool;
  void* a = pool.allocateOrders();
  void* b = pool.allocateOrders();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  pool.releaseOrders(a);
  pool.releaseOrders(b);
  EXPECT_EQ(pool.allocateOrders(), a);
  EXPECT_EQ(pool.allocateOrders(), b);
  pool.releaseOrders(b);
  EXPECT_EQ(pool.allocateOrders(), b);
  pool.releaseOrders(a);
  pool.releaseOrders(b);
}

TEST(OrderMemoryPool, TheTwoSizesNeverShareBlocks) {
  OrderMemoryPool pool;
  void* batch = pool.allocateOrders();
  pool.releaseOrders(batch);
  void* order = pool.allocateOrder();
  EXPECT_NE(order, batch);  // a fresh small block, the large one still waits
  pool.releaseOrder(order);
  EXPECT_EQ(pool.allocateOrder(), order);
  EXPECT_EQ(pool.allocateOrders(), batch);
  // Released blocks of both sizes are freed with the pool (the leak checker watches).
  pool.releaseOrder(order);
  pool.releaseOrders(batch);
}

TEST(OrderMemoryPool, AFailedAllocationIsNullAndLoggedEachTime) {
  setLogLevel("info");
  OrderMemoryPool pool([](size_t) -> void* { return nullptr; });
  EXPECT_EQ(pool.allocateOrders(), nullptr);
  EXPECT_EQ(pool.allocateOrders(), nullptr);
  EXPECT_EQ(pool.allocateOrder(), nullptr);
  EXPECT_EQ(testing_support::logCount("allocate orders memory failed."), 2u);
  EXPECT_EQ(testing_support::logCount("allocate order memory failed."), 1u);
}

/// Blocks obtained from the system, per size, by the pool of the thread test.
std::atomic<int> obtainedOrder{0};
std::atomic<int> obtainedOrders{0};

void* countingAllocate(size_t size) {
  ++(size == OrderMemoryPool::kOrderBlockSize ? obtainedOrder : obtainedOrders);
  return std::malloc(size);
}

TEST(OrderMemoryPool, ThreadsShareThePoolWithoutLosingBlocks) {
  OrderMemoryPool pool(&countingAllocate);
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::atomic<int> missing{0};  // null blocks
  std::atomic<int> shared{0};   // blocks another thread wrote while this one held them
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, mark = static_cast<unsigned char>(t + 1)] {
      for (int i = 0; i < kRounds; ++i) {
        auto* batch = static_cast<unsigned char*>(pool.allocateOrders());
        auto* order = static_cast<unsigned char*>(pool.allocateOrder());
        if (batch == nullptr || order == nullptr) {
          ++missing;
          return;
        }
        std::memset(batch, mark, OrderMemoryPool::kOrdersBlockSize);
        std::memset(order, mark, OrderMemoryPool::kOrderBlockSize);
        const auto held = [mark](const unsigned char* block, size_t size) {
          return std::all_of(block, block + size, [mark](unsigned char b) { return b == mark; });
        };
        if (!held(batch, OrderMemoryPool::kOrdersBlockSize) ||
            !held(order, OrderMemoryPool::kOrderBlockSize)) {
          ++shared;
        }
        pool.releaseOrder(order);
        pool.releaseOrders(batch);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(missing.load(), 0);
  EXPECT_EQ(shared.load(), 0);
  // A thread holds one block of each size at a time: the pool never needed more than one per
  // thread, and every block it obtained is back, each once.
  const int orders = obtainedOrder.load();
  const int batches = obtainedOrders.load();
  EXPECT_GE(orders, 1);
  EXPECT_LE(orders, kThreads);
  EXPECT_GE(batches, 1);
  EXPECT_LE(batches, kThreads);
  std::vector<void*> orderBlocks;
  std::vector<void*> batchBlocks;
  for (int i = 0; i < orders; ++i) orderBlocks.push_back(pool.allocateOrder());
  for (int i = 0; i < batches; ++i) batchBlocks.push_back(pool.allocateOrders());
  std::set<void*> back(orderBlocks.begin(), orderBlocks.end());
  back.insert(batchBlocks.begin(), batchBlocks.end());
  EXPECT_EQ(back.size(), static_cast<size_t>(orders + batches));
  EXPECT_EQ(back.count(nullptr), 0u);
  EXPECT_EQ(obtainedOrder.load(), orders);  // all from the free blocks, none obtained anew
  EXPECT_EQ(obtainedOrders.load(), batches);
  for (void* block : orderBlocks) pool.releaseOrder(block);
  for (void* block : batchBlocks) pool.releaseOrders(block);
}

}  // namespace
}  // namespace kvt
