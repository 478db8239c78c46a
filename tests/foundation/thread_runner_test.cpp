#include "foundation/thread_runner.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <set>
#include <string>

#include "foundation/child_process.h"
#include "foundation/core_binding.h"
#include "support/process_log.h"
#include "support/sanitizers.h"

namespace kvt {
namespace {

using testing_support::eventually;
using testing_support::LogWatch;

std::set<int> coresOf(pthread_t thread) {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::set<int> cores;
  if (pthread_getaffinity_np(thread, sizeof(set), &set) != 0) return cores;
  for (int core = 0; core < CPU_SETSIZE; ++core) {
    if (CPU_ISSET(core, &set)) cores.insert(core);
  }
  return cores;
}

void pinTo(const std::set<int>& cores) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int core : cores) CPU_SET(core, &set);
  ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof(set), &set), 0);
}

int configuredCores() {
  return static_cast<int>(sysconf(_SC_NPROCESSORS_CONF));
}

/// A loop that runs until its runner is asked to exit, and notes what it saw.
struct PollingLoop {
  std::atomic<int> rounds{0};
  std::atomic<bool> sawExitRequest{false};
  ThreadRunner* runnerSeen = nullptr;
  void* argumentSeen = nullptr;

  ThreadRunner::Body body() {
    return [this](ThreadRunner* runner, void* argument) {
      runnerSeen = runner;
      argumentSeen = argument;
      while (!runner->isExitRequested()) {
        ++rounds;
        std::this_thread::yield();
      }
      sawExitRequest = true;
    };
  }
};

TEST(ThreadRunner, RunsItsLoopUntilExitIsRequestedAndRefusesASecondRun) {
  LogWatch log;
  ThreadRunner runner;
  runner.setName("poller");
  PollingLoop loop;
  int argument = 7;
  ASSERT_EQ(runner.run(loop.body(), &argument), 0);
  EXPECT_TRUE(runner.isRunning());
  ASSERT_TRUE(eventually([&] { return loop.rounds > 0; }));

  PollingLoop second;
  EXPECT_EQ(runner.run(second.body(), nullptr), -1);
  EXPECT_EQ(log.count("poller: thread is running."), 1u);
  const int roundsBefore = loop.rounds;
  ASSERT_TRUE(eventually([&] { return loop.rounds > roundsBefore; }));  // the first loop goes on
  EXPECT_FALSE(runner.isExitRequested());

  EXPECT_EQ(runner.exit(), 0);
  EXPECT_TRUE(loop.sawExitRequest);
  EXPECT_FALSE(runner.isExitRequested());
  EXPECT_TRUE(runner.isStopped());
  EXPECT_EQ(second.rounds, 0);
  EXPECT_EQ(loop.runnerSeen, &runner);
  EXPECT_EQ(loop.argumentSeen, &argument);
  const std::string text = log.text();
  EXPECT_LT(text.find("poller: thread run."), text.find("poller: thread exit."));
  EXPECT_EQ(log.count("thread(poller) is stopped."), 0u);
}

TEST(ThreadRunner, StartsAgainAfterItsLoopReturnedByItselfOrAfterExit) {
  ThreadRunner runner;
  std::atomic<int> runs{0};
  const auto once = [&](ThreadRunner*, void*) { ++runs; };
  ASSERT_EQ(runner.run(once, nullptr), 0);
  ASSERT_TRUE(eventually([&] { return runner.isStopped(); }));
  EXPECT_EQ(runs, 1);

  PollingLoop loop;
  ASSERT_EQ(runner.run(loop.body(), nullptr), 0);  // joins the finished thread first
  EXPECT_TRUE(runner.isRunning());
  runner.exit();
  ASSERT_EQ(runner.run(once, nullptr), 0);
  ASSERT_TRUE(eventually([&] { return runs == 2; }));
}

TEST(ThreadRunner, ExitOfAStoppedRunnerWarnsAndReturnsZero) {
  LogWatch log;
  ThreadRunner never;
  never.setName("idle");
  EXPECT_EQ(never.exit(), 0);
  EXPECT_EQ(log.count("thread(idle) is stopped."), 1u);

  // An empty loop function gives a thread that only logs its start and end.
  ThreadRunner empty;
  empty.setName("empty");
  ASSERT_EQ(empty.run(ThreadRunner::Body(), nullptr), 0);
  ASSERT_TRUE(eventually([&] { return log.count("empty: thread exit.") == 1; }));
  EXPECT_EQ(log.count("empty: thread run."), 1u);
  EXPECT_TRUE(empty.isStopped());
  EXPECT_EQ(empty.exit(), 0);
  EXPECT_EQ(log.count("thread(empty) is stopped."), 1u);
}

TEST(ThreadRunner, DestroyingARunningRunnerStopsItsLoop) {
  PollingLoop loop;
  {
    ThreadRunner runner;
    ASSERT_EQ(runner.run(loop.body(), nullptr), 0);
    ASSERT_TRUE(eventually([&] { return loop.rounds > 0; }));
  }
  EXPECT_TRUE(loop.sawExitRequest);
}

TEST(ThreadRunner, BindsToItsCoreAndOtherwiseRunsOnEveryCoreOfTheProcess) {
  const std::set<int> processCores = coresOf(pthread_self());
  ASSERT_FALSE(processCores.empty());
  if (processCores.size() < 2) GTEST_SKIP() << "one core only";
  const int highest = *processCores.rbegin();
  const int lowest = *processCores.begin();

  // The creating thread is pinned to its lowest core, which neither worker may inherit.
  pinTo({lowest});
  struct Row {
    int core;
    std::set<int> expected;
  };
  const Row rows[] = {{-1, processCores}, {highest, {highest}}};
  for (const Row& row : rows) {
    LogWatch log;
    ThreadRunner runner;
    runner.setName("bound");
    runner.setCoreId(row.core);
    std::set<int> seen;
    ASSERT_EQ(runner.run([&](ThreadRunner*, void*) { seen = coresOf(pthread_self()); }, nullptr),
              0);
    ASSERT_TRUE(eventually([&] { return runner.isStopped(); }));
    runner.exit();
    EXPECT_EQ(seen, row.expected) << row.core;
    EXPECT_EQ(log.count("bind thread(bound) to core success: " + std::to_string(row.core)),
              row.core < 0 ? 0u : 1u);
    EXPECT_EQ(log.count("bind thread(bound) to core"), row.core < 0 ? 0u : 1u);
  }
  pinTo(processCores);
}

TEST(ThreadRunner, ACoreTheMachineLacksFailsTheBindingAndTheLoopRunsOnEveryCore) {
  const std::set<int> processCores = coresOf(pthread_self());
  LogWatch log;
  const int missing = configuredCores() + 3;
  ThreadRunner runner;
  runner.setName("lost");
  runner.setCoreId(missing);
  // Nor does the worker keep the pinning of the thread that starts it.
  pinTo({*processCores.begin()});
  std::set<int> seen;
  ASSERT_EQ(runner.run([&](ThreadRunner*, void*) { seen = coresOf(pthread_self()); }, nullptr), 0);
  ASSERT_TRUE(eventually([&] { return runner.isStopped(); }));
  runner.exit();
  pinTo(processCores);
  EXPECT_EQ(seen, processCores);
  EXPECT_EQ(
      log.count("bind current thread to core failed, get last error: " + std::to_string(EINVAL)),
      1u);
  EXPECT_EQ(log.count("bind thread(lost) to core failed: " + std::to_string(missing)), 1u);
}

TEST(CoreBinding, BindsTheNamedCoreAndNeverAnotherOne) {
  const std::set<int> processCores = coresOf(pthread_self());
  const int highest = *processCores.rbegin();
  std::atomic<bool> release{false};
  std::thread worker([&] {
    while (!release) std::this_thread::yield();
  });
  EXPECT_EQ(bindThreadToCore(worker.native_handle(), highest), 0);
  EXPECT_EQ(coresOf(worker.native_handle()), std::set<int>{highest});

  // Core 33 is core 33 on a machine that has it; elsewhere the binding fails and changes nothing.
  constexpr int kCore33 = 33;
  LogWatch log;
  if (processCores.count(kCore33) != 0) {
    EXPECT_EQ(bindThreadToCore(worker.native_handle(), kCore33), 0);
    EXPECT_EQ(coresOf(worker.native_handle()), std::set<int>{kCore33});
  } else {
    EXPECT_EQ(bindThreadToCore(worker.native_handle(), kCore33), 1);
    EXPECT_EQ(coresOf(worker.native_handle()), std::set<int>{highest});
    EXPECT_EQ(log.count("bind thread to core failed, get last error: "), 1u);
  }
  EXPECT_EQ(bindThreadToCore(worker.native_handle(), -1), 1);
  release = true;
  worker.join();

  EXPECT_EQ(bindCurrentThreadToCore(highest), 0);
  EXPECT_EQ(coresOf(pthread_self()), std::set<int>{highest});
  pinTo(processCores);
}

/// The process's address space in use, in bytes; 0 when it cannot be read.
size_t addressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmSize:", 0) == 0) return std::stoul(line.substr(7)) * 1024;  // in kB
  }
  return 0;
}

// Run alone in a child process, whose address space then has no room for a thread's stack.
TEST(ThreadRunner, DISABLED_AThreadWithoutRoomToStartIsRefusedWithItsLine) {
  const size_t inUse = addressSpaceInUse();
  ASSERT_NE(inUse, 0u);
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);
  const rlimit tight{inUse + (1u << 20), limit.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
  ThreadRunner runner;
  runner.setName("no-room");
  const int result = runner.run([](ThreadRunner*, void*) {}, nullptr);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(runner.isStopped());
  EXPECT_EQ(testing_support::logCount("no-room: thread start failed."), 1u);
}

TEST(ThreadRunnerLimit, AThreadThatCannotStartIsAResultNotAnException) {
#ifdef KVT_SANITIZED_BUILD
  GTEST_SKIP() << "the sanitizers' own reservations need more than the address-space limit";
#else
  const testing_support::ChildResult child = testing_support::runTestInChild(
      "ThreadRunner", "DISABLED_AThreadWithoutRoomToStartIsRefusedWithItsLine");
  ASSERT_TRUE(child.exited) << child.output;
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
#endif
}

}  // namespace
}  // namespace kvt
