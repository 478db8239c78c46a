// The instrument and exec mark behind each local order ID, for cancels that name only the ID.
#include <gtest/gtest.h>

#include "model/input_order_cache.h"
#include "model/instrument.h"

namespace kvt {
namespace {

KVTOrder orderOf(int32_t localID, uint8_t orderFlag = 0, uint8_t direction = KVT_DIRECTION_BUY) {
  KVTOrder order{};
  order.localOrderID = localID;
  order.orderFlag = orderFlag;
  order.direction = direction;
  return order;
}

class InputOrderCache : public ::testing::Test {
 protected:
  KvtInputOrderCache cache;
  KVTInstrumentInternal cu, al;
};

TEST_F(InputOrderCache, RecordsIDsOneToTheMaximumOnSeveralExchanges) {
  cache.configure(/*singleExchange=*/false, 10);
  EXPECT_EQ(cache.allocatedSize(), 10u);
  for (const int32_t id : {0, -1, 11, 1, 10}) {
    const KVTOrder order = orderOf(id);
    cache.addOrder(&order, &cu);
  }
  EXPECT_EQ(cache.instrumentOf(1), &cu);
  EXPECT_EQ(cache.instrumentOf(10), &cu);
  for (const int32_t id : {0, -1, 2, 11}) EXPECT_EQ(cache.instrumentOf(id), nullptr) << id;

  // A later order or quote with the ID takes it over.
  KVTQuote quote{};
  quote.localOrderID = 10;
  cache.addQuote(&quote, &al);
  EXPECT_EQ(cache.instrumentOf(10), &al);
  cache.addOrder(nullptr, &cu);
  cache.addQuote(nullptr, &cu);
}

TEST_F(InputOrderCache, MarksExerciseOrdersAlsoOnOneExchange) {
  cache.configure(/*singleExchange=*/true, 10);
  const KVTOrder exercise = orderOf(3, 2, 1);
  const KVTOrder abandon = orderOf(4, 2, 2);
  const KVTOrder normal = orderOf(5);
  cache.addOrder(&exercise, &cu);
  cache.addOrder(&abandon, &cu);
  cache.addOrder(&normal, &cu);
  EXPECT_EQ(cache.instrumentOf(3), nullptr);  // one exchange: nothing to find
  EXPECT_EQ(cache.execFlagOf(3), KvtInputOrderCache::kExecOrderMark);
  EXPECT_EQ(cache.execFlagOf(4), 0);
  EXPECT_EQ(cache.execFlagOf(5), 0);
  // The mark stays when a normal order reuses the ID.
  const KVTOrder reuse = orderOf(3);
  cache.addOrder(&reuse, &cu);
  EXPECT_EQ(cache.execFlagOf(3), KvtInputOrderCache::kExecOrderMark);
}

TEST_F(InputOrderCache, StaysEmptyUntilConfigured) {
  const KVTOrder exercise = orderOf(3, 2, 1);
  cache.setCapacity(10);
  cache.addOrder(&exercise, &cu);
  EXPECT_FALSE(cache.cancelByLocalID());
  EXPECT_EQ(cache.instrumentOf(3), nullptr);
  EXPECT_EQ(cache.execFlagOf(3), 0);
}

TEST_F(InputOrderCache, ResizesOnlyToANewSize) {
  cache.configure(false, 10);
  const KVTOrder order = orderOf(7);
  cache.addOrder(&order, &cu);
  cache.setCapacity(0);
  cache.setCapacity(10);
  EXPECT_EQ(cache.instrumentOf(7), &cu);
  cache.setCapacity(20);
  EXPECT_EQ(cache.instrumentOf(7), nullptr);
  EXPECT_EQ(cache.allocatedSize(), 20u);
}

TEST_F(InputOrderCache, NeverReachesBeyondItsTables) {
  cache.configure(false, 10);
  cache.setCapacity(5);  // tables smaller than the configured maximum
  const KVTOrder order = orderOf(7, 2, 1);
  cache.addOrder(&order, &cu);
  cache.setExecFlag(7, 3);
  EXPECT_EQ(cache.instrumentOf(7), nullptr);
  EXPECT_EQ(cache.execFlagOf(7), 0);
  cache.setExecFlag(5, 4);
  EXPECT_EQ(cache.execFlagOf(5), 4);
}

TEST_F(InputOrderCache, TheResetEmptiesEveryEntry) {
  cache.configure(false, 10);
  const KVTOrder exercise = orderOf(3, 2, 1);
  cache.addOrder(&exercise, &cu);
  cache.clear();
  EXPECT_TRUE(cache.singleExchange());
  EXPECT_FALSE(cache.cancelByLocalID());
  EXPECT_EQ(cache.maxLocalID(), 0);
  // The next login configures the same size: the day before is gone.
  cache.configure(false, 10);
  EXPECT_EQ(cache.instrumentOf(3), nullptr);
  EXPECT_EQ(cache.execFlagOf(3), 0);
}

}  // namespace
}  // namespace kvt
