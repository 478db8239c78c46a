// A mirror with every container filled, reset with work still queued; and trades that came
// before their order, run again through the storage.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mirror/book_update.h"
#include "model/comb_position_detail.h"
#include "model/instrument.h"
#include "model/order_builders.h"
#include "model/position.h"
#include "storage_fixture.h"
#include "trade_log_support.h"

namespace kvt {
namespace {

namespace ev = storage_event;
using mirror_test::setText;

/// Keeps the trade-log tasks the storage queues.
class KeptLogQueue : public TradeLogQueue {
 public:
  void post(std::unique_ptr<Task> task) override {
    tasks.emplace_back(static_cast<KvtStorageTask*>(task.release()));
  }
  bool waitCanEnd() override { return false; }  // nothing runs the tasks
  std::vector<std::unique_ptr<KvtStorageTask>> tasks;
};

/// What the account answers for a position it lists already.
constexpr int32_t kPositionAlreadyListed = -26003;

class StorageResetTest : public ::testing::Test, public mirror_test::StorageFixture {
 protected:
  /// A CFFEX day: two instruments and their spread, yesterday's positions of every kind, the
  /// spread combined once, an order with a trade, a trade waiting for its order, a quote,
  /// a deposit and the local-ID table.
  void fillEveryContainer() {
    login({5});
    ASSERT_EQ(sync(ev::kInstrument, instrument(5, 3, "IF2505", "IF", "IF")), 0);
    ASSERT_EQ(sync(ev::kInstrument, instrument(5, 4, "IF2506", "IF", "IF")), 0);
    FtdPreCombInstrument spread{};
    spread.exchangeDescriptor = 5;
    spread.combInstrumentIndex = 10;
    setText(spread.combInstrumentID, "SP IF2505&IF2506");
    spread.combHedgeFlag = '1';
    spread.leftInstrumentIndex = 3;
    spread.rightInstrumentIndex = 4;
    ASSERT_EQ(sync(ev::kCombInstrument, spread), 0);

    FtdPrePosition yesterday{};
    setText(yesterday.instrumentID, "IF2505");
    yesterday.hedgeFlag = '1';
    yesterday.longYdPosition = 2;
    ASSERT_EQ(sync(ev::kPrePosition, yesterday), 0);
    setText(yesterday.instrumentID, "IF2512");  // waits for an instrument that never comes
    ASSERT_EQ(sync(ev::kPrePosition, yesterday), 0);
    FtdPreSinglePosition single{};
    single.exchangeID = 5;
    setText(single.instrumentID, "IF2506");
    single.hedgeFlag = '1';
    single.direction = '1';
    single.volume = 2;
    ASSERT_EQ(sync(ev::kPreSinglePosition, single), 0);
    FtdPreCombPosition combined{};
    setText(combined.combInstrumentID, "SP IF2505&IF2506");
    combined.combPosition = 2;
    ASSERT_EQ(sync(ev::kPreCombPosition, combined), 0);
    ASSERT_EQ(sync(ev::kDeposit, deposit(1, '1', 500.0)), 0);

    // The combinator's work: yesterday's legs paired into one comb detail.
    KVTInstrumentInternal* front = storage.instruments().find("IF2505");
    KVTInstrumentInternal* back = storage.instruments().find("IF2506");
    KvtAccount& account = storage.accountRecord();
    KVTPositionDetailInternal* left = front->longPosition->addHistoryPositionDetail(2, 4000);
    KVTPositionDetailInternal* right = back->shortPosition->addHistoryPositionDetail(2, 4010);
    KVTCombPositionInternal* pair =
        storage.combInstruments().find("SP IF2505&IF2506")->combPositionOf(1);
    auto detail = std::make_unique<KVTCombPositionDetailInternal>();
    detail->leftDetail = left;
    detail->rightDetail = right;
    KVTCombPositionDetailInternal* combDetail = pair->addCombPositionDetail(std::move(detail));
    left->addCombPositionDetail(combDetail);
    right->addCombPositionDetail(combDetail);
    // The exchange's position calculator may have listed the positions already.
    for (KVTPositionInternal* position : {front->longPosition, back->shortPosition}) {
      const int32_t listed = account.addPosition(position);
      ASSERT_TRUE(listed == 0 || listed == kPositionAlreadyListed) << listed;
    }
    ASSERT_EQ(account.addCombPosition(pair->publicPart()), 0);
    storage.combPositions().add(pair);

    KvtOrderHandle* order = storage.orders().addOrder(7, model_test::inputOrder(31, 1, "IF2505"));
    ASSERT_NE(order, nullptr);
    account.addOrder(order->record());
    KVTTradeInternal* trade = storage.trades().addTrade(model_test::tradeReport(1, 31, "09:31:00"));
    trade->setOrder(order);
    ASSERT_EQ(account.addTrade(trade->publicPart()), 0);
    storage.trades().parkTrade(model_test::tradeReport(2, 32, "09:32:00"), 2, 40, 0);
    ASSERT_NE(storage.quotes().addQuote(8, model_test::inputQuote(41, 2, "IF2506")), nullptr);

    storage.inputOrderCache().configure(false, 100);
    storage.inputOrderCache().setCapacity(100);
    storage.inputOrderCache().addOrder(order->record()->publicPart(), front);
  }
};

TEST_F(StorageResetTest, ResetWithQueuedWorkLeavesNothingOfTheDay) {
  fillEveryContainer();
  ASSERT_EQ(storage.inputOrderCache().instrumentOf(1), storage.instruments().find("IF2505"));
  // Work posted before the reset runs after it.
  KvtBookUpdate book{};
  book.instrument = storage.instruments().find("IF2505")->publicPart();
  book.lastPrice = 4100;
  ASSERT_EQ(storage.storeAsync(ev::kMarketData, reinterpret_cast<const uint8_t*>(&book),
                               sizeof book, 0, 0),
            0);
  const FtdOrder report = model_test::orderReport(32, 3, "IF2505");
  const KvtStorageEvent late{
      ev::kOrderReport, 0,      2, 41, 0, reinterpret_cast<const uint8_t*>(&report),
      sizeof report,    nullptr};
  ASSERT_EQ(storage.storeEventAsync(late), 0);
  ASSERT_EQ(host.posted.size(), 2u);

  storage.clear();

  EXPECT_EQ(storage.combPositions().count(), 0u);
  EXPECT_TRUE(storage.combInstruments().isEmpty());
  EXPECT_TRUE(storage.combProducts().isEmpty());
  EXPECT_TRUE(storage.combProductGroups().isEmpty());
  EXPECT_TRUE(storage.quotes().isEmpty());
  EXPECT_TRUE(storage.trades().isEmpty());
  EXPECT_EQ(storage.trades().parkedCount(32), 0u);
  EXPECT_TRUE(storage.orders().isEmpty());
  EXPECT_TRUE(storage.positions().isEmpty());
  EXPECT_TRUE(storage.prePositions().isEmpty());
  EXPECT_EQ(storage.prePositions().parkedCount("IF2512"), 0u);
  EXPECT_TRUE(storage.preSinglePositions().isEmpty());
  EXPECT_TRUE(storage.preCombPositions().isEmpty());
  EXPECT_TRUE(storage.instruments().isEmpty());
  EXPECT_TRUE(storage.exchanges().isEmpty());
  EXPECT_EQ(storage.deposits().count(), 0u);
  EXPECT_EQ(storage.inputOrderCache().instrumentOf(1), nullptr);
  const KvtAccount& account = storage.accountRecord();
  EXPECT_EQ(account.combPositionCount(), 0);
  EXPECT_EQ(account.positionCount(), 0);
  EXPECT_EQ(account.prePositionCount(), 0);
  EXPECT_EQ(account.liveOrderCount(), 0);
  EXPECT_EQ(account.tradeCount(), 0);
  EXPECT_EQ(account.cashInOutCount(), 0);

  // The queued work finds an empty mirror; the day can be pushed again on the same tasks.
  host.runPosted();
  EXPECT_TRUE(spi.books.empty());
  fillEveryContainer();
  EXPECT_EQ(storage.combInstruments().count(), 1u);
}

TEST(StorageReplayTest, EarlyTradesRunAgainThroughTheStorageInTheOrderTheyCame) {
  KeptLogQueue logQueue;
  KvtSessionStorage storage(&logQueue);
  storage.tradeLogger().setEnabled(true);
  storage.trades().parkTrade(model_test::tradeReport(1, 31, "09:31:00"), 2, 40, 0);
  storage.trades().parkTrade(model_test::tradeReport(2, 31, "09:31:01"), 2, 43, 2);
  storage.trades().parkTrade(model_test::tradeReport(3, 35, "09:31:02"), 2, 44, 0);

  storage.trades().replayParkedTrades(31);

  // Each went through the trade log and the trade task, with its place in the flow and one
  // more replay than it was parked with. One write task takes both lines to the file.
  ASSERT_EQ(logQueue.tasks.size(), 1u);
  logQueue.tasks[0]->doTask();
  const KvtTradeLogger& log = storage.tradeLogger();
  std::vector<std::string> logged;
  for (const std::string& line : testing_support::fileLines(log.directory() + log.fileName())) {
    const size_t at = line.find("tradeID=");
    if (line.find("TRADE-REPORT") != std::string::npos && at != std::string::npos) {
      logged.push_back(line.substr(at, line.find(',', at) - at));
    }
  }
  EXPECT_EQ(logged, (std::vector<std::string>{"tradeID=1", "tradeID=2"}));
  const KvtStorageTask* task = storage.cachedTask(TaskKind::Trade);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->eventID(), ev::kTradeReport);
  EXPECT_EQ(task->requestID(), 0u);
  EXPECT_EQ(task->seqNo(), 43u);
  EXPECT_EQ(task->replayCount(), 3u);
  EXPECT_EQ(storage.trades().parkedCount(31), 0u);
  EXPECT_EQ(storage.trades().parkedCount(35), 1u);
}

}  // namespace
}  // namespace kvt
