#include "mirror/executor_selection.h"

#include "mirror/minimal/minimal_executors.h"
#include "mirror/normal/comb_executors.h"
#include "mirror/normal/exec_order_executor.h"
#include "mirror/normal/order_executor.h"
#include "mirror/normal/quote_executor.h"
#include "mirror/normal/trade_executor.h"

namespace kvt {

// Each kind's Normal and Minimal executors are made here.

template <>
std::unique_ptr<KvtOrderStorageTaskExecutor> makeExecutor(ExecutorMode mode, KvtStorageTask* task) {
  if (mode == ExecutorMode::Minimal) {
    return std::make_unique<KvtOrderStorageTaskMinimalExecutor>(task);
  }
  return std::make_unique<KvtOrderStorageTaskNormalExecutor>(task);
}

template <>
std::unique_ptr<KvtTradeStorageTaskExecutor> makeExecutor(ExecutorMode mode, KvtStorageTask* task) {
  if (mode == ExecutorMode::Minimal) {
    return std::make_unique<KvtTradeStorageTaskMinimalExecutor>(task);
  }
  return std::make_unique<KvtTradeStorageTaskNormalExecutor>(task);
}

template <>
std::unique_ptr<KvtQuoteStorageTaskExecutor> makeExecutor(ExecutorMode mode, KvtStorageTask* task) {
  if (mode == ExecutorMode::Minimal) {
    return std::make_unique<KvtQuoteStorageTaskMinimalExecutor>(task);
  }
  return std::make_unique<KvtQuoteStorageTaskNormalExecutor>(task);
}

template <>
std::unique_ptr<KvtExecOrderStorageTaskExecutor> makeExecutor(ExecutorMode mode,
                                                              KvtStorageTask* task) {
  if (mode == ExecutorMode::Minimal) {
    return std::make_unique<KvtExecOrderStorageTaskMinimalExecutor>(task);
  }
  return std::make_unique<KvtExecOrderStorageTaskNormalExecutor>(task);
}

template <>
std::unique_ptr<KvtCombOrderStorageTaskExecutor> makeExecutor(ExecutorMode mode,
                                                              KvtStorageTask* task) {
  if (mode == ExecutorMode::Minimal) {
    return std::make_unique<KvtCombOrderStorageTaskMinimalExecutor>(task);
  }
  return std::make_unique<KvtCombOrderStorageTaskNormalExecutor>(task);
}

template <>
std::unique_ptr<KvtCombPositionStorageTaskExecutor> makeExecutor(ExecutorMode mode,
                                                                 KvtStorageTask* task) {
  if (mode == ExecutorMode::Minimal) {
    return std::make_unique<KvtCombPositionStorageTaskMinimalExecutor>(task);
  }
  return std::make_unique<KvtCombPositionStorageTaskNormalExecutor>(task);
}

}  // namespace kvt
