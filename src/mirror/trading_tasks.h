// The six storage tasks of trading events: each owns one executor, chosen by the run mode,
// and hands the current event to the executor's store operation for its code.
#pragma once

#include <cstdint>
#include <memory>

#include "mirror/executor.h"
#include "mirror/executor_selection.h"
#include "mirror/storage_task.h"

namespace kvt {

/// One row of a dispatch table: the event code and the executor's operation for it.
template <class Executor>
struct ExecutorRoute {
  uint32_t eventID;
  int32_t (Executor::*operation)();
};

/// The common part of the trading tasks: the executor and its replacement.
template <class Executor>
class KvtExecutorTask : public KvtStorageTask {
 public:
  ~KvtExecutorTask() override { dropExecutor(); }

  /// Replaces the executor with a new one of the task's run mode (the storage has put the
  /// run mode and the switches into the task first).
  void init() override {
    dropExecutor();
    executor_ = makeExecutor<Executor>(executorModeOf(runMode()), this);
    if (executor_) executor_->init();
  }

  Executor* executor() const { return executor_.get(); }

 protected:
  /// No record: -10006 before anything else. Then the row of the event code, or
  /// `unrouted` for a code without one.
  template <size_t N>
  int32_t dispatch(const ExecutorRoute<Executor> (&routes)[N], int32_t unrouted) {
    if (data() == nullptr) return kErrTaskNoData;
    if (!executor_) return unrouted;
    for (const ExecutorRoute<Executor>& route : routes) {
      if (route.eventID == eventID()) return (executor_.get()->*route.operation)();
    }
    return unrouted;
  }

 private:
  void dropExecutor() {
    if (!executor_) return;
    executor_->release();
    executor_.reset();
  }

  std::unique_ptr<Executor> executor_;
};

class KvtOrderStorageTask : public KvtExecutorTask<KvtOrderStorageTaskExecutor> {
 public:
  /// Codes without an operation (301 among them) give 0.
  int doTask() override;
};

class KvtTradeStorageTask : public KvtExecutorTask<KvtTradeStorageTaskExecutor> {
 public:
  /// Every code is a trade report; the storage routes only 401 here.
  int doTask() override;
};

class KvtQuoteStorageTask : public KvtExecutorTask<KvtQuoteStorageTaskExecutor> {
 public:
  /// Codes without an operation (701 among them) give 0.
  int doTask() override;
};

class KvtExecOrderStorageTask : public KvtExecutorTask<KvtExecOrderStorageTaskExecutor> {
 public:
  /// Codes without an operation (601 among them) give 0.
  int doTask() override;
};

class KvtCombOrderStorageTask : public KvtExecutorTask<KvtCombOrderStorageTaskExecutor> {
 public:
  /// Codes without an operation give -10006.
  int doTask() override;
};

class KvtCombPositionStorageTask : public KvtExecutorTask<KvtCombPositionStorageTaskExecutor> {
 public:
  /// Codes without an operation give -10006.
  int doTask() override;
};

}  // namespace kvt
