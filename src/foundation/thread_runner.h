#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "foundation/platform/wake_event.h"

namespace kvt {

/// A named worker thread that runs one loop function, optionally bound to one core. The loop
/// polls `isExitRequested` on every round; `exit` asks it to return and waits for it.
///
/// States: idle (no thread), running, finished (the loop returned by itself, the thread not yet
/// joined). `run` starts an idle or finished runner, `exit` makes it idle again; a runner can be
/// started any number of times.
class ThreadRunner {
 public:
  using Body = std::function<void(ThreadRunner*, void*)>;

  ThreadRunner() = default;
  /// Asks a running loop to return and waits for it.
  virtual ~ThreadRunner();
  ThreadRunner(const ThreadRunner&) = delete;
  ThreadRunner& operator=(const ThreadRunner&) = delete;

  /// Starts a thread that runs `body(this, argument)`. 0 when started; -1 when the runner is
  /// already running (a warning, and the running loop is untouched) or no thread could be made.
  int run(Body body, void* argument);
  /// Asks the loop to return and waits until the thread has ended; 0. Must not be called on
  /// the runner's own thread.
  int exit();

  bool isRunning() const { return running_.load(); }
  bool isStopped() const { return !running_.load(); }
  /// True only while `exit` waits for the thread.
  bool isExitRequested() const { return exitRequested_.load(std::memory_order_relaxed); }

  /// Signalled by `exit` once the exit is asked for, so that a loop waiting on it ends its wait.
  /// Borrowed; set before `run`.
  void setExitWake(const platform::WakeEvent* wake) { exitWake_ = wake; }

  /// Printed in every line of the runner; set before `run`.
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  /// The core the thread binds to when it starts; -1 (the default) leaves it free to run on
  /// every core the process may use. Takes effect at the next `run`.
  void setCoreId(int core) { coreId_.store(core); }
  int getCoreId() const { return coreId_.load(); }

  /// Whether the calling thread is a runner's thread whose `exit` the thread `joiner` is
  /// waiting in: a wait of this thread on `joiner` would never end.
  static bool isCurrentThreadAwaitedBy(std::thread::id joiner);

 private:
  void threadBody();

  std::atomic<bool> running_{false};
  std::atomic<bool> exitRequested_{false};
  std::atomic<int> coreId_{-1};
  std::string name_;
  std::thread thread_;
  Body body_;
  void* argument_ = nullptr;
  const platform::WakeEvent* exitWake_ = nullptr;
  std::recursive_mutex lock_;
  std::atomic<std::thread::id> joiner_{};
};

}  // namespace kvt
