#pragma once

#include <cstddef>
#include <cstdint>

#include "wire/packet_headers.h"

namespace kvt {

/// Results of splitting and decoding; `getFtdErrorMessage` gives their texts.
enum FtdCodecResult : int32_t {
  kFtdParseProtocolInvalid = -1,
  kFtdParseExtensionLengthZero = -2,
  kFtdParseExtensionLengthNotZero = -3,
  kFtdDecodeProtocolInvalid = -4,
  kFtdDecodeDataNotEnough = -5,
  kFtdDecodeExtensionLengthNotZero = -6,
  kFtdDecodeMessageLengthIncorrect = -7,
  kFtdDecodeFieldLengthIncorrect = -8,
  kFtdDecodeFieldCountOverLimit = -9,
  kFtdDecodeVersionInvalid = -10,
  kFtdDecodeMethodInvalid = -11,
  kFtdDecodeTypeInvalid = -12,
  kFtdDecodeRealFieldCountOverLimit = -13,
  kFtdDecodeNoField = -14,
  kFtdDecodeFieldDataNotEnough = -15,
  kFtdDecodeLastFieldInvalid = -16,
};

/// What `decode` found.
enum FtdDecoded : int32_t {
  kFtdDecodedExtension = 1,  // an extension-only frame, such as the keep-alive
  kFtdDecodedFtdc = 2,       // an FTDC frame with its fields
};

/// How the integers of the headers travel. Every packet of this library uses host order,
/// which is little-endian; network order is carried for peers that would need it.
enum FtdByteOrder : uint32_t {
  kFtdNetworkOrder = 1,
  kFtdHostOrder = 2,
};

/// One field of a frame: for a decoded frame `data` points into the received bytes, for a
/// built one into the packet's own buffer. Received bytes are read only through
/// `readField` and `text` (packet_read.h).
struct FtdField {
  uint16_t fieldID = 0;
  uint16_t fieldLen = 0;
  const uint8_t* data = nullptr;
};

/// A finished frame, ready to send.
struct FtdOutput {
  const uint8_t* data = nullptr;
  uint16_t length = 0;
};

/// The lengths of the whole frames that one `split` found, in stream order.
struct FtdFrameLengths {
  uint16_t count = 0;
  uint16_t lengths[kMaxFtdFields] = {};
};

/// Where a packet gets and returns its buffer. Null members, or no hooks at all, mean the C
/// library's functions. The print, calloc and memcpy hooks are carried for callers that
/// share one hook table; the codec itself uses only allocate and release.
struct FtdPacketHooks {
  int (*print)(const char* format, ...);
  void* (*allocate)(size_t size);
  void (*release)(void* block);
  void* (*allocateZeroed)(size_t count, size_t size);
  void* (*copy)(void* target, const void* source, size_t size);
};

/// The text of a codec result, "unknown" for any other value. Static texts; any thread.
const char* getFtdErrorMessage(int32_t code);

/// One FTD frame being built for sending, or the last frame decoded from received bytes.
/// Used by one thread at a time. Decoding copies only the 28 header bytes: the fields of a
/// decoded frame point into the received bytes and are valid while those bytes are, and
/// until the next `decode`. The headers are the packet's own copies, kept in host order.
class FtdPacket {
 public:
  /// The frame longest allowed: a longer one never completes.
  static constexpr int32_t kMaxFrameLength = 32767;

  FtdPacket();
  FtdPacket(const FtdPacket&) = delete;
  FtdPacket& operator=(const FtdPacket&) = delete;
  ~FtdPacket() { freeBuffer(); }

  /// Takes a buffer of `capacity` bytes for building frames: 0, or -1 when it cannot be had.
  /// Decoding needs no buffer.
  int32_t init(uint16_t capacity, FtdByteOrder order = kFtdHostOrder) {
    return init(nullptr, capacity, order);
  }
  /// The same, getting the buffer through the hooks (null: the C library's).
  int32_t init(const FtdPacketHooks* hooks, uint16_t capacity, FtdByteOrder order);
  FtdByteOrder getByteOrder() const { return order_; }

  /// Starts a frame with no fields: 1, or 0 when the buffer cannot hold the 26 header bytes.
  int32_t beginPacket(uint16_t seqSerials, uint32_t tid, uint32_t seqNo, uint32_t requestID,
                      uint8_t chain = kChainLast);
  /// Appends a field: 1, or 0 with nothing changed when 16 fields are in or it does not fit.
  int32_t addField(const FtdField& field);
  /// Writes a frame header of its own at the buffer start, for an extension-only frame: 1, or
  /// 0 without a buffer.
  int32_t writeFtdHeader(const FtdHeader& header);
  /// Appends the two extension bytes after it: 1, or 0 when they do not fit.
  int32_t writeExtHeader(uint8_t tag, uint8_t length);
  /// Completes the lengths and the field count of the frame begun: the frame to send, valid
  /// until the next `beginPacket`; null when no frame was begun.
  const FtdOutput* finishPacket();

  /// The length of the frame starting at `data`: 0 when more bytes are needed, or
  /// kFtdParseProtocolInvalid, kFtdParseExtensionLengthZero, kFtdParseExtensionLengthNotZero.
  int32_t parseLength(const uint8_t* data, int32_t available) const;
  /// Finds up to 16 whole frames from `data`: the bytes they take, or the first negative
  /// `parseLength` result. A `size` above kMaxFrameLength yields no frame.
  int32_t split(const uint8_t* data, uint16_t size, FtdFrameLengths& frames) const;
  /// Decodes one whole frame: kFtdDecodedExtension, kFtdDecodedFtdc or a negative result.
  /// After a failure no field is visible.
  int32_t decode(const uint8_t* frame, uint16_t length);

  const FtdHeader* getFtdHeader() const { return ftdHeader_; }
  const FtdExtHeader* getExtHeader() const { return extHeader_; }
  const FtdcHeader* getFtdcHeader() const { return ftdcHeader_; }
  /// The fields of the current frame: those decoded, or those added since `beginPacket`.
  int32_t fieldCount() const { return fieldCount_; }
  /// The field at `index`, or null outside the fields of the current frame.
  const FtdField* getField(int32_t index) const {
    return index < 0 || index >= fieldCount_ ? nullptr : &fields_[index];
  }
  /// The first field of the current frame with that id, or null.
  const FtdField* findField(uint16_t fieldID) const;

 private:
  uint16_t ordered16(uint16_t value) const;
  uint32_t ordered32(uint32_t value) const;
  /// Converts the header's multi-byte members between host and the packet's byte order.
  void orderFtdcHeader(FtdcHeader& header) const;
  void clearFrame();
  void freeBuffer();
  /// The compression marks, the field count and the field length of a decoded header.
  int32_t checkFtdcHeader(uint16_t length) const;
  int32_t decodeExtension(const uint8_t* frame, uint16_t length);
  int32_t decodeFtdc(const uint8_t* frame, uint16_t length);

  FtdByteOrder order_ = kFtdHostOrder;
  const FtdHeader* ftdHeader_ = nullptr;
  const FtdExtHeader* extHeader_ = nullptr;
  const FtdcHeader* ftdcHeader_ = nullptr;
  FtdField fields_[kMaxFtdFields];
  int32_t fieldCount_ = 0;
  FtdPacketHooks hooks_{};
  uint8_t* buffer_ = nullptr;
  uint16_t capacity_ = 0;
  uint16_t writeOffset_ = 0;
  FtdOutput output_;
  FtdHeader ftdHeaderCopy_;
  FtdcHeader ftdcHeaderCopy_;
  FtdExtHeader extHeaderCopy_;
};

}  // namespace kvt
