#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include "foundation/clock.h"
#include "foundation/spin_lock.h"
#include "foundation/task.h"
#include "foundation/task_handler_registry.h"
#include "foundation/task_ring.h"
#include "foundation/thread_runner.h"

namespace kvt {

/// What the service runs whenever its ring is idle (at most every 20 ms) and when it has been
/// busy for more than 3 s: the keep-alive pass over the sessions, installed by their manager.
class PeriodicCheck {
 public:
  virtual ~PeriodicCheck() = default;
  virtual void runPeriodicCheck() = 0;
};

/// The clock of the service thread and its sleep between looks at an idle ring; tests hand in
/// one whose time moves only when they say so.
class ServiceClock : public Clock {
 public:
  virtual void sleepMicros(uint32_t micros) const = 0;
  /// Sleeps up to `micros`, and says whether `wake` ended the sleep early; the machine's clock
  /// ends it once `wake` is signalled, this default only sleeps.
  virtual bool waitMicros(uint32_t micros, const platform::WakeEvent& wake) const {
    (void)wake;
    sleepMicros(micros);
    return false;
  }
};

/// The process's thread for work that must not run where it arises (closing and deleting
/// sessions, storage events): it runs posted tasks in posting order, and while idle runs the
/// periodic check and a watchdog over other workers' heartbeat flags. An idle service sleeps
/// between looks at its ring, and a task posted with `postTask` ends that sleep at once.
class TaskService {
 public:
  static constexpr int64_t kBusyThresholdSeconds = 3;
  static constexpr uint64_t kPeriodicCheckIntervalNanos = 20'000'000;
  static constexpr int64_t kFlagTimeoutNanos = 5'000'000'000;
  static constexpr uint32_t kDefaultIdleSleepMicros = 1000;
  static constexpr int kInitialFlags = 16;

  /// The process's service, made on first use and never destroyed, so that its thread may run
  /// while the process exits.
  static TaskService* getInstance();

  /// A service of its own on the given clock (which must outlive it); the library uses only
  /// `getInstance`.
  explicit TaskService(const ServiceClock& clock);
  ~TaskService();
  TaskService(const TaskService&) = delete;
  TaskService& operator=(const TaskService&) = delete;

  /// Names the thread "task-service-runner" and adds 16 heartbeat flags.
  void init();
  /// Appends `count` free heartbeat flags, numbered by their place in the table.
  void addFlags(int count);
  /// Starts the service thread: 0, or -1 (with the runner's warning) when it already runs.
  int start();
  /// Stops the service thread; tasks not yet run stay in the ring. 0.
  int stop();

  /// Appends a task from any thread; the service owns it from now on and deletes it once run.
  void postTask(std::unique_ptr<Task> task);
  /// As postTask, without a lock, a wait or an allocation: for a thread that must never block.
  /// Such tasks run before those posted with postTask, in their own posting order.
  void postTaskWithoutLock(std::unique_ptr<Task> task);

  /// Whether the calling thread may wait for the service thread to run a task it posts: false
  /// on that thread, on one it is waiting for, and while it does not run.
  bool waitForServiceCanEnd() { return ring_.waitForConsumerCanEnd(); }

  /// True once 20 ms have passed since the last check, which is then now.
  bool isCheckDue();
  /// The installed periodic check, then the watchdog pass.
  void doPeriodicCheck();
  /// Installs the periodic check (borrowed; it must live as long as the service runs).
  void setPeriodicCheck(PeriodicCheck* check) { periodicCheck_.store(check); }

  /// A heartbeat flag for the calling thread, or -1 when all are in use.
  int acquireFlag();
  /// The flag's thread is alive; an index out of range is ignored.
  void touchFlag(int index);
  void releaseFlag(int index);
  /// Warns once for each flag not touched within its time-out, and grants it 5 s more.
  void checkFlags();

  /// 0, or -1 (with an error line) when the type already has a handler.
  int registerTaskHandler(int type, TaskHandler* handler);
  /// 0, or -1 (with an error line) when `handler` is not the type's handler.
  int unregisterTaskHandler(int type, TaskHandler* handler);

  /// The service thread; its core id takes effect at the next start.
  ThreadRunner& runner() { return runner_; }
  /// The longest an idle service sleeps between looks at its ring; read on every idle round.
  void setIdleSleepMicros(uint32_t micros) { idleSleepMicros_.store(micros); }

 private:
  struct HeartbeatFlag {
    bool inUse = false;
    int index = 0;
    uint64_t threadId = 0;
    int64_t lastTouch = 0;
    int64_t timeout = 0;
  };

  static void serviceLoop(ThreadRunner* runner, void* argument);
  void runTasks(ThreadRunner& runner);

  ThreadRunner runner_;
  TaskHandlerRegistry handlers_;
  TaskRing ring_;
  const ServiceClock& clock_;
  std::atomic<uint64_t> lastPeriodicCheck_{0};
  std::atomic<uint32_t> idleSleepMicros_{kDefaultIdleSleepMicros};
  std::atomic<PeriodicCheck*> periodicCheck_{nullptr};
  std::deque<HeartbeatFlag> flags_;
  SpinLock flagLock_;
};

/// Registers a handler it owns for as long as it lives, then deletes it.
class TaskHandlerRegistrar {
 public:
  TaskHandlerRegistrar(int type, TaskHandler* handler);
  ~TaskHandlerRegistrar();
  TaskHandlerRegistrar(const TaskHandlerRegistrar&) = delete;
  TaskHandlerRegistrar& operator=(const TaskHandlerRegistrar&) = delete;

 private:
  int type_;
  TaskHandler* handler_;
};

}  // namespace kvt
