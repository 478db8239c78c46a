#include "mirror/executor_selection.h"

#include "mirror/normal/exec_order_executor.h"
#include "mirror/normal/order_executor.h"
#include "mirror/normal/trade_executor.h"

namespace kvt {

// Each kind's Normal and Minimal executors are made here. Until a kind's concrete classes
// exist, both modes get the kind's base executor, which answers the events nothing acts on
// and refuses the others with -10002.

template <>
std::unique_ptr<KvtOrderStorageTaskExecutor> makeExecutor(ExecutorMode mode, KvtStorageTask* task) {
  if (mode == ExecutorMode::Normal)
    return std::make_unique<KvtOrderStorageTaskNormalExecutor>(task);
  return std::make_unique<KvtOrderStorageTaskExecutor>(task, mode);
}

template <>
std::unique_ptr<KvtTradeStorageTaskExecutor> makeExecutor(ExecutorMode mode, KvtStorageTask* task) {
  if (mode == ExecutorMode::Normal)
    return std::make_unique<KvtTradeStorageTaskNormalExecutor>(task);
  return std::make_unique<KvtTradeStorageTaskExecutor>(task, mode);
}

template <>
std::unique_ptr<KvtQuoteStorageTaskExecutor> makeExecutor(ExecutorMode mode, KvtStorageTask* task) {
  return std::make_unique<KvtQuoteStorageTaskExecutor>(task, mode);
}

template <>
std::unique_ptr<KvtExecOrderStorageTaskExecutor> makeExecutor(ExecutorMode mode,
                                                              KvtStorageTask* task) {
  if (mode == ExecutorMode::Normal) {
    return std::make_unique<KvtExecOrderStorageTaskNormalExecutor>(task);
  }
  return std::make_unique<KvtExecOrderStorageTaskExecutor>(task, mode);
}

template <>
std::unique_ptr<KvtCombOrderStorageTaskExecutor> makeExecutor(ExecutorMode mode,
                                                              KvtStorageTask* task) {
  return std::make_unique<KvtCombOrderStorageTaskExecutor>(task, mode);
}

template <>
std::unique_ptr<KvtCombPositionStorageTaskExecutor> makeExecutor(ExecutorMode mode,
                                                                 KvtStorageTask* task) {
  return std::make_unique<KvtCombPositionStorageTaskExecutor>(task, mode);
}

}  // namespace kvt
