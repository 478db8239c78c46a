/*
 * Drives task services mostly on a hand-moved clock, so that time-based behaviour gives exact
 * numbers whatever the machine's speed. Posted tasks run in order on the service thread; their
 * destructors raise an atomic counter that the test polls before it reads what they wrote.
 * Periodic checks are observed through a recorder that notes the clock. The heartbeat tests call
 * the service from the test thread without starting it, and a few tests use the process-wide
 * service, one of them in a child process.
 */
#include "foundation/task_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/child_process.h"
#include "foundation/log.h"
#include "foundation/platform/current_thread.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using testing::ElementsAre;
using testing_support::eventually;
using testing_support::LogWatch;

constexpr int64_t kMilli = 1'000'000;
constexpr int64_t kSecond = 1'000'000'000;

/// Time that moves only when told to, or when the service sleeps.
class FakeClock final : public ServiceClock {
 public:
  explicit FakeClock(int64_t start) : now_(start) {}
  uint64_t monotonicNs() const override { return static_cast<uint64_t>(now_.load()); }
  uint64_t realtimeNs() const override { return 0; }
  // Moves time on instead of waiting, so an idle service races through simulated time; the yield
  // lets the test thread get its turn.
  void sleepMicros(uint32_t micros) const override {
    now_ += int64_t{micros} * 1000;
    std::this_thread::yield();
  }
  void advance(int64_t nanos) { now_ += nanos; }
  void set(int64_t nanos) { now_ = nanos; }

 private:
  // Mutable because the const sleep moves it, atomic because the service thread and the test
  // thread both use it.
  mutable std::atomic<int64_t> now_;
};

/// Notes the clock at every periodic check.
class RecordingCheck final : public PeriodicCheck {
 public:
  explicit RecordingCheck(const ServiceClock& clock) : clock_(clock) {}
  void runPeriodicCheck() override {
    std::lock_guard<std::mutex> guard(lock_);
    times_.push_back(static_cast<int64_t>(clock_.monotonicNs()));
  }
  // Waits for enough checks, then copies the earliest ones. The service may go on adding more
  // meanwhile, so callers compare a fixed number from the front.
  std::vector<int64_t> firstTimes(size_t count) {
    EXPECT_TRUE(eventually([&] { return size() >= count; }));
    std::lock_guard<std::mutex> guard(lock_);
    // The minimum keeps the range valid when the wait above timed out with fewer entries.
    return std::vector<int64_t>(times_.begin(), times_.begin() + std::min(count, times_.size()));
  }
  size_t size() {
    std::lock_guard<std::mutex> guard(lock_);
    return times_.size();
  }

 private:
  const ServiceClock& clock_;
  std::mutex lock_;
  std::vector<int64_t> times_;
};

/// Appends its number when run; counts its deletion.
class NumberedTask : public Task {
 public:
  NumberedTask(std::vector<int>& runs, int number, std::atomic<int>& deleted)
      : runs_(runs), number_(number), deleted_(deleted) {}
  // Deletion follows the run, so a test that has seen the atomic count rise may read the unguarded
  // vector: the push happened before the increment.
  ~NumberedTask() override { ++deleted_; }
  int doTask() override {
    runs_.push_back(number_);
    return 0;
  }

 private:
  std::vector<int>& runs_;
  int number_;
  std::atomic<int>& deleted_;
};

// Leaves doTask to the base class, so its deletion is the one visible effect.
class CountedTask : public Task {
 public:
  explicit CountedTask(std::atomic<int>& deleted) : deleted_(deleted) {}
  ~CountedTask() override { ++deleted_; }

 private:
  std::atomic<int>& deleted_;
};

// Gives each test its own service and a clock that starts at 5 s.
class TaskServiceTest : public testing::Test {
 protected:
  // Declared before the service, which stops its thread before any of them goes.
  FakeClock clock{5 * kSecond};
  RecordingCheck checks{clock};
  std::vector<int> runs;  // written on the service thread only
  std::atomic<int> deleted{0};
  TaskService service{clock};
};

TEST_F(TaskServiceTest, RunsPostedTasksInOrderAndDeletesThem) {
  LogWatch log;
  service.init();
  for (int number = 0; number < 3; ++number) {
    service.postTask(std::make_unique<NumberedTask>(runs, number, deleted));
  }
  service.postTask(std::make_unique<CountedTask>(deleted));  // the base work: deleted, nothing else
  ASSERT_EQ(service.start(), 0);
  // A second start while running is refused and must not disturb the first.
  EXPECT_EQ(service.start(), -1);
  ASSERT_TRUE(eventually([&] { return deleted == 4; }));
  EXPECT_THAT(runs, ElementsAre(0, 1, 2));

  EXPECT_EQ(service.stop(), 0);
  // The ring outlives a stop: this task stays queued, the count stays at 4, and the next start
  // runs it.
  service.postTask(std::make_unique<NumberedTask>(runs, 3, deleted));  // waits for the next start
  EXPECT_EQ(deleted, 4);
  ASSERT_EQ(service.start(), 0);
  ASSERT_TRUE(eventually([&] { return deleted == 5; }));
  EXPECT_THAT(runs, ElementsAre(0, 1, 2, 3));
  service.stop();

  // Over two rounds of start and stop the thread line must appear once, the service lines twice.
  EXPECT_EQ(log.count("task-service-runner: thread is running."), 1u);
  EXPECT_EQ(log.count("task-service-runner: task service start."), 2u);
  EXPECT_EQ(log.count("task-service-runner: task service stopping..."), 2u);
  EXPECT_EQ(log.count("task-service-runner: task service stopped."), 2u);
}

/// Posts many tasks into its own service's ring from the service thread.
class FloodingTask : public Task {
 public:
  FloodingTask(TaskService& service, std::vector<int>& runs, int count, std::atomic<int>& deleted)
      : service_(service), runs_(runs), count_(count), deleted_(deleted) {}
  // Runs on the thread that empties the ring, so a post that waited for room here would wait for
  // itself.
  int doTask() override {
    for (int number = 0; number < count_; ++number) {
      service_.postTask(std::make_unique<NumberedTask>(runs_, number, deleted_));
    }
    return 0;
  }

 private:
  TaskService& service_;
  std::vector<int>& runs_;
  int count_;
  std::atomic<int>& deleted_;
};

TEST_F(TaskServiceTest, ATaskPostingMoreThanTheRingHoldsDoesNotHang) {
  constexpr int kPosts = TaskRing::kSlots + 1'000;
  service.postTask(std::make_unique<FloodingTask>(service, runs, kPosts, deleted));
  ASSERT_EQ(service.start(), 0);
  // The flooding task does not count its own deletion, so the total is exactly the number of
  // posts.
  ASSERT_TRUE(eventually([&] { return deleted == kPosts; }));
  ASSERT_EQ(runs.size(), size_t{kPosts});
  for (int number = 0; number < kPosts; ++number) ASSERT_EQ(runs[number], number);
}

TEST_F(TaskServiceTest, AnIdleServiceChecksEveryTwentyMilliseconds) {
  struct Row {
    uint32_t idleSleepMicros;
    int64_t spacing;  // whole idle rounds of sleep plus 1 µs until 20 ms have passed
  };
  // With 1000 µs a round takes 1.001 ms: 19 rounds give 19.019 ms, too little, and 20 give 20.02
  // ms. With 7000 µs, two rounds give 14.002 ms and three give 21.003 ms.
  const Row rows[] = {{1000, 20 * 1001'000}, {7000, 3 * 7001'000}};
  for (const Row& row : rows) {
    FakeClock idleClock(5 * kSecond);
    RecordingCheck idleChecks(idleClock);
    TaskService idle(idleClock);
    idle.setPeriodicCheck(&idleChecks);
    idle.setIdleSleepMicros(row.idleSleepMicros);
    ASSERT_EQ(idle.start(), 0);
    const int64_t start = 5 * kSecond;
    // The first check falls on the start time itself: a service that finds its ring empty does not
    // wait out an interval first.
    EXPECT_THAT(
        idleChecks.firstTimes(4),
        ElementsAre(start, start + row.spacing, start + 2 * row.spacing, start + 3 * row.spacing));
    idle.stop();
  }
}

/// Keeps the ring busy: each step moves the clock on and posts the next step.
class BusyStep : public Task {
 public:
  BusyStep(TaskService& service, FakeClock& clock, int remaining)
      : service_(service), clock_(clock), remaining_(remaining) {}
  int doTask() override {
    clock_.advance(400 * kMilli);
    // The last step posts nothing, which lets the ring run empty and the idle check come through.
    if (remaining_ > 1)
      service_.postTask(std::make_unique<BusyStep>(service_, clock_, remaining_ - 1));
    return 0;
  }

 private:
  TaskService& service_;
  FakeClock& clock_;
  int remaining_;
};

TEST_F(TaskServiceTest, ABusyRingIsCheckedWithAWarningOnceTheSecondsMoveOnByMoreThanThree) {
  LogWatch log;
  // Whole seconds are compared, not elapsed time. At 103.7 s the difference is 103 - 100 = 3, not
  // enough; at 104.1 s it is 4, though only 3.2 s have passed.
  const int64_t start = 100 * kSecond + 900 * kMilli;
  clock.set(start);
  service.setPeriodicCheck(&checks);
  // Posted before the start, because an empty ring would bring an idle check at 100.9 s and shift
  // the expected times.
  service.postTask(std::make_unique<BusyStep>(service, clock, 22));
  ASSERT_EQ(service.start(), 0);
  // Steps of 0.4 s from 100.9 s: second 104 first comes at 104.1 s, second 108 at 108.1 s;
  // the ring empties at 109.7 s, where the idle check follows.
  EXPECT_THAT(checks.firstTimes(3),
              ElementsAre(104 * kSecond + 100 * kMilli, 108 * kSecond + 100 * kMilli,
                          109 * kSecond + 700 * kMilli));
  EXPECT_EQ(log.count("task service is too busy, maybe affect common tasks."), 2u);
}

TEST_F(TaskServiceTest, HandsOutSixteenHeartbeatFlagsAndReusesReleasedOnes) {
  service.init();
  for (int expected = 0; expected < TaskService::kInitialFlags; ++expected) {
    EXPECT_EQ(service.acquireFlag(), expected);
  }
  EXPECT_EQ(service.acquireFlag(), -1);
  // Frees one slot in the middle; the out-of-range calls that follow must not free another, so the
  // next acquire gives 3 and the one after it -1.
  service.releaseFlag(3);
  service.releaseFlag(-1);  // out of range: ignored
  service.releaseFlag(16);
  service.touchFlag(-1);
  EXPECT_EQ(service.acquireFlag(), 3);
  EXPECT_EQ(service.acquireFlag(), -1);
  // Growing by one makes index 16 valid, the same index whose release was ignored above.
  service.addFlags(1);
  EXPECT_EQ(service.acquireFlag(), 16);
}

TEST_F(TaskServiceTest, ASilentThreadEarnsAWarningEveryFiveSeconds) {
  LogWatch log;
  service.init();
  clock.set(10 * kSecond);
  // Acquiring counts as the first sign of life, so the silence is measured from 10 s.
  ASSERT_EQ(service.acquireFlag(), 0);
  char thread[32];
  // The warning names the thread that acquired the flag, which here is the test thread.
  std::snprintf(thread, sizeof(thread), "%p", platform::currentThreadId());
  const auto warning = [&](int64_t last, int64_t now) {
    return "thread maybe blocked: " + std::string(thread) + " last=" + std::to_string(last) +
           " now=" + std::to_string(now);
  };
  struct Step {
    int64_t now;
    bool touch;  // touch the flag at this time instead of checking
  };
  const Step steps[] = {
      {15 * kSecond, false},      // exactly 5 s: not yet late
      {15 * kSecond + 1, false},  // late: warning, 5 s more
      {20 * kSecond, false},      // within the grant
      {20 * kSecond + 1, false},  // late again
      {22 * kSecond, true},       // alive: back to 5 s
      {27 * kSecond, false},     {27 * kSecond + 1, false},
  };
  // A warning extends the limit from 5 s to 10 s, counted from the last touch and not from the
  // warning. That makes 20 s + 1 ns late again, with last= still at 10 s. The touch at 22 s resets
  // both, so the next warning comes just after 27 s.
  for (const Step& step : steps) {
    clock.set(step.now);
    step.touch ? service.touchFlag(0) : service.checkFlags();
  }
  EXPECT_EQ(log.count("thread maybe blocked: "), 3u) << log.text();
  EXPECT_EQ(log.count(warning(10 * kSecond, 15 * kSecond + 1)), 1u);
  EXPECT_EQ(log.count(warning(10 * kSecond, 20 * kSecond + 1)), 1u);
  EXPECT_EQ(log.count(warning(22 * kSecond, 27 * kSecond + 1)), 1u);

  // A released flag is watched no more.
  service.releaseFlag(0);
  // Far beyond the limit, so an unchanged count shows that the release ended the watch.
  clock.advance(60 * kSecond);
  service.checkFlags();
  EXPECT_EQ(log.count("thread maybe blocked: "), 3u);
}

TEST_F(TaskServiceTest, TheWatchdogRunsWithEveryPeriodicCheck) {
  LogWatch log;
  service.init();
  ASSERT_EQ(service.acquireFlag(), 0);
  // One second past the 5 s limit, so the next check has something to report.
  clock.advance(6 * kSecond);
  service.doPeriodicCheck();  // without an installed check only the watchdog runs
  EXPECT_EQ(log.count("thread maybe blocked: "), 1u);
  service.setPeriodicCheck(&checks);
  service.doPeriodicCheck();
  EXPECT_EQ(checks.size(), 1u);

  // isCheckDue answers once per 20 ms.
  EXPECT_TRUE(service.isCheckDue());
  // A true answer starts a new 20 ms interval. A false one does not restart it: one nanosecond
  // later the check is due.
  clock.advance(20 * kMilli - 1);
  EXPECT_FALSE(service.isCheckDue());
  clock.advance(1);
  EXPECT_TRUE(service.isCheckDue());
  EXPECT_FALSE(service.isCheckDue());
}

class DeletionCountingHandler : public TaskHandler {
 public:
  explicit DeletionCountingHandler(int& deletions) : deletions_(deletions) {}
  ~DeletionCountingHandler() override { ++deletions_; }

 private:
  int& deletions_;
};

TEST_F(TaskServiceTest, AcceptsOneHandlerPerTaskType) {
  LogWatch log;
  TaskHandler storage, other;
  constexpr int kStorage = static_cast<int>(TaskType::Storage);
  constexpr int kSession = static_cast<int>(TaskType::Session);
  EXPECT_EQ(service.registerTaskHandler(kStorage, &storage), 0);
  EXPECT_EQ(service.registerTaskHandler(kStorage, &other), -1);
  EXPECT_EQ(log.count("task type conflict: 22"), 1u);
  // The pointer must match as well as the type, so one handler cannot remove another's
  // registration.
  EXPECT_EQ(service.unregisterTaskHandler(kStorage, &other), -1);
  EXPECT_EQ(log.count("task handler is not existed, type: 22."), 1u);
  EXPECT_EQ(service.unregisterTaskHandler(kStorage, &storage), 0);
  EXPECT_EQ(service.unregisterTaskHandler(kStorage, &storage), -1);
  EXPECT_EQ(service.registerTaskHandler(kStorage, &other), 0);

  // Type -1, which an empty cache entry also carries, is found like any other.
  EXPECT_EQ(service.registerTaskHandler(kSession, &storage), 0);
  EXPECT_EQ(service.unregisterTaskHandler(kSession, &storage), 0);

  // A registrar owns its handler: registered while it lives, then unregistered and deleted.
  int deletions = 0;
  constexpr int kPacket = static_cast<int>(TaskType::FtdPacket);
  {
    // The registrar works on the process-wide service, not on the fixture's, so the conflict is
    // looked for there.
    const TaskHandlerRegistrar registrar(kPacket, new DeletionCountingHandler(deletions));
    EXPECT_EQ(TaskService::getInstance()->registerTaskHandler(kPacket, &other), -1);
  }
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(TaskService::getInstance()->registerTaskHandler(kPacket, &other), 0);
  // Needed because the handler is a local, while the process-wide service lives on after this
  // test.
  EXPECT_EQ(TaskService::getInstance()->unregisterTaskHandler(kPacket, &other), 0);
}

TEST(TaskHandlerRegistry, FindsThroughItsCacheAndForgetsErasedOrReplacedHandlers) {
  TaskHandlerRegistry registry;
  TaskHandler handlers[6];
  for (int type = 0; type < 6; ++type) registry.insert(type, &handlers[type]);
  for (int round = 0; round < 2; ++round) {  // the second round runs on a full cache
    for (int type = 0; type < 6; ++type) EXPECT_EQ(registry.find(type), &handlers[type]);
  }
  // Type 5 was looked up last, so a cached entry that survived the erase would be returned here.
  registry.erase(5);
  EXPECT_EQ(registry.find(5), nullptr);
  EXPECT_FALSE(registry.contains(5));
  // Inserting for a known type replaces its handler and adds no entry: types 0 to 4 remain, hence
  // the size of 5.
  registry.insert(4, &handlers[0]);
  EXPECT_EQ(registry.find(4), &handlers[0]);
  EXPECT_EQ(registry.size(), 5u);
  EXPECT_EQ(registry.find(-1), nullptr);
  // -1 is the session tasks' type and also what an empty cache entry holds.
  registry.insert(-1, &handlers[1]);
  EXPECT_EQ(registry.find(-1), &handlers[1]);
  registry.erase(-1);
  EXPECT_EQ(registry.find(-1), nullptr);
}

// Runs only in a child process: returns, and so ends the process, while the process's task
// service is busy logging.
TEST(TaskServiceChild, DISABLED_ReturnsWhileTheServiceLogs) {
  struct LoggingTask : Task {
    explicit LoggingTask(std::atomic<int>& lines) : lines_(lines) {}
    int doTask() override {
      KVT_LOG_INFO("still working: %d", ++lines_);
      // Each run posts its successor, so the service never runs out of work while the process
      // ends.
      TaskService::getInstance()->postTask(std::make_unique<LoggingTask>(lines_));
      return 0;
    }
    std::atomic<int>& lines_;
  };
  // Static because tasks still refer to it after the test body has returned.
  static std::atomic<int> lines{0};
  TaskService* service = TaskService::getInstance();
  service->init();
  service->postTask(std::make_unique<LoggingTask>(lines));
  ASSERT_EQ(service->start(), 0);
  // Returns without a stop, once more than 100 lines show that the service is well under way.
  ASSERT_TRUE(eventually([] { return lines > 100; }));
}

TEST(TaskService, AProcessExitsCleanlyWhileItsServiceIsLogging) {
  const auto child =
      testing_support::runTestInChild("TaskServiceChild", "DISABLED_ReturnsWhileTheServiceLogs");
  ASSERT_TRUE(child.exited) << child.output;
  EXPECT_EQ(child.status, 0) << child.output;
  // Exit status 0 alone could also mean that the filter matched no test; this text shows that one
  // ran.
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
}

/// Notes that it ran.
class MarkTask final : public Task {
 public:
  explicit MarkTask(std::atomic<int>& runs) : runs_(runs) {}
  int doTask() override {
    ++runs_;
    return 0;
  }

 private:
  std::atomic<int>& runs_;
};

TEST(TaskServiceWake, APostAndAStopEndTheIdleSleepOfTheProcesssServiceAtOnce) {
  TaskService* service = TaskService::getInstance();
  service->setIdleSleepMicros(60'000'000);  // a minute, far past every deadline here
  ASSERT_EQ(service->start(), 0);
  std::atomic<int> runs{0};
  // Waits for each task before posting the next, so the service can fall asleep in between and
  // must be woken again.
  for (int post = 1; post <= 3; ++post) {
    service->postTask(std::make_unique<MarkTask>(runs));
    ASSERT_TRUE(eventually([&] { return runs == post; })) << "post " << post;
  }
  // Run on another thread so that the wait has a bound: 10 s is far below the one-minute sleep, so
  // a stop that sat it out would fail.
  auto stopped = std::async(std::launch::async, [&] { return service->stop(); });
  EXPECT_EQ(stopped.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
}  // namespace kvt
