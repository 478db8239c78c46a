// The searches of orders, trades and quotes: the trading-day clock across midnight and 17:00,
// the filters' criteria, and the capacity of the answer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "model/record_search.h"
#include "order_builders.h"

namespace kvt {
namespace {

using model_test::orderReport;
using model_test::quoteReport;
using model_test::setText;
using model_test::tradeReport;
using model_test::TradingDay;

// The day starts after 17:00, so evening times come before morning ones: 21:00:00 is 4 * 3600 =
// 14'400 and 09:30:00 is 16.5 * 3600 = 59'400. 17:00:00 itself is 86'400, the end of the day, and
// not 0.
TEST(TradingDayClock, SecondsCountFromFiveInTheEvening) {
  struct Case {
    const char* time;
    int second;
  };
  const Case cases[] = {{"17:00:01", 1},      {"21:00:00", 14'400}, {"23:59:59", 25'199},
                        {"00:00:00", 25'200}, {"09:30:00", 59'400}, {"15:00:00", 79'200},
                        {"16:59:59", 86'399}, {"17:00:00", 86'400}};
  for (const Case& c : cases) {
    // The nine bytes hold eight characters and the terminating zero that the initializer leaves in
    // the last byte.
    char time[9] = {};
    std::memcpy(time, c.time, 8);
    EXPECT_EQ(tradingDaySecond(time), c.second) << c.time;
  }
}

// A filter that lets every stored order through. In these byte fields 255 means no restriction,
// because 0 can be a real criterion, as orderCategory is below. The other fields stay zero: no
// direction, no place and empty time bounds.
KVTOrderFilter anyOrder() {
  KVTOrderFilter filter{};
  filter.offsetFlag = filter.orderCategory = filter.orderType = 255;
  std::memset(filter.statuses, 255, sizeof filter.statuses);
  return filter;
}

// Runs the search and returns the system IDs in the order found, so that a test can compare them
// as a list.
std::vector<int32_t> foundOrders(const KvtOrderContainer& orders, const KVTOrderFilter& filter) {
  const KVTOrder* out[16] = {};
  const uint32_t n = orders.findOrders(filter, 16, out);
  std::vector<int32_t> ids;
  // findOrders returns how many orders match, which may be more than it wrote, so the loop must
  // also stop at the size of the array.
  for (uint32_t i = 0; i < n && i < 16; ++i) ids.push_back(out[i]->sysOrderID);
  return ids;
}

using ::testing::ElementsAre;

// On the trading-day clock the window is 14'400 to 34'200. 23:15:00 (22'500) and 01:00:00 (28'800)
// fall inside, 09:30:00 (59'400) is too late, and 20:59:59 (14'399) misses by one second. By plain
// clock time the lower bound would be above the upper one.
TEST(OrderSearch, ANightSessionFilterRunsAcrossMidnight) {
  TradingDay day;
  day.orders.addOrder(0, orderReport(1, 1, "cu2603", "21:00:00"));
  day.orders.addOrder(0, orderReport(2, 2, "cu2603", "23:15:00"));
  day.orders.addOrder(0, orderReport(3, 3, "cu2603", "01:00:00"));
  day.orders.addOrder(0, orderReport(4, 4, "cu2603", "09:30:00"));
  day.orders.addOrder(0, orderReport(5, 5, "cu2603", "20:59:59"));
  KVTOrderFilter filter = anyOrder();
  setText(filter.insertTimeFrom, "21:00:00");
  setText(filter.insertTimeTo, "02:30:00");
  EXPECT_THAT(foundOrders(day.orders, filter), ElementsAre(1, 2, 3));
}

TEST(OrderSearch, FiveOClockIsTheLastSecondOfTheDay) {
  TradingDay day;
  day.orders.addOrder(0, orderReport(1, 1, "cu2603", "16:59:59"));
  day.orders.addOrder(0, orderReport(2, 2, "cu2603", "17:00:00"));
  day.orders.addOrder(0, orderReport(3, 3, "cu2603", "17:00:01"));
  KVTOrderFilter filter = anyOrder();
  // From 79'200 on, 16:59:59 (86'399) and 17:00:00 (86'400) match, while 17:00:01 is second 1 of
  // the day and drops out.
  setText(filter.insertTimeFrom, "15:00:00");
  EXPECT_THAT(foundOrders(day.orders, filter), ElementsAre(1, 2));
  setText(filter.insertTimeTo, "16:59:59");
  EXPECT_THAT(foundOrders(day.orders, filter), ElementsAre(1));
  filter = anyOrder();
  setText(filter.insertTimeTo, "17:00:00");
  // As the last second, 17:00:00 makes an upper bound that admits the whole day. Were it second 0,
  // all three orders would fail.
  EXPECT_THAT(foundOrders(day.orders, filter), ElementsAre(1, 2, 3));
}

TEST(OrderSearch, AnOrderWithoutInsertTimeFailsOnlyALowerBound) {
  TradingDay day;
  day.orders.addOrder(0, orderReport(1, 1, "cu2603", ""));
  KVTOrderFilter filter = anyOrder();
  setText(filter.insertTimeTo, "15:00:00");
  // With only an upper bound the empty time passes; once a lower bound is added below, the same
  // order fails.
  EXPECT_THAT(foundOrders(day.orders, filter), ElementsAre(1));
  setText(filter.insertTimeFrom, "09:00:00");
  EXPECT_TRUE(foundOrders(day.orders, filter).empty());
}

TEST(OrderSearch, CodesStatusesAndPlace) {
  TradingDay day;
  KVTInstrumentInternal* gold = day.mirror.instrument("au2606", day.exchange, "au");
  day.orders.addOrder(0, orderReport(1, 1, "cu2603"));  // buy open limit, queuing
  FtdOrder sell = orderReport(2, 2, "au2606");
  sell.Direction = '1';
  sell.CombOffsetFlag[0] = '1';
  sell.OrderStatus = '0';
  day.orders.addOrder(0, sell);
  day.orders.addOrder(0, orderReport(3, 3, "zz0000"));  // no instrument
  // The builder's report gives a queuing order, so the status has to be unset by hand afterwards.
  KvtOrderHandle* unset = day.orders.addOrder(0, orderReport(4, 4, "cu2603"));
  unset->setStatus(KVT_ORDER_STATUS_INVALID);
  KvtOrderHandle* released = day.orders.addOrder(0, orderReport(5, 5, "cu2603"));
  day.orders.releaseOrder(released);

  KVTOrderFilter filter = anyOrder();
  // Even a filter without restrictions leaves out order 5, since it was released.
  EXPECT_THAT(foundOrders(day.orders, filter), ElementsAre(1, 2, 3, 4));
  filter.direction = KVT_DIRECTION_SELL;
  EXPECT_THAT(foundOrders(day.orders, filter), ElementsAre(2));
  filter = anyOrder();
  filter.offsetFlag = KVT_OFFSET_FLAG_OPEN;
  filter.orderType = KVT_ORDER_TYPE_LIMIT;
  filter.orderCategory = 0;
  // Order 3 passes although it has no instrument: only the place criteria need one. Order 2 fails
  // on its offset.
  EXPECT_THAT(foundOrders(day.orders, filter), ElementsAre(1, 3, 4));
  // One status named; 255 in the other bytes also matches an unset status.
  filter = anyOrder();
  filter.statuses[0] = KVT_ORDER_STATUS_QUEUING;
  EXPECT_THAT(foundOrders(day.orders, filter), ElementsAre(1, 3, 4));
  filter.statuses[0] = KVT_ORDER_STATUS_ACCEPTED;
  EXPECT_THAT(foundOrders(day.orders, filter), ElementsAre(4));

  filter = anyOrder();
  filter.instrument = gold->publicPart();
  EXPECT_THAT(foundOrders(day.orders, filter), ElementsAre(2));
  filter = anyOrder();
  filter.product = day.copper->publicPart()->getProduct();
  // Product and exchange are reached through the instrument, so order 3 matches neither. Copper
  // alone gives 1 and 4; the exchange, shared with gold, adds 2.
  EXPECT_THAT(foundOrders(day.orders, filter), ElementsAre(1, 4));
  filter = anyOrder();
  filter.exchange = day.exchange->publicPart();
  EXPECT_THAT(foundOrders(day.orders, filter), ElementsAre(1, 2, 4));
  // A newly made exchange that no order's instrument belongs to, so nothing may match.
  KVTExchangeInternal other;
  filter.exchange = other.publicPart();
  EXPECT_TRUE(foundOrders(day.orders, filter).empty());
}

// The return value is the full number of matches whatever the capacity, so a caller can ask for
// the count first. Both a capacity of 0 and a null array are accepted for that.
TEST(OrderSearch, CapacityLimitsWhatIsWrittenNotWhatIsCounted) {
  TradingDay day;
  for (uint32_t i = 1; i <= 3; ++i) day.orders.addOrder(0, orderReport(i, i, "cu2603"));
  const KVTOrderFilter filter = anyOrder();
  const KVTOrder* out[3] = {};
  EXPECT_EQ(day.orders.findOrders(filter, 0, out), 3u);
  EXPECT_EQ(out[0], nullptr);
  EXPECT_EQ(day.orders.findOrders(filter, 16, nullptr), 3u);
  EXPECT_EQ(day.orders.findOrders(filter, 1, out), 3u);
  EXPECT_EQ(+out[0]->sysOrderID, 1);
  // With a capacity of 1 the second slot keeps its null.
  EXPECT_EQ(out[1], nullptr);
}

// The window is 14'400 to 79'200 with both ends included: trade 4 at 15:00:00 is on the bound and
// stays, trade 3 at 16:00:00 (82'800) falls out. Matches come in the order the trades were added,
// not in order of time.
TEST(TradeSearch, ADayFilterKeepsTheMorningAndDropsTheAfternoonAfterTheClose) {
  TradingDay day;
  KvtOrderHandle* order = day.orders.addOrder(0, orderReport(1, 1, "cu2603"));
  const std::pair<int64_t, const char*> reports[] = {
      {1, "21:30:00"}, {2, "09:30:00"}, {3, "16:00:00"}, {4, "15:00:00"}};
  for (const auto& [id, time] : reports) {
    day.trades.addTrade(tradeReport(id, 1, time))->setOrder(order);
  }
  // This trade gets no order, but time and direction are its own, so it can still match on those.
  FtdTrade orphan = tradeReport(5, 2, "10:00:00");
  orphan.Direction = '1';
  day.trades.addTrade(orphan);

  KVTTradeFilter filter{};
  filter.offsetFlag = 255;
  setText(filter.tradeTimeFrom, "21:00:00");
  setText(filter.tradeTimeTo, "15:00:00");
  const KVTTrade* out[8] = {};
  // The assertion is fatal on purpose: with fewer matches the slots read below could be null.
  ASSERT_EQ(day.trades.findTrades(filter, 8, out), 4u);
  EXPECT_EQ(+out[0]->tradeID, 1);
  EXPECT_EQ(+out[1]->tradeID, 2);
  EXPECT_EQ(+out[2]->tradeID, 4);
  EXPECT_EQ(+out[3]->tradeID, 5);

  // The place goes through the order: a trade without one fails it.
  filter.instrument = day.copper->publicPart();
  EXPECT_EQ(day.trades.findTrades(filter, 8, out), 3u);
  filter = KVTTradeFilter{};
  // The fresh filter also dropped the time bounds and the instrument, and the 255 has to be set
  // again because value-initialization left 0 there.
  filter.offsetFlag = 255;
  filter.direction = KVT_DIRECTION_SELL;
  ASSERT_EQ(day.trades.findTrades(filter, 8, out), 1u);
  EXPECT_EQ(+out[0]->tradeID, 5);
  // A direction of 0 lifts that criterion, so the empty result is due to the offset alone.
  filter.direction = 0;
  filter.offsetFlag = KVT_OFFSET_FLAG_CLOSE;
  EXPECT_EQ(day.trades.findTrades(filter, 8, out), 0u);
}

// The window runs from 14'400 to 27'000, so 22:00:00 (18'000) and 22:30:00 (19'800) match and
// 10:00:00 (61'200) does not. Quote 3 has no instrument: it passes by time and drops out once an
// instrument is asked for.
TEST(QuoteSearch, TimeStatusAndTheQuotesOwnInstrument) {
  TradingDay day;
  day.quotes.addQuoteFromReport(0, quoteReport(1, 1, "cu2603", "22:00:00"));
  day.quotes.addQuoteFromReport(0, quoteReport(2, 2, "cu2603", "10:00:00"))
      ->setQuoteStatus(KVT_ORDER_STATUS_CANCELED);
  day.quotes.addQuoteFromReport(0, quoteReport(3, 3, "zz0000", "22:30:00"));
  KVTQuoteFilter filter{};
  std::memset(filter.statuses, 255, sizeof filter.statuses);
  setText(filter.insertTimeFrom, "21:00:00");
  setText(filter.insertTimeTo, "00:30:00");
  const KVTQuote* out[4] = {};
  ASSERT_EQ(day.quotes.findQuotes(filter, 4, out), 2u);
  EXPECT_EQ(+out[0]->sysOrderID, 1);
  EXPECT_EQ(+out[1]->sysOrderID, 3);
  filter.instrument = day.copper->publicPart();
  EXPECT_EQ(day.quotes.findQuotes(filter, 4, out), 1u);
  filter = KVTQuoteFilter{};
  std::memset(filter.statuses, 255, sizeof filter.statuses);
  // The status is named in the third slot with 255 before it, so its place in the array does not
  // matter.
  filter.statuses[2] = KVT_ORDER_STATUS_CANCELED;
  ASSERT_EQ(day.quotes.findQuotes(filter, 4, out), 1u);
  EXPECT_EQ(+out[0]->sysOrderID, 2);
}

}  // namespace
}  // namespace kvt
