#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/byte_buffer.h"
#include "foundation/result_codes.h"
#include "wire/packet_codec.h"
#include "wire/packet_read.h"
#include "wire/zip_stream.h"

namespace kvt {

/// What a link does with the frames of its byte stream. Called on the receiving thread, one
/// frame at a time in stream order.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  /// A keep-alive (extension-only) frame arrived.
  virtual void onKeepAlive() = 0;
  /// Whether this data packet is a piece of a compressed stream on this link; asked first of
  /// every data packet. By default every packet of message 0x10012 is.
  virtual bool isStreamPacket(const FtdPacket& packet) {
    return packet.getFtdcHeader()->tid == kTidZipStream;
  }
  /// A data packet that is no stream piece. The packet and its fields are valid during the
  /// call only.
  virtual void onPacket(const FtdPacket& packet) = 0;
  /// A compressed stream failed with `code` (its inflation, or a bad frame inside it): the
  /// connection's data can no longer be trusted.
  virtual void onStreamError(int32_t code) = 0;
};

/// Cuts a TCP byte stream into frames and hands them to a sink: the receive path of the trade
/// link and of the market-data link. Bytes are split in windows of 4096: a frame is taken only
/// when it lies whole in one window, so a peer's frames are at most 4096 bytes. A partial
/// frame waits in the pending buffer for the next read. The frames inflated from a compressed
/// stream pass the same windows, once, on the same thread. Used by one thread only.
class FrameStream {
 public:
  static constexpr uint16_t kWindow = 4096;
  static constexpr uint64_t kMaxPending = uint64_t{16} << 20;

  explicit FrameStream(FrameSink& sink) : sink_(sink) {}
  FrameStream(const FrameStream&) = delete;
  FrameStream& operator=(const FrameStream&) = delete;

  /// Takes the bytes of one read: `count`, or a negative code after which the pending bytes
  /// are gone and the connection's input is to be abandoned. Frames before a failing one have
  /// been handed to the sink.
  int64_t receive(const uint8_t* data, uint64_t count);

  /// Forgets a partial frame and any open stream, for a new connection. Not from inside a
  /// sink call.
  void clear();
  /// Forgets an open compressed stream; may be called from inside a sink call.
  void resetZipStream() { zip_.reset(); }

  /// Bytes of a partial frame waiting for the next read.
  uint64_t pendingLength() const { return pending_.length(); }

 private:
  /// The bytes of a read that follow a partial frame: appended to it and cut from there.
  int64_t handleTcpDataWithBuffer(const uint8_t* data, uint64_t count);
  int64_t runWindows(const uint8_t* data, uint64_t count);
  int32_t handleTcpDataSegment(const uint8_t* window, uint16_t count);
  int32_t handleDataPacket();
  int32_t keepPending(const uint8_t* data, uint64_t count);

  FrameSink& sink_;
  FtdPacket decoder_;
  ByteBuffer pending_;
  KvtZipStream zip_;
  ByteBuffer inflated_;  // the stream being fed; no handler can reach it
  bool feeding_ = false;
};

}  // namespace kvt
