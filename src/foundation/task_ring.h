#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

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
  /// The oldest task, now owned by the caller, or null when there is none. Only the consumer
  /// calls it.
  Task* take();

  /// The calling thread is the consumer from now on, until it detaches. The consumer's loop
  /// attaches when it starts and detaches when it ends.
  void attachConsumer();
  void detachConsumer();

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

  std::unique_ptr<Slot[]> slots_;
  ProducerSide producer_;
  ConsumerSide consumer_;
  std::mutex lock_;
  std::deque<Task*> overflow_;
  std::thread::id consumerThread_;
};

}  // namespace kvt
