// The one table from storage event code to the task class that applies it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace kvt {

class KvtStorageTask;

/// The thirteen task classes, in the order the storage makes its cached tasks.
enum class TaskKind : uint8_t {
  Exchange,
  Account,
  Instrument,
  CombInstrument,
  PrePosition,
  Deposit,
  Order,
  Trade,
  MarketData,
  CombOrder,
  CombPosition,
  ExecOrder,
  Quote,
};
inline constexpr size_t kTaskKindCount = 13;

/// How an event reaches the storage: run at once on the TCP worker, or posted to its ring.
enum class StorePath : uint8_t { Sync, Posted };

/// The class of an event code, or none for a code without one. The mass quote cancels (906,
/// 907) have a class only on the synchronous paths.
std::optional<TaskKind> taskKindOf(uint32_t eventID, StorePath path);

/// A new, empty task of the class; its settings and init are the caller's.
std::unique_ptr<KvtStorageTask> makeTask(TaskKind kind);

}  // namespace kvt
