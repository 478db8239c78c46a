/*
 * Defines makeExecutor for the six executor kinds as explicit specialisations written out by a
 * macro. They share makeOfMode, which makes the Minimal class in Minimal mode and the Normal class
 * otherwise.
 */
#include "mirror/executor_selection.h"

#include "mirror/minimal/minimal_executors.h"
#include "mirror/normal/comb_executors.h"
#include "mirror/normal/exec_order_executor.h"
#include "mirror/normal/order_executor.h"
#include "mirror/normal/quote_executor.h"
#include "mirror/normal/trade_executor.h"

namespace kvt {
namespace {

// Both classes have to derive from `Executor` and be constructible from the task alone. The result
// is deleted through the base pointer, which the virtual destructor of the executor root allows.
template <class Executor, class Normal, class Minimal>
std::unique_ptr<Executor> makeOfMode(ExecutorMode mode, KvtStorageTask* task) {
  if (mode == ExecutorMode::Minimal) return std::make_unique<Minimal>(task);
  return std::make_unique<Normal>(task);
}

}  // namespace

// Each kind's Normal and Minimal executors, one row per kind.
#define KVT_EXECUTORS_OF_KIND(Kind)                                                         \
  template <>                                                                               \
  std::unique_ptr<Kvt##Kind##StorageTaskExecutor> makeExecutor(ExecutorMode mode,           \
                                                               KvtStorageTask* task) {      \
    return makeOfMode<Kvt##Kind##StorageTaskExecutor, Kvt##Kind##StorageTaskNormalExecutor, \
                      Kvt##Kind##StorageTaskMinimalExecutor>(mode, task);                   \
  }

// The kind is pasted into the class names, so Order chooses between
// KvtOrderStorageTaskNormalExecutor and KvtOrderStorageTaskMinimalExecutor.
KVT_EXECUTORS_OF_KIND(Order)
KVT_EXECUTORS_OF_KIND(Trade)
KVT_EXECUTORS_OF_KIND(Quote)
KVT_EXECUTORS_OF_KIND(ExecOrder)
KVT_EXECUTORS_OF_KIND(CombOrder)
KVT_EXECUTORS_OF_KIND(CombPosition)

#undef KVT_EXECUTORS_OF_KIND

}  // namespace kvt
