// Reading a task's record copy as the wire record it is.
#pragma once

#include <algorithm>
#include <cstring>
#include <optional>
#include <type_traits>

#include "mirror/storage_task.h"

namespace kvt {

/// The task's record as `Record`: nothing when the task has none; a short record reads as
/// zero-padded, a long one's tail is ignored.
template <class Record>
std::optional<Record> recordOf(const KvtStorageTask& task) {
  static_assert(std::is_trivially_copyable_v<Record>, "wire records are plain bytes");
  if (task.data() == nullptr) return std::nullopt;
  Record record{};
  std::memcpy(&record, task.data(), std::min<uint64_t>(task.length(), sizeof(Record)));
  return record;
}

/// As recordOf, and only when the copy has exactly the record's size.
template <class Record>
std::optional<Record> exactRecordOf(const KvtStorageTask& task) {
  if (task.length() != sizeof(Record)) return std::nullopt;
  return recordOf<Record>(task);
}

}  // namespace kvt
