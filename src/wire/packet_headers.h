#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace kvt {

// Every integer of a frame travels little-endian, and the records are read by copying their
// bytes, so the host must be little-endian too.
static_assert(std::endian::native == std::endian::little, "frames are read as host order");

/// What the first byte of a frame says it carries.
enum FtdProtocol : uint8_t {
  kFtdProtocolExtension = 0,  // keep-alive and other extension-only frames
  kFtdProtocolFtdc = 2,       // an FTDC header and fields
};

/// The 4 bytes that start every frame.
struct __attribute__((packed)) FtdHeader {
  uint8_t protocolID;
  uint8_t extensionLength;  // extension bytes after this header
  uint16_t messageLength;   // FTDC frames: the bytes after this header
};
static_assert(sizeof(FtdHeader) == 4 && offsetof(FtdHeader, messageLength) == 2);

/// The first two extension bytes of an extension-only frame.
struct __attribute__((packed)) FtdExtHeader {
  uint8_t tag;
  uint8_t length;
};
static_assert(sizeof(FtdExtHeader) == 2);

/// Marks the last packet of a message; a stream's last piece carries it.
constexpr uint8_t kChainLast = 'L';

/// Sequence series of the FTDC header.
enum FtdSeries : uint16_t {
  kSeriesDialog = 1,   // requests and their answers
  kSeriesPrivate = 2,  // the account's own flow
  kSeriesPublic = 3,   // the flow every account sees
};

/// The 22 bytes after the frame header of an FTDC frame.
struct __attribute__((packed)) FtdcHeader {
  uint8_t compressType;
  uint8_t compressMethod;
  uint8_t compressVersion;
  uint8_t chain;
  uint16_t seqSerials;
  uint32_t tid;
  uint32_t seqNo;
  uint16_t fieldCount;
  uint16_t fieldLength;  // the bytes of all fields
  uint32_t requestID;
};
static_assert(sizeof(FtdcHeader) == 22 && offsetof(FtdcHeader, seqSerials) == 4 &&
              offsetof(FtdcHeader, tid) == 6 && offsetof(FtdcHeader, seqNo) == 10 &&
              offsetof(FtdcHeader, fieldCount) == 14 && offsetof(FtdcHeader, fieldLength) == 16 &&
              offsetof(FtdcHeader, requestID) == 18);

/// The only values an FTDC header may carry in its compression bytes.
constexpr uint8_t kCompressType = 1;
constexpr uint8_t kCompressMethod = 0;
constexpr uint8_t kCompressVersion = 4;

/// Each field is {id, length} followed by length bytes of its record.
struct __attribute__((packed)) FtdFieldHeader {
  uint16_t fieldID;
  uint16_t fieldLen;
};
static_assert(sizeof(FtdFieldHeader) == 4);

/// Bytes before the first field of an FTDC frame: frame header and FTDC header.
constexpr uint16_t kFtdcFrameHeaderSize = sizeof(FtdHeader) + sizeof(FtdcHeader);
static_assert(kFtdcFrameHeaderSize == 26);

/// A frame carries at most this many fields.
constexpr int kMaxFtdFields = 16;

/// The keep-alive both sides send while idle: an extension-only frame of tag 5.
constexpr uint8_t kKeepAliveFrame[] = {0x00, 0x02, 0x00, 0x00, 0x05, 0x00};

}  // namespace kvt
