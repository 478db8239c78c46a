#include "foundation/task_service.h"

#include <chrono>
#include <thread>
#include <vector>

#include "foundation/log.h"
#include "foundation/platform/current_thread.h"

namespace kvt {

namespace {

constexpr int64_t kNanosPerSecond = 1'000'000'000;
constexpr uint32_t kShortestSleepMicros = 1;

template <typename Source>
uint64_t nanosOf() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Source::now().time_since_epoch())
          .count());
}

// Reads the clocks itself rather than through Clock::system(), whose static object ends when
// the process exits while this thread may still run.
class MachineClock final : public ServiceClock {
 public:
  uint64_t monotonicNs() const override { return nanosOf<std::chrono::steady_clock>(); }
  uint64_t realtimeNs() const override { return nanosOf<std::chrono::system_clock>(); }
  void sleepMicros(uint32_t micros) const override {
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
  }
  bool waitMicros(uint32_t micros, const platform::WakeEvent& wake) const override {
    return wake.wait(std::chrono::microseconds(micros));
  }
};

int64_t monotonicOf(const ServiceClock& clock) {
  return static_cast<int64_t>(clock.monotonicNs());
}

}  // namespace

TaskService* TaskService::getInstance() {
  // Neither is ever destroyed: the service thread may still run while the process exits.
  static TaskService* const instance = new TaskService(*new MachineClock);
  return instance;
}

TaskService::TaskService(const ServiceClock& clock) : clock_(clock) {
  runner_.setExitWake(&ring_.wakeEvent());
}

TaskService::~TaskService() {
  runner_.exit();
}

void TaskService::init() {
  runner_.setName("task-service-runner");
  addFlags(kInitialFlags);
}

void TaskService::addFlags(int count) {
  SpinGuard guard(flagLock_);
  for (int i = 0; i < count; ++i) {
    HeartbeatFlag flag;
    flag.index = static_cast<int>(flags_.size());
    flags_.push_back(flag);
  }
}

int TaskService::start() {
  return runner_.run(&TaskService::serviceLoop, this);
}

int TaskService::stop() {
  runner_.exit();
  return 0;
}

void TaskService::postTask(std::unique_ptr<Task> task) {
  ring_.post(task.release());
}

void TaskService::postTaskWithoutLock(std::unique_ptr<Task> task) {
  ring_.postWithoutLock(task.release());
}

bool TaskService::isCheckDue() {
  const uint64_t now = clock_.monotonicNs();
  if (now < lastPeriodicCheck_.load() + kPeriodicCheckIntervalNanos) return false;
  lastPeriodicCheck_.store(now);
  return true;
}

void TaskService::doPeriodicCheck() {
  if (PeriodicCheck* check = periodicCheck_.load()) check->runPeriodicCheck();
  checkFlags();
}

void TaskService::serviceLoop(ThreadRunner* runner, void* argument) {
  auto* service = static_cast<TaskService*>(argument);
  if (service == nullptr) {
    KVT_LOG_ERROR("%s: task service invalid.", runner->getName().c_str());
    return;
  }
  service->runTasks(*runner);
}

void TaskService::runTasks(ThreadRunner& runner) {
  const char* name = runner.getName().c_str();
  KVT_LOG_INFO("%s: task service start.", name);
  ring_.attachConsumer();
  int64_t lastEmpty = monotonicOf(clock_);
  while (!runner.isExitRequested()) {
    const int64_t now = monotonicOf(clock_);
    // A ring that never empties still gets its check, with a warning, every few seconds.
    if (now / kNanosPerSecond - lastEmpty / kNanosPerSecond > kBusyThresholdSeconds) {
      KVT_LOG_WARN("task service is too busy, maybe affect common tasks.");
      doPeriodicCheck();
      lastEmpty = now;
    }
    if (Task* task = ring_.take()) {
      task->doTask();
      delete task;
      continue;
    }
    if (isCheckDue()) {
      doPeriodicCheck();
    } else if (ring_.beginWait()) {
      // A post ends the sleep: the task runs now, not at the end of the idle time.
      const bool woken = clock_.waitMicros(idleSleepMicros_.load(), ring_.wakeEvent());
      ring_.endWait(woken);
      if (!woken) clock_.sleepMicros(kShortestSleepMicros);
    }
    lastEmpty = now;
  }
  ring_.detachConsumer();
  KVT_LOG_INFO("%s: task service stopping...", name);
  KVT_LOG_INFO("%s: task service stopped.", name);
}

int TaskService::acquireFlag() {
  const int64_t now = monotonicOf(clock_);
  const uint64_t thread = reinterpret_cast<uintptr_t>(platform::currentThreadId());
  SpinGuard guard(flagLock_);
  for (HeartbeatFlag& flag : flags_) {
    if (flag.inUse) continue;
    flag.inUse = true;
    flag.threadId = thread;
    flag.lastTouch = now;
    flag.timeout = kFlagTimeoutNanos;
    return flag.index;
  }
  return -1;
}

void TaskService::touchFlag(int index) {
  const int64_t now = monotonicOf(clock_);
  SpinGuard guard(flagLock_);
  if (index < 0 || static_cast<size_t>(index) >= flags_.size()) return;
  flags_[index].lastTouch = now;
  flags_[index].timeout = kFlagTimeoutNanos;
}

void TaskService::releaseFlag(int index) {
  SpinGuard guard(flagLock_);
  if (index < 0 || static_cast<size_t>(index) >= flags_.size()) return;
  flags_[index].inUse = false;
  flags_[index].threadId = 0;
}

void TaskService::checkFlags() {
  struct Late {
    uint64_t threadId;
    int64_t lastTouch;
  };
  std::vector<Late> late;
  const int64_t now = monotonicOf(clock_);
  {
    SpinGuard guard(flagLock_);
    for (HeartbeatFlag& flag : flags_) {
      if (!flag.inUse || flag.lastTouch + flag.timeout >= now) continue;
      late.push_back({flag.threadId, flag.lastTouch});
      flag.timeout += kFlagTimeoutNanos;
    }
  }
  // Written outside the lock, which workers take on every pass.
  for (const Late& flag : late) {
    KVT_LOG_WARN("thread maybe blocked: %p last=%ld now=%ld",
                 reinterpret_cast<void*>(static_cast<uintptr_t>(flag.threadId)),
                 static_cast<long>(flag.lastTouch), static_cast<long>(now));
  }
}

int TaskService::registerTaskHandler(int type, TaskHandler* handler) {
  if (handlers_.contains(type)) {
    KVT_LOG_ERROR("task type conflict: %d", type);
    return -1;
  }
  handlers_.insert(type, handler);
  return 0;
}

int TaskService::unregisterTaskHandler(int type, TaskHandler* handler) {
  if (handlers_.find(type) != handler) {
    KVT_LOG_ERROR("task handler is not existed, type: %d.", type);
    return -1;
  }
  handlers_.erase(type);
  return 0;
}

TaskHandlerRegistrar::TaskHandlerRegistrar(int type, TaskHandler* handler)
    : type_(type), handler_(handler) {
  if (handler_ != nullptr) TaskService::getInstance()->registerTaskHandler(type_, handler_);
}

TaskHandlerRegistrar::~TaskHandlerRegistrar() {
  if (handler_ == nullptr) return;
  TaskService::getInstance()->unregisterTaskHandler(type_, handler_);
  delete handler_;
}

}  // namespace kvt
