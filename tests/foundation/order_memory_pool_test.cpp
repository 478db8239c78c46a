#include "foundation/order_memory_pool.h"

#include <gtest/gtest.h>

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

TEST(OrderMemoryPool, ThreadsShareThePoolWithoutLosingBlocks) {
  OrderMemoryPool pool;
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        void* batch = pool.allocateOrders();
        void* order = pool.allocateOrder();
        static_cast<char*>(batch)[1023] = 1;
        static_cast<char*>(order)[63] = 1;
        pool.releaseOrder(order);
        pool.releaseOrders(batch);
      }
    });
  }
  for (auto& thread : threads) thread.join();
}

}  // namespace
}  // namespace kvt
