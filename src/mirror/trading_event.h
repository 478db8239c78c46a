// What a trading event tells the user besides its record: the event kind of an order, quote or
// combination answer or report, the error code of a response, and the callback that the action
// flag of a refused action selects, for the Normal and the Minimal executors alike.
#pragma once

#include <cstdint>
#include <optional>

#include "mirror/storage_task.h"

namespace kvt {

/// The event kind written into an order or quote just before its callback.
enum EntryEventKind : uint8_t {
  kEventInsertAnswer = 1,  // an insert answer that moved the status
  kEventFailedCancel = 2,  // action flag '0'
  kEventFailedAction1 = 3,
  kEventFailedAction2 = 4,
  kEventFailedAction3 = 5,
  kEventReport = 9,  // a report, or an insert error report
};

/// KVTCombOrder::eventKind.
enum CombEventKind : uint8_t {
  kCombEventExchangeAnswer = 1,
  kCombEventReport = 5,
  kCombEventErrorReport = 6,
  kCombEventSystemAnswer = 7,
};

/// What a refused action is reported as: a refused cancel through the cancel callback, the
/// other actions through the record's own callback.
struct RefusedAction {
  bool cancel;
  EntryEventKind kind;
};

/// The report of an action flag; none for a flag outside '0' to '3'.
constexpr std::optional<RefusedAction> refusedActionOf(char actionFlag) {
  switch (actionFlag) {
    case '0':
      return RefusedAction{true, kEventFailedCancel};
    case '1':
      return RefusedAction{false, kEventFailedAction1};
    case '2':
      return RefusedAction{false, kEventFailedAction2};
    case '3':
      return RefusedAction{false, kEventFailedAction3};
    default:
      return std::nullopt;
  }
}

/// The error code of a response or error report: 0 without an error record. Reports carry
/// none and must not ask, as the task keeps the last one it was given.
inline int32_t responseErrorOf(const KvtStorageTask& task) {
  const FtdRspInfo* info = task.errorInfo();
  return info == nullptr ? 0 : int32_t{info->ErrorID};
}

}  // namespace kvt
