#include "foundation/task_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/thread_runner.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using testing_support::eventually;
using Record = std::pair<int, int>;  // producer, that producer's sequence number

/// Notes its producer and number when run, and counts its deletion.
class NumberedTask : public Task {
 public:
  NumberedTask(std::vector<Record>& runs, int producer, int number, std::atomic<int>* deleted)
      : runs_(runs), producer_(producer), number_(number), deleted_(deleted) {}
  ~NumberedTask() override {
    if (deleted_ != nullptr) ++*deleted_;
  }
  int doTask() override {
    runs_.emplace_back(producer_, number_);
    return 0;
  }

 private:
  std::vector<Record>& runs_;
  int producer_;
  int number_;
  std::atomic<int>* deleted_;
};

/// Takes and runs tasks until `count` have run.
void drain(TaskRing& ring, size_t count, const std::vector<Record>& runs) {
  while (runs.size() < count) {
    if (Task* task = ring.take()) {
      task->doTask();
      delete task;
    } else {
      std::this_thread::yield();
    }
  }
}

/// True when every producer's tasks ran exactly once each, in the order it posted them.
::testing::AssertionResult eachInPostingOrder(const std::vector<Record>& runs, int producers,
                                              int perProducer) {
  std::vector<int> next(producers, 0);
  for (const auto& [producer, number] : runs) {
    if (number != next[producer]) {
      return ::testing::AssertionFailure() << "producer " << producer << " ran " << number
                                           << " where " << next[producer] << " was due";
    }
    ++next[producer];
  }
  for (int producer = 0; producer < producers; ++producer) {
    if (next[producer] != perProducer) {
      return ::testing::AssertionFailure() << "producer " << producer << " ran " << next[producer];
    }
  }
  return ::testing::AssertionSuccess();
}

constexpr int kCapacity = TaskRing::kSlots - 1;

TEST(TaskRing, SeveralProducersWrapAFullRingWithNothingLostOrReordered) {
  TaskRing ring;
  ring.attachConsumer();
  std::vector<Record> runs;
  constexpr int kProducers = 4;
  constexpr int kPerProducer = 60'000;  // almost four times round the ring
  std::atomic<int> posted{0};
  std::vector<std::thread> producers;
  for (int producer = 0; producer < kProducers; ++producer) {
    producers.emplace_back([&, producer] {
      for (int number = 0; number < kPerProducer; ++number) {
        ring.post(new NumberedTask(runs, producer, number, nullptr));
        ++posted;
      }
    });
  }
  // Nothing is taken until the ring is full: from here on every producer waits for room.
  ASSERT_TRUE(eventually([&] { return posted == kCapacity; }));
  drain(ring, kProducers * kPerProducer, runs);
  for (std::thread& producer : producers) producer.join();
  EXPECT_TRUE(eachInPostingOrder(runs, kProducers, kPerProducer));
  EXPECT_EQ(ring.take(), nullptr);
}

TEST(TaskRing, APostToAFullRingWaitsUntilTheConsumerTakesOne) {
  TaskRing ring;
  ring.attachConsumer();
  std::vector<Record> runs;
  std::atomic<int> posted{0};
  std::thread producer([&] {
    for (int number = 0; number <= kCapacity; ++number) {
      ring.post(new NumberedTask(runs, 0, number, nullptr));
      ++posted;
    }
  });
  ASSERT_TRUE(eventually([&] { return posted == kCapacity; }));
  // The last post cannot return while the ring stays full.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  while (std::chrono::steady_clock::now() < until) ASSERT_EQ(posted, kCapacity);

  drain(ring, 1, runs);
  producer.join();
  EXPECT_EQ(posted, kCapacity + 1);
  drain(ring, kCapacity + 1, runs);
  EXPECT_TRUE(eachInPostingOrder(runs, 1, kCapacity + 1));
}

TEST(TaskRing, TheConsumerPostingIntoItsOwnFullRingDoesNotHang) {
  TaskRing ring;
  ring.attachConsumer();
  std::vector<Record> runs;
  constexpr int kPosts = kCapacity + 5'000;
  for (int number = 0; number < kPosts; ++number) {
    ring.post(new NumberedTask(runs, 0, number, nullptr));
  }
  drain(ring, kPosts / 2, runs);
  // Later posts queue behind the overflow, and a freed slot does not let them jump ahead.
  for (int number = kPosts; number < kPosts + 10; ++number) {
    ring.post(new NumberedTask(runs, 0, number, nullptr));
  }
  drain(ring, kPosts + 10, runs);
  EXPECT_TRUE(eachInPostingOrder(runs, 1, kPosts + 10));
  EXPECT_EQ(ring.take(), nullptr);
}

TEST(TaskRing, AProducerThatItsConsumerIsJoiningDoesNotHang) {
  TaskRing ring;
  ring.attachConsumer();
  std::vector<Record> runs;
  std::atomic<int> posted{0};
  ThreadRunner producer;
  ASSERT_EQ(producer.run(
                [&](ThreadRunner* self, void*) {
                  while (!self->isExitRequested()) {
                    ring.post(new NumberedTask(runs, 0, posted, nullptr));
                    ++posted;
                  }
                },
                nullptr),
            0);
  ASSERT_TRUE(eventually([&] { return posted >= kCapacity; }));
  // The consumer waits for the producer to end while the producer waits for room.
  producer.exit();
  drain(ring, posted, runs);
  EXPECT_TRUE(eachInPostingOrder(runs, 1, posted));
}

TEST(TaskRing, WithoutAConsumerAFullRingKeepsTasksForTheNextOne) {
  TaskRing ring;
  std::thread([&] {
    ring.attachConsumer();
    ring.detachConsumer();  // the consumer has ended
  }).join();
  std::vector<Record> runs;
  constexpr int kPosts = kCapacity + 3;
  for (int number = 0; number < kPosts; ++number) {
    ring.post(new NumberedTask(runs, 0, number, nullptr));
  }
  ring.attachConsumer();
  drain(ring, kPosts, runs);
  EXPECT_TRUE(eachInPostingOrder(runs, 1, kPosts));
}

TEST(TaskRing, DeletesTheTasksNeverTaken) {
  std::atomic<int> deleted{0};
  std::vector<Record> runs;
  {
    TaskRing ring;
    ring.post(nullptr);  // nothing to run: ignored
    EXPECT_EQ(ring.take(), nullptr);
    for (int number = 0; number < kCapacity + 2; ++number) {
      ring.post(new NumberedTask(runs, 0, number, &deleted));
    }
    Task* first = ring.take();
    ASSERT_NE(first, nullptr);
    delete first;
  }
  EXPECT_EQ(deleted, kCapacity + 2);
  EXPECT_TRUE(runs.empty());
}

// Posts that take no lock, from several threads while the consumer takes: each producer's tasks
// run once in its order, ahead of the ring's; those never taken are deleted with the ring.
TEST(TaskRing, PostsWithoutALockRunOnceInOrderAheadOfTheRingsAndAreDeletedWithIt) {
  std::vector<Record> runs;
  std::atomic<int> deleted{0};
  {
    TaskRing ring;
    ring.attachConsumer();
    ring.post(new NumberedTask(runs, 0, 0, nullptr));
    ring.postWithoutLock(new NumberedTask(runs, 1, 0, nullptr));
    ring.postWithoutLock(nullptr);  // ignored
    drain(ring, 2, runs);
    EXPECT_EQ(runs, (std::vector<Record>{{1, 0}, {0, 0}}));

    runs.clear();
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 20'000;
    std::vector<std::thread> producers;
    for (int producer = 0; producer < kProducers; ++producer) {
      producers.emplace_back([&, producer] {
        for (int number = 0; number < kPerProducer; ++number) {
          ring.postWithoutLock(new NumberedTask(runs, producer, number, nullptr));
        }
      });
    }
    drain(ring, kProducers * kPerProducer, runs);
    for (std::thread& producer : producers) producer.join();
    EXPECT_TRUE(eachInPostingOrder(runs, kProducers, kPerProducer));
    EXPECT_EQ(ring.take(), nullptr);

    for (int number = 0; number < 3; ++number) {
      ring.postWithoutLock(new NumberedTask(runs, 0, number, &deleted));
    }
    Task* first = ring.take();
    ASSERT_NE(first, nullptr);
    delete first;
  }
  EXPECT_EQ(deleted, 3);
}

/// Counts its runs on the consumer.
class CountingTask : public Task {
 public:
  explicit CountingTask(std::atomic<int>& runs) : runs_(runs) {}
  int doTask() override {
    runs_.fetch_add(1, std::memory_order_release);
    return 0;
  }

 private:
  std::atomic<int>& runs_;
};

constexpr auto kAnHour = std::chrono::hours(1);

TEST(TaskRingWake, APostEndsTheConsumersWaitWhereverItMeetsItsLastLookAtTheRing) {
  // Each task is posted once the consumer has run the one before, after a pause that moves
  // through the consumer's way from its last look at the ring into its wait. A lost wake leaves
  // the consumer waiting an hour, and the task past its deadline.
  constexpr int kTasks = 20'000;
  TaskRing ring;
  std::atomic<int> runs{0};
  std::atomic<bool> done{false};
  std::thread consumer([&] {
    ring.attachConsumer();
    while (!done.load()) {
      while (Task* task = ring.take()) {
        task->doTask();
        delete task;
      }
      ring.awaitPost(kAnHour);
    }
    ring.detachConsumer();
  });
  int lost = -1;
  for (int task = 0; task < kTasks && lost < 0; ++task) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (runs.load(std::memory_order_acquire) < task) {
      if (std::chrono::steady_clock::now() > deadline) {
        lost = task - 1;
        break;
      }
      std::this_thread::yield();
    }
    for (volatile int spin = 0; spin < (task % 97) * 8;) spin = spin + 1;
    ring.post(new CountingTask(runs));
  }
  EXPECT_EQ(lost, -1) << "the wake for task " << lost << " was lost";
  EXPECT_TRUE(eventually([&] { return runs.load() == kTasks; }));
  done.store(true);
  ring.wakeEvent().signal();
  consumer.join();
}

TEST(TaskRingWake, OnlyAPostToAWaitingConsumerSignals) {
  TaskRing ring;
  std::atomic<int> runs{0};
  ring.attachConsumer();
  // Awake: the post leaves the event alone, and the task is there to take.
  ring.post(new CountingTask(runs));
  EXPECT_FALSE(ring.beginWait());
  delete ring.take();
  const auto seen = ring.awaitPost(std::chrono::microseconds(1));
  ASSERT_TRUE(seen.has_value());
  EXPECT_FALSE(seen->signalled);

  // About to wait: the first post signals, once.
  ASSERT_TRUE(ring.beginWait());
  ring.post(new CountingTask(runs));
  ring.post(new CountingTask(runs));
  EXPECT_TRUE(ring.wakeEvent().wait(std::chrono::microseconds(0)));
  ring.endWait(true);
  EXPECT_FALSE(ring.wakeEvent().wait(std::chrono::microseconds(0)));
  delete ring.take();
  delete ring.take();
  ring.detachConsumer();
}

}  // namespace
}  // namespace kvt
