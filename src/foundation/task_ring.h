#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "foundation/platform/wake_event.h"
#include "foundation/task.h"

namespace kvt {

/// A queue of tasks from any number of producers to one consumer thread: 65536 slots, each on
/// its own cache line, one always kept free. A producer that finds the ring full releases the
/// lock, yields and tries again until the consumer has freed a slot, so nothing is dropped.
///
/// Where that wait could never end (the producer is the consumer itself, the consumer is waiting
/// for the producer's thread to end, or no consumer is attached), the task goes to an overflow
/// list instead; while that list holds tasks, later posts join it without waiting. The consumer
/// takes the ring before the list, so every task still runs once, in posting order.
///
/// A producer that must never lock, wait or allocate (an order that wakes its trade log's
/// writer) posts with `postWithoutLock` instead: the task is linked into a list of its own by
/// one compare-and-swap. The consumer takes those tasks first, in their posting order.
///
/// A consumer with nothing to do waits in `awaitPost`, on the ring's wake event and, if it has
/// one, its socket. It says under the ring's lock that it is about to wait, after its last look
/// at the ring; the first post that finds it so signals the event. So a post wakes
/// the consumer at once, and costs no system call while the consumer is awake. A task posted
/// without a lock does not wake it: it runs after the wait.
class TaskRing {
 public:
  static constexpr uint32_t kSlots = 65536;

  TaskRing();
  /// Deletes the tasks that were never taken.
  ~TaskRing();
  TaskRing(const TaskRing&) = delete;
  TaskRing& operator=(const TaskRing&) = delete;

  /// Appends a task; the ring owns it from now on. A null task is ignored.
  void post(Task* task);
  /// Appends a task without taking the ring's lock, waiting or allocating, from any thread; the
  /// ring owns it from now on. A null task is ignored.
  void postWithoutLock(Task* task);
  /// The oldest task, now owned by the caller, or null when there is none. Only the consumer
  /// calls it.
  Task* take();

  /// Whether the calling thread may wait for the consumer to take a task: false on the consumer
  /// itself, on a thread the consumer is waiting for, and while no consumer is attached.
  bool waitForConsumerCanEnd();

  /// The calling thread is the consumer from now on, until it detaches. The consumer's loop
  /// attaches when it starts and detaches when it ends.
  void attachConsumer();
  void detachConsumer();

  /// The consumer is about to wait: false when a task waits already; else true, and the first
  /// post from now signals the wake event. `endWait` follows, with whether the wait saw the
  /// signal. Only the consumer calls them.
  bool beginWait();
  void endWait(bool signalled);
  /// The consumer waits until a task is posted, the socket (when given) is readable, the wake
  /// event is signalled or the interval has passed, and says what it saw; nothing, at once, when
  /// a task waits already. Only the consumer calls it.
  std::optional<platform::WakeEvent::Seen> awaitPost(std::chrono::microseconds interval,
                                                     const platform::Socket* socket = nullptr);
  /// What ends the consumer's current or next wait when signalled, whatever the ring holds.
  const platform::WakeEvent& wakeEvent() const { return wake_; }

 private:
  struct alignas(64) Slot {
    bool ready = false;
    Task* task = nullptr;
  };
  // The producers' and the consumer's counters lie on lines of their own.
  struct alignas(64) ProducerSide {
    uint32_t writeIndex = 0;
    uint32_t credit = kSlots;  // slots still free before the read index is looked at, plus one
  };
  struct alignas(64) ConsumerSide {
    uint32_t readIndex = 0;
  };
  static constexpr uint32_t kIndexMask = kSlots - 1;

  bool waitCanEnd() const;
  /// Under the lock: whether a task waits for the consumer.
  bool holdsTask() const;
  /// The oldest task posted without a lock, or null; the consumer only.
  Task* takeUnlocked();

  std::unique_ptr<Slot[]> slots_;
  ProducerSide producer_;
  ConsumerSide consumer_;
  std::mutex lock_;
  std::deque<Task*> overflow_;
  std::thread::id consumerThread_;
  // Posted without a lock, newest first; the consumer moves them to its own list, oldest first.
  alignas(64) std::atomic<Task*> unlocked_{nullptr};
  Task* unlockedInOrder_ = nullptr;
  // Set under the lock by a consumer about to wait; the first post after it clears it and
  // signals the event.
  std::atomic<bool> consumerWaiting_{false};
  platform::WakeEvent wake_;
};

}  // namespace kvt
