#pragma once

// The one door for received bytes: a field's record is read with `readField`, which never
// reads past the field, and a text member with `text`, which never reads past the member.
// Behind this door nothing checks lengths again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#include "wire/ftd_fields.h"
#include "wire/packet_codec.h"

namespace kvt {

/// Field ids that the frame layer itself reads, as they travel.
constexpr uint16_t kFieldRspInfo = static_cast<uint16_t>(FieldId::RspInfo);
constexpr uint16_t kFieldZipStreamHeader = static_cast<uint16_t>(FieldId::ZipStreamHeader);
constexpr uint16_t kFieldZipStreamBody = static_cast<uint16_t>(FieldId::ZipStreamBody);

/// The bytes a received field must hold before its record means anything; a shorter one counts
/// as absent. A response info without its whole error id would read, zero-padded, as success,
/// and a stream header without its sizes announces nothing.
constexpr uint16_t minimumFieldLength(uint16_t fieldID) {
  struct Row {
    uint16_t fieldID;
    uint16_t minimum;
  };
  constexpr Row kMinimumLengths[] = {
      {kFieldRspInfo, offsetof(FtdRspInfo, ErrorMsg)},
      {kFieldZipStreamHeader, sizeof(FtdZipStreamHeader)},
  };
  for (const Row& row : kMinimumLengths) {
    if (row.fieldID == fieldID) return row.minimum;
  }
  return 0;
}

/// The record of a field as `T`: a short field reads as zero-padded, a long one's tail is
/// ignored.
template <class T>
T readField(const FtdField& field) {
  static_assert(std::is_trivially_copyable_v<T>, "field records are plain bytes");
  T record{};
  const size_t length = std::min<size_t>(field.fieldLen, sizeof(T));
  if (length > 0) std::memcpy(&record, field.data, length);
  return record;
}

/// The first field of the packet with `T`'s id, as `T`; nothing when the packet has no such
/// field or it is shorter than its id requires.
template <class T>
std::optional<T> readField(const FtdPacket& packet) {
  const auto fieldID = static_cast<uint16_t>(T::kId);
  const FtdField* field = packet.findField(fieldID);
  if (field == nullptr || field->fieldLen < minimumFieldLength(fieldID)) return std::nullopt;
  return readField<T>(*field);
}

/// The data of an event field: the bytes after its head, no more than its `eventLen` says and
/// the field holds.
struct EventData {
  const uint8_t* data;
  size_t length;
};
inline EventData eventDataOf(const FtdField& field, const FtdEvent& head) {
  const size_t received = field.fieldLen > sizeof(FtdEvent) ? field.fieldLen - sizeof(FtdEvent) : 0;
  const size_t said = head.eventLen > 0 ? static_cast<size_t>(head.eventLen) : 0;
  return {field.data + sizeof(FtdEvent), std::min(received, said)};
}

/// The record `T` at `offset` of an event's data, zero-padded where the data end.
template <class T>
T readEventRecord(const EventData& data, size_t offset = 0) {
  static_assert(std::is_trivially_copyable_v<T>, "event records are plain bytes");
  T record{};
  if (offset < data.length) {
    std::memcpy(&record, data.data + offset, std::min(sizeof(T), data.length - offset));
  }
  return record;
}

/// A received char[N]: it ends at its first NUL, or after N bytes when it has none.
template <size_t N>
std::string_view text(const char (&member)[N]) {
  const void* nul = std::memchr(member, '\0', N);
  return std::string_view(member, nul ? static_cast<const char*>(nul) - member : N);
}

/// Copies a text into a char[M] of the library's own records: cut to M - 1 characters,
/// always terminated, the rest NUL.
template <size_t M>
void copyText(char (&to)[M], std::string_view from) {
  static_assert(M > 0);
  const size_t length = std::min(from.size(), M - 1);
  if (length != 0) std::memcpy(to, from.data(), length);
  std::memset(to + length, 0, M - length);
}

/// Copies a text into an outgoing char[M]: at most M characters, the rest NUL, so a text of M
/// characters or more fills the member without a terminator.
template <size_t M>
void padText(char (&to)[M], std::string_view from) {
  const size_t length = std::min(from.size(), M);
  if (length != 0) std::memcpy(to, from.data(), length);
  std::memset(to + length, 0, M - length);
}

}  // namespace kvt
