/*
 * Tasks reach the consumer through three stores: the slot ring and the overflow deque, both
 * guarded by lock_, and a stack that producers push without it. post counts down a cached credit
 * instead of computing the free space each time, and retries with the lock dropped so that take
 * can get in. beginWait and post meet through consumerWaiting_ under that lock, which settles
 * whether a post must signal.
 */
#include "foundation/task_ring.h"

#include "foundation/thread_runner.h"

namespace kvt {

TaskRing::TaskRing() : slots_(std::make_unique<Slot[]>(kSlots)) {}

TaskRing::~TaskRing() {
  // Filled slots follow one another from the read index, so the first empty one ends the walk.
  for (uint32_t index = consumer_.readIndex; slots_[index].ready;
       index = (index + 1) & kIndexMask) {
    slots_[index].ready = false;
    delete slots_[index].task;
  }
  for (Task* task : overflow_) delete task;
  while (Task* task = takeUnlocked()) delete task;
}

void TaskRing::post(Task* task) {
  if (task == nullptr) return;
  for (;;) {
    bool posted = false;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (producer_.credit == 1 && overflow_.empty()) {
        // With read index 10 and write index 5 this gives 4 + 1 = 5: four posts fill slots 5 to 8,
        // and slot 9 stays free. A full ring gives 1 again.
        producer_.credit =
            ((consumer_.readIndex + kSlots - 1 - producer_.writeIndex) & kIndexMask) + 1;
      }
      // Once tasks wait in the overflow list, later ones queue behind them to keep the order.
      if (!overflow_.empty() || (producer_.credit == 1 && !waitCanEnd())) {
        overflow_.push_back(task);
        posted = true;
      } else if (producer_.credit > 1) {
        Slot& slot = slots_[producer_.writeIndex];
        slot.task = task;
        slot.ready = true;
        producer_.writeIndex = (producer_.writeIndex + 1) & kIndexMask;
        --producer_.credit;
        posted = true;
      }
      if (posted) {
        // The consumer said it waits only after its last look, under this lock: it sees this
        // task, or this post sees it waiting.
        if (!consumerWaiting_.load(std::memory_order_relaxed)) return;
        consumerWaiting_.store(false, std::memory_order_relaxed);
      }
    }
    if (posted) {
      // Signalled after the lock is released, so the woken consumer does not run into it.
      wake_.signal();
      return;
    }
    std::this_thread::yield();
  }
}

void TaskRing::postWithoutLock(Task* task) {
  if (task == nullptr) return;
  Task* newest = unlocked_.load(std::memory_order_relaxed);
  do {
    // A failed exchange reloads the newest task, so the link is set again on each attempt. The
    // release order publishes the link and the task's contents to the consumer's acquire.
    task->link_.next = newest;
  } while (!unlocked_.compare_exchange_weak(newest, task, std::memory_order_release,
                                            std::memory_order_relaxed));
}

Task* TaskRing::takeUnlocked() {
  if (unlockedInOrder_ == nullptr && unlocked_.load(std::memory_order_relaxed) != nullptr) {
    // The whole list at once, so no producer's link can change under the consumer.
    Task* newestFirst = unlocked_.exchange(nullptr, std::memory_order_acquire);
    // Turns C, B, A into A, B, C. A new batch is fetched only once the previous one is used up, so
    // older tasks stay ahead.
    while (newestFirst != nullptr) {
      Task* older = newestFirst->link_.next;
      newestFirst->link_.next = unlockedInOrder_;
      unlockedInOrder_ = newestFirst;
      newestFirst = older;
    }
  }
  Task* task = unlockedInOrder_;
  if (task != nullptr) {
    unlockedInOrder_ = task->link_.next;
    task->link_.next = nullptr;
  }
  return task;
}

Task* TaskRing::take() {
  if (Task* task = takeUnlocked()) return task;
  std::lock_guard<std::mutex> guard(lock_);
  Slot& slot = slots_[consumer_.readIndex];
  if (slot.ready) {
    slot.ready = false;
    consumer_.readIndex = (consumer_.readIndex + 1) & kIndexMask;
    return slot.task;
  }
  if (overflow_.empty()) return nullptr;
  Task* task = overflow_.front();
  overflow_.pop_front();
  return task;
}

void TaskRing::attachConsumer() {
  std::lock_guard<std::mutex> guard(lock_);
  consumerThread_ = std::this_thread::get_id();
}

void TaskRing::detachConsumer() {
  std::lock_guard<std::mutex> guard(lock_);
  consumerThread_ = std::thread::id();
}

bool TaskRing::holdsTask() const {
  return slots_[consumer_.readIndex].ready || !overflow_.empty() || unlockedInOrder_ != nullptr ||
         unlocked_.load(std::memory_order_relaxed) != nullptr;
}

bool TaskRing::beginWait() {
  std::lock_guard<std::mutex> guard(lock_);
  if (holdsTask()) return false;
  consumerWaiting_.store(true, std::memory_order_relaxed);
  return true;
}

void TaskRing::endWait(bool signalled) {
  // A post may clear the flag and signal just after the interval ran out. That signal is not
  // drained here and merely ends the next wait early.
  consumerWaiting_.store(false, std::memory_order_relaxed);
  if (signalled) wake_.drain();
}

std::optional<platform::WakeEvent::Seen> TaskRing::awaitPost(std::chrono::microseconds interval,
                                                             const platform::Socket* socket) {
  if (!beginWait()) return std::nullopt;
  const platform::WakeEvent::Seen seen =
      socket != nullptr ? wake_.waitBeside(*socket, interval)
                        : platform::WakeEvent::Seen{false, wake_.wait(interval)};
  endWait(seen.signalled);
  return seen;
}

bool TaskRing::waitForConsumerCanEnd() {
  std::lock_guard<std::mutex> guard(lock_);
  return waitCanEnd();
}

// Needs lock_ held, as it reads consumerThread_. post calls it directly because it already holds
// that mutex, which cannot be locked twice.
bool TaskRing::waitCanEnd() const {
  const std::thread::id self = std::this_thread::get_id();
  return consumerThread_ != std::thread::id() && consumerThread_ != self &&
         !ThreadRunner::isCurrentThreadAwaitedBy(consumerThread_);
}

}  // namespace kvt
