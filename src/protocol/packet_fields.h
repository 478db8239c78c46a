// How the trade session's handlers pick the fields of a received packet.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#include "wire/ftd_fields.h"
#include "wire/packet_codec.h"
#include "wire/packet_read.h"
#include "wire/storage_event.h"

namespace kvt {

/// The last field with that id, or null.
inline const FtdField* lastField(const FtdPacket& packet, uint16_t fieldID) {
  const FtdField* found = nullptr;
  for (int32_t i = 0; i < packet.fieldCount(); ++i) {
    const FtdField* field = packet.getField(i);
    if (field->fieldID == fieldID) found = field;
  }
  return found;
}

/// The first field with that id whose data is set, or null.
inline const FtdField* firstDataField(const FtdPacket& packet, uint16_t fieldID) {
  for (int32_t i = 0; i < packet.fieldCount(); ++i) {
    const FtdField* field = packet.getField(i);
    if (field->fieldID == fieldID && field->data != nullptr) return field;
  }
  return nullptr;
}

/// The fields an answer or report is read from, found in one pass: for an answer the last
/// field of its id and the last response information, as `lastField` finds them; for a report
/// the first field of its id, as `firstDataField` finds it.
struct AnswerFields {
  const FtdField* data = nullptr;
  const FtdField* info = nullptr;
};
inline AnswerFields answerFieldsOf(const FtdPacket& packet, uint16_t fieldID, bool withErrorInfo) {
  AnswerFields found;
  for (int32_t i = 0; i < packet.fieldCount(); ++i) {
    const FtdField* field = packet.getField(i);
    if (!withErrorInfo) {
      if (field->fieldID == fieldID && field->data != nullptr) return {field, nullptr};
    } else if (field->fieldID == fieldID) {
      found.data = field;
    } else if (field->fieldID == kFieldRspInfo) {
      found.info = field;
    }
  }
  return found;
}

/// The last field of the record's id, as the record: nothing when absent or shorter than
/// `minimum` (by default what the id requires).
template <class T>
std::optional<T> readLast(const FtdPacket& packet,
                          uint16_t minimum = minimumFieldLength(static_cast<uint16_t>(T::kId))) {
  const FtdField* field = lastField(packet, static_cast<uint16_t>(T::kId));
  if (field == nullptr || field->fieldLen < minimum) return std::nullopt;
  return readField<T>(*field);
}

/// The response information of an answer: the last one, when it holds its error id.
inline std::optional<FtdRspInfo> lastRspInfo(const FtdPacket& packet) {
  return readLast<FtdRspInfo>(packet);
}

/// The largest record a storage event carries.
inline constexpr uint64_t kLargestEventRecord = [] {
  uint64_t largest = 0;
  for (const storage_event::Carried& row : storage_event::kCarried) {
    largest = std::max(largest, row.size);
  }
  return largest;
}();

/// The bytes a storage event carries for a field: the field itself when it holds the whole
/// record, else a zero-padded copy, so that the storage never reads past what was received.
class EventRecord {
 public:
  /// `size` is at most kLargestEventRecord.
  EventRecord(const FtdField& field, uint64_t size) : size_(size) {
    if (field.fieldLen >= size) {
      data_ = field.data;
      return;
    }
    std::memcpy(padded_, field.data, field.fieldLen);
    std::memset(padded_ + field.fieldLen, 0, size - field.fieldLen);
    data_ = padded_;
  }
  EventRecord(const EventRecord&) = delete;
  EventRecord& operator=(const EventRecord&) = delete;

  const uint8_t* data() const { return data_; }
  uint64_t size() const { return size_; }
  /// The bytes as the wire record they hold, read where they lie; `size` covers it.
  template <class T>
  const T* as() const {
    static_assert(alignof(T) == 1 && std::is_trivially_copyable_v<T>, "a packed wire record");
    return size_ >= sizeof(T) ? reinterpret_cast<const T*>(data_) : nullptr;
  }

 private:
  const uint8_t* data_ = nullptr;
  uint64_t size_;
  uint8_t padded_[kLargestEventRecord];
};

}  // namespace kvt
