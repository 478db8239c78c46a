// The executors of trading events: what each kind of trading task asks of its executor, and
// the context every executor reads from the task that owns it.
#pragma once

#include <cstdint>

#include "foundation/result_codes.h"
#include "wire/ftd_fields.h"

namespace kvt {

class KVTSpiAdapter;
class KvtSessionStorage;
class KvtStorageTask;

/// Normal executors keep the mirror; Minimal executors keep nothing and hand the user a
/// scratch record filled from the event.
enum class ExecutorMode : uint8_t { Normal, Minimal };

/// RUN_MODE 1 selects the Minimal executors, any other value the Normal ones.
inline constexpr uint32_t kMinimalRunMode = 1;
constexpr ExecutorMode executorModeOf(uint32_t runMode) {
  return runMode == kMinimalRunMode ? ExecutorMode::Minimal : ExecutorMode::Normal;
}

/// The root of every executor. It borrows its task, which owns it, and reads the event from
/// it; it runs on the thread that runs the task, one event at a time, and takes no lock.
///
/// The store operations of each kind below have the results that both modes share for the
/// events nothing acts on (0), and answer -10002 where the concrete executor of the mode does
/// the work.
class KvtStorageTaskExecutor {
 public:
  KvtStorageTaskExecutor(KvtStorageTask* task, ExecutorMode mode) : task_(task), mode_(mode) {}
  virtual ~KvtStorageTaskExecutor() = default;
  KvtStorageTaskExecutor(const KvtStorageTaskExecutor&) = delete;
  KvtStorageTaskExecutor& operator=(const KvtStorageTaskExecutor&) = delete;

  /// Called once by the task right after the executor is made.
  virtual void init() {}
  /// Called by the task right before it deletes the executor.
  virtual void release() {}

  ExecutorMode mode() const { return mode_; }
  KvtStorageTask* task() const { return task_; }
  KvtSessionStorage* storage() const;

  /// 1 when the event's sequence number lies within the private flow of the initial push
  /// (at or below the expected number the subscription announced), else 0. The combination
  /// system and exchange answers are always 0.
  uint8_t historyFlag() const;
  /// The user's callbacks; null until the session sets them at login, and then skipped.
  KVTSpiAdapter* spi() const;
  /// KVTSpi::onError with the code, no data and size 0, when there is an adapter.
  void reportError(int32_t code) const;
  /// RELEASE_FINISHED_ORDER_ENABLED, read from the session at every call.
  bool releaseFinishedOrderEnabled() const;

 private:
  KvtStorageTask* task_;
  ExecutorMode mode_;
};

class KvtOrderStorageTaskExecutor : public KvtStorageTaskExecutor {
 public:
  using KvtStorageTaskExecutor::KvtStorageTaskExecutor;

  virtual int32_t storeInputOrder() { return kErrNotSupported; }
  virtual int32_t storeInputOrderSysRsp() { return kErrNotSupported; }
  virtual int32_t storeInputOrderRsp() { return kErrNotSupported; }
  virtual int32_t storeInputOrderErrorReport() { return kErrNotSupported; }
  virtual int32_t storeOrderAction() { return 0; }
  virtual int32_t storeOrderActionSysRsp() { return 0; }
  virtual int32_t storeOrderActionRsp() { return 0; }
  virtual int32_t storeOrderActionErrorReport() { return kErrNotSupported; }
  virtual int32_t storeBatchOrderAction() { return 0; }
  virtual int32_t storeBatchOrderActionSysRsp() { return kErrNotSupported; }
  virtual int32_t storeMassOrderAction() { return 0; }
  virtual int32_t storeMassOrderActionSysRsp() { return kErrNotSupported; }
  virtual int32_t storeOrderReport() { return kErrNotSupported; }
};

class KvtTradeStorageTaskExecutor : public KvtStorageTaskExecutor {
 public:
  using KvtStorageTaskExecutor::KvtStorageTaskExecutor;

  /// `trade` is the task's trade report, valid during the call.
  virtual int32_t storeTradeReport(const FtdTrade& trade) {
    (void)trade;
    return kErrNotSupported;
  }
};

class KvtQuoteStorageTaskExecutor : public KvtStorageTaskExecutor {
 public:
  using KvtStorageTaskExecutor::KvtStorageTaskExecutor;

  virtual int32_t storeInputQuote() { return kErrNotSupported; }
  virtual int32_t storeInputQuoteSysRsp() { return kErrNotSupported; }
  virtual int32_t storeInputQuoteRsp() { return kErrNotSupported; }
  virtual int32_t storeInputQuoteErrorReport() { return kErrNotSupported; }
  virtual int32_t storeQuoteAction() { return 0; }
  virtual int32_t storeQuoteActionSysRsp() { return 0; }
  virtual int32_t storeQuoteActionRsp() { return 0; }
  virtual int32_t storeQuoteActionErrorReport() { return kErrNotSupported; }
  virtual int32_t storeQuoteReport() { return kErrNotSupported; }
  virtual int32_t storeQuoteDemandSysRsp() { return 0; }
  virtual int32_t storeQuoteDemandRsp() { return kErrNotSupported; }
  virtual int32_t storeQuoteDemandReport() { return kErrNotSupported; }
  virtual int32_t storeQuoteDemandErrorReport() { return 0; }
  virtual int32_t storeQuoteDemandNotify() { return kErrNotSupported; }
  virtual int32_t storeMassQuoteAction() { return 0; }
  virtual int32_t storeMassQuoteActionSysRsp() { return kErrNotSupported; }
};

class KvtExecOrderStorageTaskExecutor : public KvtStorageTaskExecutor {
 public:
  using KvtStorageTaskExecutor::KvtStorageTaskExecutor;

  virtual int32_t storeExecOrder() { return kErrNotSupported; }
  virtual int32_t storeExecOrderSysRsp() { return kErrNotSupported; }
  virtual int32_t storeExecOrderRsp() { return kErrNotSupported; }
  virtual int32_t storeExecOrderErrorReport() { return kErrNotSupported; }
  virtual int32_t storeExecOrderAction() { return 0; }
  virtual int32_t storeExecOrderActionSysRsp() { return 0; }
  virtual int32_t storeExecOrderActionRsp() { return 0; }
  virtual int32_t storeExecOrderActionErrorReport() { return kErrNotSupported; }
  virtual int32_t storeExecOrderReport() { return kErrNotSupported; }
};

/// Nothing produces combination-order events; no mode supports their inputs.
class KvtCombOrderStorageTaskExecutor : public KvtStorageTaskExecutor {
 public:
  using KvtStorageTaskExecutor::KvtStorageTaskExecutor;

  virtual int32_t storeInputCombOrder() { return kErrNotSupported; }
  virtual int32_t storeInputCombOrderSysRsp() { return kErrNotSupported; }
  virtual int32_t storeInputCombOrderRsp() { return kErrNotSupported; }
  virtual int32_t storeInputCombOrderErrorReport() { return kErrNotSupported; }
  virtual int32_t storeCombOrderReport() { return kErrNotSupported; }
};

class KvtCombPositionStorageTaskExecutor : public KvtStorageTaskExecutor {
 public:
  using KvtStorageTaskExecutor::KvtStorageTaskExecutor;

  virtual int32_t storeInputCombPosition() { return kErrNotSupported; }
  virtual int32_t storeInputCombPositionSysRsp() { return kErrNotSupported; }
  virtual int32_t storeInputCombPositionRsp() { return kErrNotSupported; }
  virtual int32_t storeInputCombPositionErrorReport() { return kErrNotSupported; }
  virtual int32_t storeCombPositionReport() { return kErrNotSupported; }
};

}  // namespace kvt
