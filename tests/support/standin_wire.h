#pragma once

// The stand-in trading system's side of the FTD link: the frames it sends, kept as parts until
// they go so that a test can change them, and the frames it receives, cut out of the client's
// byte stream. Built on the library's frame codec and field records.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "wire/ftd_fields.h"
#include "wire/packet_codec.h"
#include "wire/packet_headers.h"

namespace kvt::standin {

using Bytes = std::vector<uint8_t>;

template <class T>
Bytes bytesOf(const T& record) {
  Bytes bytes(sizeof(T));
  std::memcpy(bytes.data(), &record, sizeof(T));
  return bytes;
}

/// One field: its id and the bytes of its record.
struct WireField {
  uint16_t id = 0;
  Bytes data;

  template <class T>
  static WireField of(const T& record) {
    return {static_cast<uint16_t>(T::kId), bytesOf(record)};
  }
  /// The record as `T`: a short field reads zero-padded, a long one's tail is left out.
  template <class T>
  T as() const {
    T record{};
    std::memcpy(&record, data.data(), std::min(data.size(), sizeof(T)));
    return record;
  }
  template <class T>
  void set(const T& record) {
    data = bytesOf(record);
  }
};

/// A frame the stand-in sends.
struct OutFrame {
  uint16_t series = kSeriesDialog;
  uint32_t tid = 0;
  uint32_t seqNo = 0;
  uint32_t requestID = 0;
  uint8_t chain = kChainLast;
  std::vector<WireField> fields;

  WireField* find(FieldId id);
  const WireField* find(FieldId id) const;
  /// Takes out every field with this id.
  void remove(FieldId id);
};

/// The bytes of a frame on the wire.
Bytes encode(const OutFrame& frame);

/// A frame the client sent: a keep-alive, or an FTDC frame with copies of its fields.
struct ClientPacket {
  bool keepAlive = false;
  FtdcHeader header{};  // zero for a keep-alive
  std::vector<WireField> fields;
  Bytes raw;  // the whole frame as it arrived

  const WireField* find(FieldId id) const;
  /// The first field with `T`'s id, as `T`.
  template <class T>
  std::optional<T> read() const {
    const WireField* field = find(T::kId);
    if (field == nullptr) return std::nullopt;
    return field->as<T>();
  }
};

/// Cuts the client's byte stream into frames. A frame may arrive in any number of pieces.
class ClientFrameReader {
 public:
  /// Takes the bytes of one read and appends the whole frames to `out`; false when the stream
  /// carries something that is no frame, after which the link is beyond repair.
  bool feed(const uint8_t* data, size_t count, std::vector<ClientPacket>& out);
  void clear() { pending_.clear(); }

 private:
  Bytes pending_;
  FtdPacket decoder_;
};

/// The frames of `plain` deflated and carried as a compressed stream in pieces of at most
/// `pieceSize` bytes, numbered from `firstSeqNo`; the first also carries the stream header and
/// the last the chain mark.
std::vector<OutFrame> compressedStream(const Bytes& plain, uint16_t series, uint32_t firstSeqNo,
                                       size_t pieceSize);

/// Copies a text into a char[N] member: cut to N - 1 characters, NUL-padded.
template <size_t N>
void setText(char (&member)[N], const std::string& text) {
  const size_t length = std::min(text.size(), N - 1);
  std::memcpy(member, text.data(), length);
  std::memset(member + length, 0, N - length);
}

/// A received char[N]: up to its first NUL, or all N bytes.
template <size_t N>
std::string textOf(const char (&member)[N]) {
  return std::string(member, strnlen(member, N));
}

}  // namespace kvt::standin
