/*
 * Drives the session's mirror through its synchronous and asynchronous entry points and checks
 * which task takes an event, what code comes back and what survives a reset. On the synchronous
 * path the storage refills one cached task per kind and runs it at once. On the asynchronous path
 * a task is posted to the host, and its result appears when the posted work is run. The tests
 * therefore read cachedTask() for the first path and host.posted for the second. Two tests also
 * make a bare KvtSessionStorage, one to start without tasks, the other to have no session.
 */
#include "mirror/session_storage.h"

#include <gtest/gtest.h>

#include "allocation_count.h"
#include "mirror/book_update.h"
#include "mirror/market_data_task.h"
#include "mirror/trading_tasks.h"
#include "storage_fixture.h"

namespace kvt {
namespace {

using mirror_test::StorageFixture;

class SessionStorageTest : public ::testing::Test, public StorageFixture {};

constexpr TaskKind kTradingKinds[] = {TaskKind::Order,     TaskKind::Trade,
                                      TaskKind::Quote,     TaskKind::ExecOrder,
                                      TaskKind::CombOrder, TaskKind::CombPosition};

// The cached task must exist already, since it is used without a null check. The casts are
// unchecked and rely on a kind's cache slot holding that kind's task class. A kind added to
// kTradingKinds needs its own case here, or null comes back.
const KvtStorageTaskExecutor* executorOf(const KvtSessionStorage& storage, TaskKind kind) {
  KvtStorageTask* task = storage.cachedTask(kind);
  switch (kind) {
    case TaskKind::Order:
      return static_cast<KvtOrderStorageTask*>(task)->executor();
    case TaskKind::Trade:
      return static_cast<KvtTradeStorageTask*>(task)->executor();
    case TaskKind::Quote:
      return static_cast<KvtQuoteStorageTask*>(task)->executor();
    case TaskKind::ExecOrder:
      return static_cast<KvtExecOrderStorageTask*>(task)->executor();
    case TaskKind::CombOrder:
      return static_cast<KvtCombOrderStorageTask*>(task)->executor();
    case TaskKind::CombPosition:
      return static_cast<KvtCombPositionStorageTask*>(task)->executor();
    default:
      return nullptr;
  }
}

TEST_F(SessionStorageTest, FirstSynchronousEventMakesEveryCachedTaskOnceWhateverItsCode) {
  for (size_t k = 0; k < kTaskKindCount; ++k) EXPECT_EQ(storage.cachedTask(TaskKind(k)), nullptr);
  const FtdPreFund funds{};
  // This is an account event, yet the slots of the other kinds must be filled after it as well.
  EXPECT_EQ(sync(storage_event::kPreFund, funds), 0);

  KvtStorageTask* made[kTaskKindCount];
  for (size_t k = 0; k < kTaskKindCount; ++k) {
    made[k] = storage.cachedTask(TaskKind(k));
    ASSERT_NE(made[k], nullptr);
  }
  for (TaskKind kind : kTradingKinds) ASSERT_NE(executorOf(storage, kind), nullptr);

  // Later events, a reset among them, refill the same tasks.
  EXPECT_EQ(sync(storage_event::kAccount, funds), 0);
  // The reset empties the data but not the task cache, so the pointers must equal those noted
  // before. The event ID checked at the end shows that the account task was refilled, as kAccount
  // had been in it in between.
  storage.clear();
  EXPECT_EQ(sync(storage_event::kPreFund, funds), 0);
  for (size_t k = 0; k < kTaskKindCount; ++k) EXPECT_EQ(storage.cachedTask(TaskKind(k)), made[k]);
  EXPECT_EQ(storage.cachedTask(TaskKind::Account)->eventID(), storage_event::kPreFund);
}

TEST_F(SessionStorageTest, RunModeChoosesTheExecutorsOnceWhenTheTasksAreMade) {
  for (uint32_t runMode : {0u, 1u, 2u}) {
    SCOPED_TRACE(runMode);
    // A storage of its own for each mode, because the first event settles the executors: mode 1
    // gives minimal ones, 0 and 2 normal ones.
    KvtSessionStorage mirror;
    SessionConfig config;
    config.runMode = runMode;
    mirror.setRunMode(config);
    mirror.storeSync(storage_event::kAccount, nullptr, 0, 0, 0);
    // Changes to a mode that would give the other kind of executor: from 1 to 0, from 0 or 2 to 1.
    // If the second event built the tasks anew, the check below would see it.
    config.runMode = runMode == 1 ? 0 : 1;
    mirror.setRunMode(config);  // too late for the tasks already made
    mirror.storeSync(storage_event::kAccount, nullptr, 0, 0, 0);
    const ExecutorMode expected = runMode == 1 ? ExecutorMode::Minimal : ExecutorMode::Normal;
    for (TaskKind kind : kTradingKinds) EXPECT_EQ(executorOf(mirror, kind)->mode(), expected);
  }
}

TEST_F(SessionStorageTest, CodesWithoutAClassAnswerByPath) {
  const uint8_t record[300] = {};
  for (uint32_t code :
       {7u, 99u, 107u, 202u, 301u, 309u, 403u, 501u, 610u, 702u, 711u, 807u, 908u}) {
    SCOPED_TRACE(code);
    // One unknown code has three answers: kErrNotFound here, kErrNotCreated from storeEventSync(),
    // and 0 from storeEventAsync(), which posts nothing. A caller of the last cannot tell from the
    // result that the event was dropped.
    EXPECT_EQ(storage.storeSync(code, record, sizeof record, 2, 1), kErrNotFound);
    const KvtStorageEvent event{code, 9, 2, 1, 0, record, sizeof record, nullptr};
    EXPECT_EQ(storage.storeEventSync(event), kErrNotCreated);
    EXPECT_EQ(storage.storeEventAsync(event), 0);
  }
  EXPECT_TRUE(host.posted.empty());
}

TEST_F(SessionStorageTest, ExerciseInsertMessageReachesTheExecOrderTaskWithResultZero) {
  const uint8_t message[64] = {};
  const KvtStorageEvent event{
      storage_event::kExecOrderInsertMessage, 4, 0, 0, 0, message, sizeof message, nullptr};
  EXPECT_EQ(storage.storeEventSync(event), 0);
  // Result 0 alone would not show which task ran; the event ID left in the cached task does.
  EXPECT_EQ(storage.cachedTask(TaskKind::ExecOrder)->eventID(),
            storage_event::kExecOrderInsertMessage);
}

TEST_F(SessionStorageTest, MassQuoteCancelAnswersOnlyOnTheSynchronousPath) {
  const uint8_t answer[96] = {};
  const KvtStorageEvent event{
      storage_event::kMassQuoteActionSysRsp, 4, 1, 8, 0, answer, sizeof answer, nullptr};
  // The exact result is left open, as the point is that a task was found for the code. The
  // asynchronous call gives 0 for the same code and posts nothing.
  EXPECT_NE(storage.storeEventSync(event), kErrNotCreated);
  EXPECT_EQ(storage.cachedTask(TaskKind::Quote)->eventID(), storage_event::kMassQuoteActionSysRsp);
  EXPECT_EQ(storage.storeAsync(storage_event::kMassQuoteActionSysRsp, answer, sizeof answer, 1, 8),
            0);
  EXPECT_TRUE(host.posted.empty());
}

TEST_F(SessionStorageTest, TradingTasksRefuseEventsWithoutARecordAndRouteTheRest) {
  // Each task on its own, as the storage fills it.
  struct Case {
    TaskKind kind;
    uint32_t eventID;
    // The result expected with a record present. Without one, each case must give kErrTaskNoData,
    // even 402 and 500, so a missing record outranks an unsupported event. Events 403 and 501 give
    // kErrTaskNoData either way.
    int withRecord;
  };
  const Case cases[] = {
      {TaskKind::Order, 301, 0},
      {TaskKind::Order, 999, 0},
      {TaskKind::Order, 306, 0},
      {TaskKind::Quote, 701, 0},
      {TaskKind::Quote, 802, 0},
      {TaskKind::ExecOrder, 601, 0},
      {TaskKind::ExecOrder, 607, 0},
      {TaskKind::CombOrder, 403, kErrTaskNoData},
      {TaskKind::CombPosition, 501, kErrTaskNoData},
      {TaskKind::CombOrder, 402, kErrNotSupported},
      {TaskKind::CombPosition, 500, kErrNotSupported},
  };
  const uint8_t record[128] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eventID);
    std::unique_ptr<KvtStorageTask> task = makeTask(c.kind);
    task->init();
    task->fillFromEvent({c.eventID, 0, 2, 1, 0, record, sizeof record, nullptr}, &storage);
    EXPECT_EQ(task->doTask(), c.withRecord);
    task->fillFromEvent({c.eventID, 0, 2, 1, 0, nullptr, 0, nullptr}, &storage);
    EXPECT_EQ(task->doTask(), kErrTaskNoData);
  }
}

TEST_F(SessionStorageTest, CalculationSwitchesComeFromTheSessionAndAreOffWithoutOne) {
  host.config().set(&SessionConfig::positionCalcEnabled, false);
  host.config().set(&SessionConfig::moneyCalcEnabled, true);
  host.config().set(&SessionConfig::historyOnlyCalcEnabled, true);
  // The event needs no record, because the task is created just to read its switches and is not
  // run.
  const KvtStorageEvent event{storage_event::kOrderReport, 0, 2, 5, 0, nullptr, 0, nullptr};
  const auto task = storage.createTask(event, StorePath::Posted);
  EXPECT_EQ(task->positionCalcEnabled(), 0);
  EXPECT_EQ(task->moneyCalcEnabled(), 1);
  EXPECT_EQ(task->historyOnlyCalcEnabled(), 1);
  EXPECT_TRUE(storage.moneyCalcEnabled());

  KvtSessionStorage detached;
  const auto alone = detached.createTask(event, StorePath::Posted);
  EXPECT_EQ(alone->moneyCalcEnabled(), 0);
  EXPECT_FALSE(detached.moneyCalcEnabled());
}

TEST_F(SessionStorageTest, ReceiverEventWithoutDataIsPostedAndRefusedByItsLength) {
  // The caller claims 256 bytes but passes null. Posting still succeeds with 0, the task holds
  // length 0, and the refusal shows up when the task is run.
  EXPECT_EQ(storage.storeAsync(storage_event::kMarketData, nullptr, 256, 0, 0), 0);
  ASSERT_EQ(host.posted.size(), 1u);
  auto* task = static_cast<KvtStorageTask*>(host.posted.front().get());
  EXPECT_EQ(task->length(), 0u);
  EXPECT_EQ(host.runPosted(), std::vector<int>{kErrTaskNoData});
}

TEST_F(SessionStorageTest, ResetEmptiesTheMirrorAndKeepsWhatTheSessionSet) {
  login({1});
  EXPECT_EQ(sync(storage_event::kInstrument, instrument(1, 11, "cu2505", "cu", "cu")), 0);
  EXPECT_EQ(sync(storage_event::kDeposit, deposit(1, '1', 500.0)), 0);
  storage.tracker().setExpectedSeqNo(7, 40);
  // Nonzero before the reset, so that its return to 0 can be seen. The available ratio differs
  // from the other amounts: its reset value is 1.0.
  storage.accountRecord().available = 12;

  storage.clear();
  EXPECT_TRUE(storage.exchanges().isEmpty());
  EXPECT_TRUE(storage.instruments().isEmpty());
  EXPECT_TRUE(storage.products().isEmpty());
  EXPECT_TRUE(storage.productGroups().isEmpty());
  EXPECT_TRUE(storage.productFamilies().isEmpty());
  EXPECT_TRUE(storage.positions().isEmpty());
  EXPECT_EQ(storage.deposits().count(), 0u);
  EXPECT_EQ(storage.tracker().privateExpectedSeqNo(), 0u);
  EXPECT_EQ(mirror_test::val(storage.accountRecord().available), 0);
  EXPECT_EQ(mirror_test::val(storage.accountRecord().availableRatio), 1.0);
  EXPECT_EQ(storage.spi(), &spi);
  EXPECT_EQ(storage.session(), &host);
  EXPECT_EQ(storage.getTradingDay(), kTradingDay);
}

TEST_F(SessionStorageTest, NewTradingDayEmptiesTheMirrorAndTheSameDayKeepsIt) {
  login({1});
  sync(storage_event::kInstrument, instrument(1, 11, "cu2505", "cu", "cu"));
  // Setting the day the storage already has changes nothing, so the instrument stays; a different
  // date empties the mirror.
  storage.setTradingDay(kTradingDay);
  EXPECT_EQ(storage.instruments().count(), 1u);
  storage.setTradingDay("20250317");
  EXPECT_TRUE(storage.instruments().isEmpty());
}

// A highest local ID whose tables this process cannot have leaves no ID in range, and once the
// first table is refused the second is not allocated and zeroed in vain.
TEST_F(SessionStorageTest, LocalIdTablesThatCannotBeHadAreRefusedWithoutAllocatingTheOther) {
  if (!testing_support::AllocationCount::available()) GTEST_SKIP() << "no allocation hook";
  KvtInputOrderCache& table = storage.inputOrderCache();
  constexpr int32_t kHighest = 1 << 20;  // a table of 8 MB and one of 1 MB
  {
    const testing_support::AllocationCount allocations;
    // The 4 MB limit lies between the two tables: the 8 MB one is refused, while the 1 MB one
    // would pass and be counted. One refusal with a count of 0 thus proves that the second was not
    // tried. Leaving the scope ends the refusal before configure() is called again.
    const testing_support::AllocationRefusal noMemory(4 << 20);
    EXPECT_FALSE(table.configure(/*singleExchange=*/false, kHighest));
    EXPECT_EQ(noMemory.refused(), 1u);
    EXPECT_EQ(allocations.count(), 0u);
  }
  // After a refused configure() the cache can still be asked: size and maximum are 0, and the flag
  // of ID 1 reads as 0.
  EXPECT_EQ(table.allocatedSize(), 0u);
  EXPECT_EQ(table.maxLocalID(), 0);
  EXPECT_EQ(table.execFlagOf(1), 0);

  // With the memory there, the same maximum has both.
  EXPECT_TRUE(table.configure(/*singleExchange=*/false, kHighest));
  EXPECT_EQ(table.allocatedSize(), static_cast<uint32_t>(kHighest));
  // The maximum is inclusive, so the flag of ID 1048576 itself can be set and read back.
  table.setExecFlag(kHighest, KvtInputOrderCache::kExecOrderMark);
  EXPECT_EQ(table.execFlagOf(kHighest), KvtInputOrderCache::kExecOrderMark);
}

}  // namespace
}  // namespace kvt
