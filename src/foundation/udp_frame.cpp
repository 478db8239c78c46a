#include "foundation/udp_frame.h"

#include <cstddef>
#include <cstring>

namespace kvt {
namespace {

constexpr uint16_t kEtherTypeIPv4 = 0x0800;
constexpr uint8_t kIPv4VersionAndLength = 0x45;  // version 4, five 32-bit words
constexpr uint16_t kDontFragment = 0x4000;
constexpr uint8_t kTimeToLive = 64;
constexpr uint8_t kProtocolUdp = 17;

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

}  // namespace

void fillUdpFrameHeaders(uint8_t* frame, const UdpFrameAddresses& addresses) {
  UdpFrameHeaders headers{};
  std::memcpy(headers.ethernet.destination, addresses.destinationMac, 6);
  std::memcpy(headers.ethernet.source, addresses.localMac, 6);
  headers.ethernet.etherType.set(kEtherTypeIPv4);
  headers.ip.versionAndLength = kIPv4VersionAndLength;
  headers.ip.flagsAndFragment.set(kDontFragment);
  headers.ip.timeToLive = kTimeToLive;
  headers.ip.protocol = kProtocolUdp;
  headers.ip.source.set(addresses.localAddress);
  headers.ip.destination.set(addresses.destinationAddress);
  headers.udp.sourcePort.set(addresses.localPort == 0 ? kDefaultUdpFrameSourcePort
                                                      : addresses.localPort);
  headers.udp.destinationPort.set(addresses.remotePort);
  std::memcpy(frame, &headers, sizeof(headers));
}

void completeUdpFrame(uint8_t* frame, size_t payloadLength) {
  UdpFrameHeaders headers;
  std::memcpy(&headers, frame, sizeof(headers));
  const auto udpLength = static_cast<uint16_t>(sizeof(UdpHeader) + payloadLength);
  headers.ip.totalLength.set(static_cast<uint16_t>(sizeof(IPv4Header) + udpLength));
  headers.ip.checksum.set(0);
  headers.ip.checksum.set(
      foldChecksum(addWords(0, reinterpret_cast<const uint8_t*>(&headers.ip), sizeof(IPv4Header))));
  headers.udp.length.set(udpLength);
  headers.udp.checksum.set(0);
  std::memcpy(frame, &headers, sizeof(headers));
  // The pseudo-header: source and destination addresses, protocol and UDP length.
  uint32_t sum = addWords(0, reinterpret_cast<const uint8_t*>(&headers.ip.source),
                          sizeof(headers.ip.source) + sizeof(headers.ip.destination));
  sum += kProtocolUdp;
  sum += udpLength;
  sum = addWords(sum, frame + offsetof(UdpFrameHeaders, udp), udpLength);
  const uint16_t checksum = foldChecksum(sum);
  // A checksum of zero would say "none": it travels as all ones.
  headers.udp.checksum.set(checksum == 0 ? 0xFFFF : checksum);
  std::memcpy(frame + offsetof(UdpFrameHeaders, udp) + offsetof(UdpHeader, checksum),
              &headers.udp.checksum, sizeof(headers.udp.checksum));
}

}  // namespace kvt
