// The Ethernet II, IPv4 and UDP headers in front of an instrument's prepared messages, for a
// transporter that sends raw frames.
#include <cstring>

#include "model/instrument.h"
#include "model/udp_frame_settings.h"

namespace kvt {
namespace {

constexpr uint16_t kEtherTypeIPv4 = 0x0800;
constexpr uint8_t kIPv4VersionAndLength = 0x45;  // version 4, five 32-bit words
constexpr uint16_t kDontFragment = 0x4000;
constexpr uint8_t kTimeToLive = 64;
constexpr uint8_t kProtocolUdp = 17;
constexpr uint16_t kDefaultLocalPort = 60020;
constexpr size_t kEthernetLength = 14;
constexpr size_t kIPv4Length = 20;
constexpr size_t kUdpLength = 8;
static_assert(kEthernetLength + kIPv4Length + kUdpLength == MessageTemplate::kHeaderLength);

size_t messageLengthOf(uint8_t kind) {
  return kind == static_cast<uint8_t>(FastKind::QuoteInsertEx) ? sizeof(KvtQuoteInsertExMessage)
                                                               : sizeof(KvtOrderInsertMessage);
}

void put16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v >> 8);
  at[1] = static_cast<uint8_t>(v);
}

void put32(uint8_t* at, uint32_t v) {
  put16(at, static_cast<uint16_t>(v >> 16));
  put16(at + 2, static_cast<uint16_t>(v));
}

/// The one's complement sum of 16-bit big-endian words, an odd last byte padded with zero.
uint32_t addWords(uint32_t sum, const uint8_t* data, size_t length) {
  for (size_t i = 0; i + 1 < length; i += 2) sum += uint32_t(data[i]) << 8 | data[i + 1];
  if (length % 2 != 0) sum += uint32_t(data[length - 1]) << 8;
  return sum;
}

uint16_t foldChecksum(uint32_t sum) {
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

void buildHeaders(MessageTemplate& slot, const UdpFrameSettings& settings) {
  const size_t messageLength = messageLengthOf(slot.kind);
  uint8_t* frame = slot.frame;
  // Ethernet II.
  std::memcpy(frame, settings.destinationMac, 6);
  std::memcpy(frame + 6, settings.localMac, 6);
  put16(frame + 12, kEtherTypeIPv4);
  // IPv4.
  uint8_t* ip = frame + kEthernetLength;
  std::memset(ip, 0, kIPv4Length);
  ip[0] = kIPv4VersionAndLength;
  put16(ip + 2, static_cast<uint16_t>(kIPv4Length + kUdpLength + messageLength));
  put16(ip + 6, kDontFragment);
  ip[8] = kTimeToLive;
  ip[9] = kProtocolUdp;
  put32(ip + 12, settings.localAddress);
  put32(ip + 16, settings.destinationAddress);
  put16(ip + 10, foldChecksum(addWords(0, ip, kIPv4Length)));
  // UDP, its checksum over the pseudo-header, the header and the message as it stands.
  uint8_t* udp = ip + kIPv4Length;
  const uint16_t udpLength = static_cast<uint16_t>(kUdpLength + messageLength);
  put16(udp, settings.localPort == 0 ? kDefaultLocalPort : settings.localPort);
  put16(udp + 2, settings.remotePort);
  put16(udp + 4, udpLength);
  put16(udp + 6, 0);
  uint32_t sum = addWords(0, ip + 12, 8);  // source and destination addresses
  sum += kProtocolUdp;
  sum += udpLength;
  sum = addWords(sum, udp, udpLength);
  uint16_t checksum = foldChecksum(sum);
  put16(udp + 6, checksum == 0 ? 0xFFFF : checksum);
}

}  // namespace

void KVTInstrumentInternal::buildUdpFrames(const UdpFrameSettings* settings) {
  for (MessageTemplate& slot : templates) {
    const size_t messageLength = messageLengthOf(slot.kind);
    uint8_t message[MessageTemplate::kMaxMessageLength];
    std::memcpy(message, slot.message(), messageLength);
    std::memset(slot.frame, 0, sizeof slot.frame);
    const bool headers = settings != nullptr && settings->buildsHeaders();
    slot.hasHeaders = headers ? 1 : 0;
    slot.headerLength = headers ? MessageTemplate::kHeaderLength : 0;
    std::memcpy(slot.message(), message, messageLength);
    if (headers) buildHeaders(slot, *settings);
  }
}

}  // namespace kvt
