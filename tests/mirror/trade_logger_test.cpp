#include "mirror/trade_logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <kvt/kvt_records.h>

#include "allocation_count.h"
#include "foundation/task_service.h"
#include "support/process_log.h"
#include "trade_log_support.h"

namespace kvt {
namespace {

using testing_support::AllocationCount;
using testing_support::fileLines;
using testing_support::HeldQueue;
using testing_support::put;
namespace fs = std::filesystem;
namespace ev = storage_event;

KvtOrderInsertMessage insertMessage(uint32_t requestID) {
  KvtOrderInsertMessage m{};
  m.head.messageId = 'e';
  m.head.requestID = requestID;
  m.localOrderNo = requestID;
  put(m.instrumentID, "cu2603");
  return m;
}

/// The requestID each line of a file starts with.
std::vector<std::string> requestIDs(const std::string& path) {
  static const std::regex prefix(R"(^\[requestID=(\d+)[\],])");
  std::vector<std::string> ids;
  for (const std::string& line : fileLines(path)) {
    std::smatch match;
    ids.push_back(std::regex_search(line, match, prefix) ? match[1].str() : line);
  }
  return ids;
}

TEST(TradeLogger, DefaultsAreTheLogDirectoryAndANameOfTheConstructionTime) {
  const KvtTradeLogger logger;
  EXPECT_EQ(logger.directory(), "kvt-api-log/");
  EXPECT_TRUE(std::regex_match(logger.fileName(), std::regex(R"(kvt-trade-\d{14}\.log)")))
      << logger.fileName();
  EXPECT_FALSE(logger.isEnabled());
}

TEST(TradeLogger, WithTheLogOffNothingIsAllocatedPostedOrCreated) {
  HeldQueue queue;
  KvtTradeLogger logger("off/", "off.log", &queue);
  const KVTInstrument instrument{};
  KVTOrderRequest order{};
  order.instrument = &instrument;
  KVTExecOrderRequest exec{};
  exec.instrument = &instrument;
  KVTQuoteRequest quote{};
  quote.instrument = &instrument;
  KVTQuoteDemand demand{};
  demand.instrument = &instrument;
  const KVTCombInstrument comb{};
  KVTCombPositionRequest combine{};
  combine.combInstrument = &comb;
  const FtdOrder report{};
  const FtdRspInfo info{};
  const KvtStorageEvent event{
      ev::kInputOrderRsp, 1,    1, 1, 0, reinterpret_cast<const uint8_t*>(&report),
      sizeof report,      &info};

  uint64_t allocations = 0;
  {
    const AllocationCount count;
    EXPECT_EQ(logger.logEvent(event), 0);
    EXPECT_EQ(logger.logInputOrder(1, order), 0);
    EXPECT_EQ(logger.logInputCombPosition(1, combine), 0);
    EXPECT_EQ(logger.logExecOrder(1, exec), 0);
    EXPECT_EQ(logger.logInputQuote(1, quote), 0);
    EXPECT_EQ(logger.logInputQuoteDemand(1, demand), 0);
    EXPECT_EQ(logger.logOrderInsert(KvtOrderInsertMessage{}), 0);
    EXPECT_EQ(logger.logOrderAction(KvtOrderActionMessage{}), 0);
    EXPECT_EQ(logger.logCombPositionInsert(KvtCombPositionInsertMessage{}), 0);
    EXPECT_EQ(logger.logExecOrderInsert(KvtExecOrderInsertMessage{}), 0);
    EXPECT_EQ(logger.logExecOrderAction(KvtExecOrderActionMessage{}), 0);
    EXPECT_EQ(logger.logQuoteInsert(KvtQuoteInsertMessage{}), 0);
    EXPECT_EQ(logger.logQuoteInsertEx(KvtQuoteInsertExMessage{}), 0);
    EXPECT_EQ(logger.logQuoteAction(KvtQuoteActionMessage{}), 0);
    EXPECT_EQ(logger.logQuoteDemand(KvtQuoteDemandMessage{}), 0);
    allocations = count.count();
  }
  if (AllocationCount::available()) {
    EXPECT_EQ(allocations, 0u);
  }
  EXPECT_EQ(queue.size(), 0u);
  EXPECT_FALSE(fs::exists("off"));

  // With the log on, the line goes into the ring made when the log was switched on, and the
  // one write task made with it is queued: the order path allocates nothing either way.
  logger.setEnabled(true);
  {
    const AllocationCount count;
    logger.logEvent(event);
    logger.logOrderInsert(KvtOrderInsertMessage{});
    if (AllocationCount::available()) {
      EXPECT_EQ(count.count(), 0u);
    }
  }
  EXPECT_EQ(queue.size(), 1u);
}

// Two sessions made in one second get one file name: neither empties the other's file.
TEST(TradeLogger, TwoLoggersOfOneNameWriteOneFileAndLoseNoLine) {
  HeldQueue first;
  HeldQueue second;
  KvtTradeLogger a("shared/", "same.log", &first);
  KvtTradeLogger b("shared/", "same.log", &second);
  a.setEnabled(true);
  b.setEnabled(true);

  a.logOrderInsert(insertMessage(1));
  first.runAll();
  b.logOrderInsert(insertMessage(2));
  second.runAll();
  a.logOrderInsert(insertMessage(3));
  first.runAll();
  b.logOrderInsert(insertMessage(4));
  second.runAll();

  EXPECT_EQ(requestIDs("shared/same.log"), (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST(TradeLogger, TheFileGoesToTheWorkingDirectoryUnlessTheDirectoryIsOne) {
  std::ofstream("taken") << "a file, not a directory\n";
  fs::create_directory("existing");
  struct Case {
    const char* directory;
    const char* fileName;
    const char* writtenTo;
  };
  const Case cases[] = {
      {"taken/", "into-taken.log", "into-taken.log"},
      {"missing/parent/", "into-missing.log", "into-missing.log"},
      {"existing/", "into-existing.log", "existing/into-existing.log"},
      {"fresh/", "into-fresh.log", "fresh/into-fresh.log"},
  };
  for (const Case& c : cases) {
    HeldQueue queue;
    KvtTradeLogger logger(c.directory, c.fileName, &queue);
    logger.setEnabled(true);
    logger.logOrderInsert(insertMessage(5));
    queue.runAll();
    EXPECT_EQ(requestIDs(c.writtenTo), std::vector<std::string>{"5"}) << c.directory;
  }
  std::ifstream taken("taken");
  std::string content;
  std::getline(taken, content);
  EXPECT_EQ(content, "a file, not a directory");
}

// A queued line is written after its logger and the instrument it names are gone, as when a
// session is released or the mirror reset right after an order.
TEST(TradeLogger, AQueuedLineOutlivesItsLoggerAndItsInstrument) {
  HeldQueue queue;
  {
    auto instrument = std::make_unique<KVTInstrument>();
    put(instrument->instrumentID, "rb2605");
    KVTOrderRequest order{};
    order.localOrderID = 9;
    order.instrument = instrument.get();
    KvtTradeLogger logger("gone/", "gone.log", &queue);
    logger.setEnabled(true);
    logger.logInputOrder(77, order);
    put(instrument->instrumentID, "zz9999");
  }
  queue.runAll();

  const std::vector<std::string> lines = fileLines("gone/gone.log");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" INPUT-ORDER: instrumentID=rb2605, localOrderID=9,"), std::string::npos)
      << lines[0];
}

TEST(TradeLogger, AnEventWithoutALineIsQueuedAndWritesNothing) {
  HeldQueue queue;
  KvtTradeLogger logger("none/", "none.log", &queue);
  logger.setEnabled(true);
  const uint8_t record[128] = {};
  for (const uint32_t eventID : {ev::kBatchOrderActionSysRsp, ev::kInputCombOrder}) {
    logger.logEvent({eventID, 1, 1, 1, 0, record, sizeof record, nullptr});
  }
  logger.logOrderInsert(insertMessage(6));
  EXPECT_EQ(queue.size(), 1u);
  queue.runAll();
  EXPECT_EQ(requestIDs("none/none.log"), std::vector<std::string>{"6"});
}

TEST(TradeLogger, LinesReachTheFileThroughTheTaskServiceInOrder) {
  TaskService* service = TaskService::getInstance();
  service->init();
  service->start();
  KvtTradeLogger logger("service/", "service.log");
  logger.setEnabled(true);
  for (uint32_t id = 1; id <= 50; ++id) logger.logOrderInsert(insertMessage(id));

  std::vector<std::string> expected;
  for (uint32_t id = 1; id <= 50; ++id) expected.push_back(std::to_string(id));
  EXPECT_TRUE(testing_support::eventually(
      [&] { return requestIDs("service/service.log").size() == expected.size(); }));
  EXPECT_EQ(requestIDs("service/service.log"), expected);
  service->stop();
}

// A burst longer than the ring waits for the writer to make room: the trade log is the user's
// record of the day and loses no line of it.
TEST(TradeLogger, ABurstLongerThanTheRingWaitsForTheWriterAndLosesNothing) {
  TaskService* service = TaskService::getInstance();
  service->init();
  service->start();
  KvtTradeLogger logger("burst/", "burst.log");
  logger.setEnabled(true);
  const auto count = static_cast<uint32_t>(3 * TradeLogRing::kSlots);
  for (uint32_t id = 1; id <= count; ++id) logger.logOrderInsert(insertMessage(id));
  EXPECT_EQ(logger.lostCount(), 0u);
  EXPECT_TRUE(
      testing_support::eventually([&] { return requestIDs("burst/burst.log").size() >= count; }));
  std::vector<std::string> expected;
  for (uint32_t id = 1; id <= count; ++id) expected.push_back(std::to_string(id));
  EXPECT_EQ(requestIDs("burst/burst.log"), expected);
  service->stop();
}

namespace {

/// Logs a burst longer than the ring from inside a task of the service, whose writer can only
/// run after it.
class BurstOnTheWritersThread : public Task {
 public:
  BurstOnTheWritersThread(KvtTradeLogger& logger, uint32_t count, std::atomic<bool>& done)
      : logger_(logger), count_(count), done_(done) {}
  int doTask() override {
    for (uint32_t id = 1; id <= count_; ++id) logger_.logOrderInsert(insertMessage(id));
    done_.store(true);
    return 0;
  }

 private:
  KvtTradeLogger& logger_;
  uint32_t count_;
  std::atomic<bool>& done_;
};

}  // namespace

// On the writer's own thread a wait for room would wait for itself: the lines that find the
// ring full are counted instead, and the write says how many.
TEST(TradeLogger, OnTheWritersOwnThreadAFullRingCountsWhatItCannotWait) {
  const testing_support::LogWatch watch;
  TaskService* service = TaskService::getInstance();
  service->init();
  service->start();
  KvtTradeLogger logger("own/", "own.log");
  logger.setEnabled(true);
  constexpr uint32_t kLost = 8;
  const auto kept = static_cast<uint32_t>(TradeLogRing::kSlots);
  std::atomic<bool> done{false};
  service->postTask(std::make_unique<BurstOnTheWritersThread>(logger, kept + kLost, done));
  EXPECT_TRUE(testing_support::eventually([&] {
    return done.load() && watch.count("trade log queue full: 8 lines not written.") == 1;
  }));
  EXPECT_EQ(requestIDs("own/own.log").size(), kept);
  service->stop();
}

// Where the test runs the writer itself, a line that finds the ring full cannot wait for it:
// it is counted, the write says how many, and the lines after it go through again.
TEST(TradeLogger, AFullRingCountsTheLinesItLosesAndTheWriteLogsThem) {
  const testing_support::LogWatch watch;
  HeldQueue queue;
  KvtTradeLogger logger("full/", "full.log", &queue);
  logger.setEnabled(true);
  constexpr uint32_t kLost = 8;
  const auto kept = static_cast<uint32_t>(TradeLogRing::kSlots);
  for (uint32_t id = 1; id <= kept + kLost; ++id) logger.logOrderInsert(insertMessage(id));
  EXPECT_EQ(logger.lostCount(), kLost);
  EXPECT_EQ(queue.size(), 1u);
  queue.runAll();
  EXPECT_EQ(watch.count("trade log queue full: 8 lines not written."), 1u);
  EXPECT_EQ(logger.lostCount(), 0u);

  logger.logOrderInsert(insertMessage(kept + kLost + 1));
  queue.runAll();
  std::vector<std::string> expected;
  for (uint32_t id = 1; id <= kept; ++id) expected.push_back(std::to_string(id));
  expected.push_back(std::to_string(kept + kLost + 1));
  EXPECT_EQ(requestIDs("full/full.log"), expected);
}

namespace {

/// A queue whose thread is held up until the test runs its tasks: a wait for it could end, but
/// does not come to an end by itself.
class HeldUpQueue final : public TradeLogQueue {
 public:
  void post(std::unique_ptr<Task> task) override {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  bool waitCanEnd() override { return true; }
  std::chrono::nanoseconds longestWaitForRoom() const override {
    return std::chrono::milliseconds(20);
  }
  void runAll() {
    std::vector<std::unique_ptr<Task>> tasks;
    {
      const std::lock_guard lock(mutex_);
      tasks.swap(tasks_);
    }
    for (auto& task : tasks) task->doTask();
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<Task>> tasks_;
};

}  // namespace

// A writer held up past the longest wait (by a thread waiting for the one that logs, say) costs
// the lines that find the ring full, counted, and never hangs the thread that logs them.
TEST(TradeLogger, AWriterHeldUpPastTheLongestWaitCostsTheLinesButHangsNoThread) {
  const testing_support::LogWatch watch;
  HeldUpQueue queue;
  KvtTradeLogger logger("held/", "held.log", &queue);
  logger.setEnabled(true);
  const auto kept = static_cast<uint32_t>(TradeLogRing::kSlots);
  for (uint32_t id = 1; id <= kept; ++id) logger.logOrderInsert(insertMessage(id));
  constexpr uint32_t kLost = 3;
  std::atomic<bool> done{false};
  std::atomic<uint64_t> allocations{0};
  std::thread orders([&] {
    {
      // Waiting for room, and giving the wait up, allocate nothing on the order path.
      const AllocationCount count;
      for (uint32_t id = kept + 1; id <= kept + kLost; ++id) {
        logger.logOrderInsert(insertMessage(id));
      }
      allocations = count.count();
    }
    done.store(true);
  });
  const bool ended = testing_support::eventually([&] { return done.load(); });
  queue.runAll();  // frees a thread that would otherwise wait for ever
  orders.join();
  ASSERT_TRUE(ended);
  if (AllocationCount::available()) {
    EXPECT_EQ(allocations.load(), 0u);
  }
  EXPECT_EQ(watch.count("trade log queue full: 3 lines not written."), 1u);
  // Once the writer has run, a line waits for room again.
  logger.logOrderInsert(insertMessage(kept + kLost + 1));
  queue.runAll();
  EXPECT_EQ(requestIDs("held/held.log").size(), kept + 1);
  EXPECT_EQ(requestIDs("held/held.log").back(), std::to_string(kept + kLost + 1));
}

// The user's threads and the worker log at once while the service writes: every line arrives.
TEST(TradeLogger, LinesFromManyThreadsAllReachTheFile) {
  TaskService* service = TaskService::getInstance();
  service->init();
  service->start();
  KvtTradeLogger logger("threads/", "threads.log");
  logger.setEnabled(true);
  constexpr uint32_t kThreads = 4;
  constexpr uint32_t kEach = 500;
  std::vector<std::thread> threads;
  for (uint32_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&logger, t] {
      for (uint32_t n = 1; n <= kEach; ++n) logger.logOrderInsert(insertMessage(t * kEach + n));
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(testing_support::eventually(
      [&] { return requestIDs("threads/threads.log").size() == kThreads * kEach; }));
  std::vector<std::string> ids = requestIDs("threads/threads.log");
  std::vector<uint32_t> numbers;
  for (const std::string& id : ids) numbers.push_back(static_cast<uint32_t>(std::stoul(id)));
  std::sort(numbers.begin(), numbers.end());
  std::vector<uint32_t> expected(kThreads * kEach);
  for (uint32_t i = 0; i < expected.size(); ++i) expected[i] = i + 1;
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(logger.lostCount(), 0u);
  service->stop();
}

TEST(TradeLogTask, WithoutAFileItLogsAnErrorAndWritesNothing) {
  const testing_support::LogWatch watch;
  KvtTradeLogTask task(nullptr);
  task.setEventID(ev::kOrderInsertMessage);
  EXPECT_EQ(task.doTask(), -1);
  EXPECT_EQ(watch.count("trade logger is nullptr."), 1u);
  EXPECT_EQ(task.type(), TaskType::Storage);
}

}  // namespace
}  // namespace kvt
