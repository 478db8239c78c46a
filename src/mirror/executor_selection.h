// The choice of executor for a trading task: one maker per kind, by mode.
#pragma once

#include <memory>

#include "mirror/executor.h"

namespace kvt {

/// A new executor of the kind `Executor` (one of the six kind bases) for `mode`, borrowing
/// `task`. Defined for the six kinds in executor_selection.cpp.
template <class Executor>
std::unique_ptr<Executor> makeExecutor(ExecutorMode mode, KvtStorageTask* task);

}  // namespace kvt
