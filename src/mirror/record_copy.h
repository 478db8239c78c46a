// Reading a task's record as the wire record it is.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "mirror/storage_task.h"

namespace kvt {

/// A task's record as `Record`, valid while the task's record is: read where it lies when the
/// task holds all of it and the record is a packed wire record, else a zero-padded copy of its
/// own. Neither copied nor moved, so that it never points into another view's copy.
template <class Record>
class RecordView {
  static_assert(std::is_trivially_copyable_v<Record>, "wire records are plain bytes");

 public:
  /// No record.
  RecordView() = default;
  /// The task's record; none when the task has none. A short record reads as zero-padded, a
  /// long one's tail is ignored.
  explicit RecordView(const KvtStorageTask& task) {
    const uint8_t* data = task.data();
    if (data == nullptr) return;
    const uint64_t length = task.length();
    if (alignof(Record) == 1 && length >= sizeof(Record)) {
      record_ = reinterpret_cast<const Record*>(data);
      return;
    }
    const size_t taken = static_cast<size_t>(std::min<uint64_t>(length, sizeof(Record)));
    std::memcpy(copy_, data, taken);
    std::memset(copy_ + taken, 0, sizeof(Record) - taken);
    record_ = std::launder(reinterpret_cast<const Record*>(copy_));
  }
  RecordView(const RecordView&) = delete;
  RecordView& operator=(const RecordView&) = delete;

  explicit operator bool() const { return record_ != nullptr; }
  const Record& operator*() const { return *record_; }
  const Record* operator->() const { return record_; }

 private:
  const Record* record_ = nullptr;
  alignas(Record) unsigned char copy_[sizeof(Record)];
};

/// The task's record as `Record` (see RecordView): nothing when the task has none.
template <class Record>
RecordView<Record> recordOf(const KvtStorageTask& task) {
  return RecordView<Record>(task);
}

/// As recordOf, and only when the task's record has exactly the record's size.
template <class Record>
RecordView<Record> exactRecordOf(const KvtStorageTask& task) {
  if (task.length() != sizeof(Record)) return RecordView<Record>();
  return RecordView<Record>(task);
}

}  // namespace kvt
