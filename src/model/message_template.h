// A prepared fast-path message of an instrument: the bytes the fast API fills in place and
// sends, optionally behind the Ethernet, IPv4 and UDP headers of a raw-frame transporter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/udp_frame.h"
#include "wire/fast_messages.h"

namespace kvt {

/// Slot layout: byte 0 the kind, byte 1 whether headers precede the message, bytes 2-3 the
/// header length (42 or 0), then the headers and the message.
struct MessageTemplate {
  static constexpr size_t kHeaderLength = kUdpFrameHeaderLength;
  static constexpr size_t kMaxMessageLength = sizeof(KvtQuoteInsertExMessage);

  uint8_t kind = 0;
  uint8_t hasHeaders = 0;
  uint16_t headerLength = 0;
  uint8_t frame[kHeaderLength + kMaxMessageLength] = {};

  uint8_t* message() { return frame + headerLength; }
  const uint8_t* message() const { return frame + headerLength; }
  /// The message as its packed record (alignment 1).
  template <class Message>
  Message* as() {
    return reinterpret_cast<Message*>(message());
  }
  template <class Message>
  const Message* as() const {
    return reinterpret_cast<const Message*>(message());
  }
};
static_assert(offsetof(MessageTemplate, headerLength) == 2 &&
              offsetof(MessageTemplate, frame) == 4);

}  // namespace kvt
