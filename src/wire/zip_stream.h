#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/byte_buffer.h"
#include "foundation/result_codes.h"
#include "wire/ftd_fields.h"
#include "wire/packet_codec.h"
#include "wire/packet_read.h"

namespace kvt {

/// Collects the compressed pieces of one stream, which a peer sends as packets of message
/// 0x10012, and inflates them when the last piece (chain 'L') arrives. The inflated bytes are
/// whole frames that the owner feeds to its frame stream once. One per connection, used only
/// by its receiving thread.
class KvtZipStream {
 public:
  /// The largest stream accepted, compressed or inflated.
  static constexpr uint64_t kMaxStreamSize = ByteBuffer::kMaxCapacity;

  KvtZipStream() = default;
  KvtZipStream(const KvtZipStream&) = delete;
  KvtZipStream& operator=(const KvtZipStream&) = delete;

  /// Forgets any open stream and inflated bytes; the buffers keep their capacity.
  void reset();

  /// Takes one stream packet: 0, or a negative code that means the connection's data is
  /// broken. After a failure the stream is idle, except that a second header leaves the open
  /// stream as it was.
  int32_t handleFtdPacket(const FtdPacket& packet);

  /// True while a stream is open: its header came, its last piece did not.
  bool handling() const { return handling_; }

  /// Hands the inflated bytes of the stream that has just completed to `into`, whose storage
  /// this stream keeps for the next one. False when there are none; so each stream is handed
  /// over once.
  bool takeInflated(ByteBuffer& into);

 private:
  int32_t abandon(int32_t code);
  int32_t inflate(uint16_t lastPieceLength);

  ByteBuffer raw_;
  ByteBuffer zip_;
  bool handling_ = false;
  uint32_t lastSeqNo_ = 0;
  uint64_t rawSize_ = 0;
};

}  // namespace kvt
