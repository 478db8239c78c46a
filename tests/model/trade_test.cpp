// Trades from their reports: the sides of a self-trade, the link to the order, and trades that
// arrive ahead of their order.
#include <gtest/gtest.h>

#include <vector>

#include "order_builders.h"
#include "support/process_log.h"
#include "wire/storage_event.h"

namespace kvt {
namespace {

using model_test::orderReport;
using model_test::setText;
using model_test::tradeReport;
using model_test::TradingDay;

// The character codes of the report become the model's own codes. Known codes map to their
// constants; unknown ones are handled field by field, as the second trade shows, and do not keep
// the trade from being stored.
TEST(Trades, AReportFillsTheTrade) {
  TradingDay day;
  FtdTrade field = tradeReport(123456, 7, "09:31:05", 3);
  field.Direction = '1';
  field.OffsetFlag = '2';
  field.HedgeFlag = '3';
  KVTTradeInternal* trade = day.trades.addTrade(field);
  EXPECT_EQ(+trade->tradeID, 123456);
  EXPECT_EQ(+trade->sysOrderID, 7u);
  EXPECT_EQ(trade->getSysOrderID(), 7u);
  EXPECT_EQ(trade->getLocalOrderID(), 107u);
  EXPECT_EQ(+trade->exchangeOrderID, 1'000'007);  // marker form
  EXPECT_EQ(+trade->direction, KVT_DIRECTION_SELL);
  EXPECT_EQ(+trade->offsetFlag, KVT_OFFSET_FLAG_FORCE_CLOSE);
  EXPECT_EQ(+trade->hedgeFlag, 3);
  EXPECT_EQ(+trade->volume, 3u);
  EXPECT_DOUBLE_EQ(+trade->price, 70'010.0);
  EXPECT_EQ(std::string(trade->tradeTime), "09:31:05");
  EXPECT_EQ(+trade->orderGroupID, 3);
  EXPECT_EQ(+trade->margin, 0.0);
  EXPECT_EQ(+trade->index, 0u);

  FtdTrade odd = tradeReport(2, 7, "09:31:06");
  // Three unknown codes with three results: the offset becomes the invalid flag, the direction 0,
  // and the hedge flag is only shifted, 'h' - '0' = 104 - 48 = 56.
  odd.OffsetFlag = '9';
  odd.HedgeFlag = 'h';
  odd.Direction = '7';
  KVTTradeInternal* second = day.trades.addTrade(odd);
  EXPECT_EQ(+second->offsetFlag, KVT_OFFSET_FLAG_INVALID);
  EXPECT_EQ(+second->hedgeFlag, 'h' - '0');  // kept as it came, less '0'
  EXPECT_EQ(+second->direction, 0);
  // The index is the trade's place in the container, counted from 0.
  EXPECT_EQ(+second->index, 1u);
}

// Two trades with the same trade ID but different system order IDs are the two sides, and adding
// the second links both.
TEST(Trades, SidesOfASelfTradePointAtEachOtherOnce) {
  TradingDay day;
  testing_support::LogWatch log;
  KVTTradeInternal* first = day.trades.addTrade(tradeReport(900, 1, "10:00:00"));
  KVTTradeInternal* second = day.trades.addTrade(tradeReport(900, 2, "10:00:00"));
  EXPECT_EQ(+first->matchedTrade, second->publicPart());
  EXPECT_EQ(+second->matchedTrade, first->publicPart());

  KVTTradeInternal* third = day.trades.addTrade(tradeReport(900, 3, "10:00:00"));
  // The third trade finds the first under ID 900 and points at it, but the first keeps its link to
  // the second and logs the refusal. The link is therefore not mutual for the third, and the
  // lookup still returns the first.
  EXPECT_EQ(+third->matchedTrade, first->publicPart());
  EXPECT_EQ(+first->matchedTrade, second->publicPart());
  EXPECT_EQ(log.count("matched trade has been set."), 1u);
  EXPECT_EQ(day.trades.findByTradeID(900), first);

  // Two reports of one order are not the two sides of a trade.
  KVTTradeInternal* same = day.trades.addTrade(tradeReport(901, 4, "10:00:01"));
  // Both reports are stored as trades of their own; the equal system order ID only prevents the
  // link.
  KVTTradeInternal* again = day.trades.addTrade(tradeReport(901, 4, "10:00:01"));
  EXPECT_EQ(+same->matchedTrade, nullptr);
  EXPECT_EQ(+again->matchedTrade, nullptr);
  EXPECT_EQ(log.count("the system id of the two orders is equal which is not occurred for "
                      "matched trades."),
            2u);

  // Matching with itself and matching with null are each refused with their own log line.
  first->matchTrade(first);
  first->matchTrade(nullptr);
  EXPECT_EQ(log.count("forbid to match self."), 1u);
  EXPECT_EQ(log.count("matched trade invalid."), 1u);
}

TEST(Trades, TheOrderIsLinkedOnceAndItsInstrumentReachedThroughItsHandle) {
  TradingDay day;
  testing_support::LogWatch log;
  KvtOrderHandle* handle = day.orders.addOrder(0, orderReport(5, 1, "cu2603"));
  KvtOrderHandle* other = day.orders.addOrder(0, orderReport(6, 2, "cu2603"));
  KVTTradeInternal* trade = day.trades.addTrade(tradeReport(1, 5, "09:31:00"));
  EXPECT_EQ(trade->getInstrument(), nullptr);

  // The refused null does not use up the single link: the real handle is still accepted next, and
  // only the second order is turned away.
  trade->setOrder(nullptr);
  EXPECT_EQ(log.count("order is nullptr."), 1u);
  trade->setOrder(handle);
  trade->setOrder(other);
  EXPECT_EQ(log.count("order has been set."), 1u);
  EXPECT_EQ(+trade->order, handle->record()->publicPart());
  // The instrument comes back as the internal record, while the order field above holds the public
  // part.
  EXPECT_EQ(trade->getInstrument(), day.copper);

  // The trade keeps no instrument of its own, so releasing the order's handle takes the instrument
  // away from it too.
  day.orders.releaseOrder(handle);
  EXPECT_EQ(trade->getInstrument(), nullptr);
}

/// The storage as the trade executor runs it: a report whose order is stored is booked on
/// the order; one whose order is missing is parked the first time.
class ReplayingStorage : public model_test::TestContext {
 public:
  ReplayingStorage(KvtOrderContainer& orders, KvtTradeContainer& trades)
      : orders_(orders), trades_(trades) {}

  // One entry for each report handled, with the replay count it came with and whether its order
  // was found.
  struct Run {
    int64_t tradeID;
    uint32_t seqNo;
    uint32_t replayCount;
    bool booked;
  };

  // The way in for replayed trades: the container hands a parked report back as an event. The
  // event's kind and size are checked, and its bytes are copied into a local report, so the data
  // pointer needs no particular alignment.
  int32_t storeEventSync(const KvtStorageEvent& event) override {
    EXPECT_EQ(+event.eventID, storage_event::kTradeReport);
    EXPECT_EQ(+event.length, sizeof(FtdTrade));
    EXPECT_EQ(+event.errorInfo, nullptr);
    FtdTrade field;
    std::memcpy(&field, event.data, sizeof field);
    return tradeReport(field, event.seqSeries, event.seqNo, event.replayCount);
  }

  // Inside this class the name means this method and hides the builder of the same name; the tests
  // call the builder by that name to make the report passed in.
  int32_t tradeReport(const FtdTrade& field, uint32_t seqSeries, uint32_t seqNo,
                      uint32_t replayCount) {
    KvtOrderHandle* order = orders_.findBySysID(static_cast<int32_t>(field.OrderSystemNo.value));
    // Recorded before the branch, so reports that end up parked are listed as well.
    runs.push_back({identifierOf(field.TradeID), seqNo, replayCount, order != nullptr});
    if (order == nullptr) {
      // Only a first attempt is parked. Without the condition, a replayed report whose order is
      // still missing would go back to waiting.
      if (replayCount == 0) trades_.parkTrade(field, seqSeries, seqNo, replayCount);
      return 0;
    }
    KVTTradeInternal* trade = trades_.addTrade(field);
    // Trade and order are linked in both directions, so that the order can list its trades.
    trade->setOrder(order);
    order->addTrade(trade);
    return 0;
  }

  std::vector<Run> runs;

 private:
  // The containers are borrowed and must outlive this object.
  KvtOrderContainer& orders_;
  KvtTradeContainer& trades_;
};

TEST(Trades, EarlyTradesAreReplayedOnceAndInOrderWhenTheirOrderArrives) {
  TradingDay day;
  ReplayingStorage storage(day.orders, day.trades);
  // The context has to be set before the replay, because parked reports come back through its
  // storeEventSync.
  day.trades.setContext(&storage);

  storage.tradeReport(tradeReport(31, 7, "09:31:00"), 2, 10, 0);
  storage.tradeReport(tradeReport(32, 8, "09:31:01"), 2, 11, 0);
  storage.tradeReport(tradeReport(33, 7, "09:31:02"), 2, 12, 0);
  // Parked reports are not trades yet: they are counted by system order ID and stay out of
  // count().
  EXPECT_EQ(day.trades.count(), 0u);
  EXPECT_EQ(day.trades.parkedCount(7), 2u);

  // Adding the order replays nothing by itself; the replay is a separate step that must follow it,
  // or the reports would again find no order.
  KvtOrderHandle* order = day.orders.addOrder(0, orderReport(7, 1, "cu2603"));
  // Drops the three first attempts, so that only replays are counted from here on.
  storage.runs.clear();
  day.trades.replayParkedTrades(7);
  ASSERT_EQ(storage.runs.size(), 2u);
  EXPECT_EQ(+storage.runs[0].tradeID, 31);
  // A replay keeps the sequence number of the original report, 10 and then 12, and raises the
  // replay count from 0 to 1.
  EXPECT_EQ(+storage.runs[0].seqNo, 10u);
  EXPECT_EQ(+storage.runs[0].replayCount, 1u);
  EXPECT_TRUE(storage.runs[0].booked);
  EXPECT_EQ(+storage.runs[1].tradeID, 33);
  EXPECT_EQ(+storage.runs[1].seqNo, 12u);
  const KVTOrder* publicOrder = order->record()->publicPart();
  ASSERT_EQ(publicOrder->getTradeCount(), 2);
  EXPECT_EQ(+publicOrder->getTrade(0)->tradeID, 31);
  EXPECT_EQ(+publicOrder->getTrade(1)->tradeID, 33);

  // Once: a second replay finds nothing, and the other order's trade still waits.
  day.trades.replayParkedTrades(7);
  EXPECT_EQ(storage.runs.size(), 2u);
  EXPECT_EQ(day.trades.parkedCount(7), 0u);
  EXPECT_EQ(day.trades.parkedCount(8), 1u);

  // A replayed trade whose order is still missing is not parked again.
  day.trades.replayParkedTrades(8);
  // Trade 32 has now used its one replay: it is neither booked nor waiting, so an order 8 arriving
  // later would not get it.
  EXPECT_EQ(+storage.runs.back().replayCount, 1u);
  EXPECT_FALSE(storage.runs.back().booked);
  EXPECT_EQ(day.trades.parkedCount(8), 0u);
}

// The second report is parked for order 9, which is not there. The reset must drop it as well as
// the stored trade, or it would go on waiting for that order afterwards.
TEST(Trades, TheResetDropsTradesAndParkedReports) {
  TradingDay day;
  day.trades.addTrade(tradeReport(1, 1, "09:00:00"));
  day.trades.parkTrade(tradeReport(2, 9, "09:00:01"), 2, 1, 0);
  day.trades.clear();
  EXPECT_TRUE(day.trades.isEmpty());
  EXPECT_EQ(day.trades.findByTradeID(1), nullptr);
  EXPECT_EQ(day.trades.parkedCount(9), 0u);
  EXPECT_EQ(day.trades.getByIndex(0), nullptr);
}

}  // namespace
}  // namespace kvt
