#include "foundation/udp_frame.h"

#include <cstring>

namespace kvt {
namespace {

constexpr uint16_t kEtherTypeIPv4 = 0x0800;
constexpr uint8_t kIPv4VersionAndLength = 0x45;  // version 4, five 32-bit words
constexpr uint16_t kDontFragment = 0x4000;
constexpr uint8_t kTimeToLive = 64;
constexpr uint8_t kProtocolUdp = 17;

void put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

void put32(uint8_t* at, uint32_t value) {
  put16(at, static_cast<uint16_t>(value >> 16));
  put16(at + 2, static_cast<uint16_t>(value));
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

}  // namespace

void fillUdpFrameHeaders(uint8_t* frame, const UdpFrameAddresses& addresses) {
  std::memset(frame, 0, kUdpFrameHeaderLength);
  std::memcpy(frame, addresses.destinationMac, 6);
  std::memcpy(frame + 6, addresses.localMac, 6);
  put16(frame + 12, kEtherTypeIPv4);
  uint8_t* ip = frame + kEthernetHeaderLength;
  ip[0] = kIPv4VersionAndLength;
  put16(ip + 6, kDontFragment);
  ip[8] = kTimeToLive;
  ip[9] = kProtocolUdp;
  put32(ip + 12, addresses.localAddress);
  put32(ip + 16, addresses.destinationAddress);
  uint8_t* udp = ip + kIPv4HeaderLength;
  put16(udp, addresses.localPort == 0 ? kDefaultUdpFrameSourcePort : addresses.localPort);
  put16(udp + 2, addresses.remotePort);
}

void completeUdpFrame(uint8_t* frame, size_t payloadLength) {
  uint8_t* ip = frame + kEthernetHeaderLength;
  put16(ip + 2, static_cast<uint16_t>(kIPv4HeaderLength + kUdpHeaderLength + payloadLength));
  put16(ip + 10, 0);
  put16(ip + 10, foldChecksum(addWords(0, ip, kIPv4HeaderLength)));
  uint8_t* udp = ip + kIPv4HeaderLength;
  const uint16_t udpLength = static_cast<uint16_t>(kUdpHeaderLength + payloadLength);
  put16(udp + 4, udpLength);
  put16(udp + 6, 0);
  uint32_t sum = addWords(0, ip + 12, 8);  // source and destination addresses
  sum += kProtocolUdp;
  sum += udpLength;
  sum = addWords(sum, udp, udpLength);
  const uint16_t checksum = foldChecksum(sum);
  put16(udp + 6, checksum == 0 ? 0xFFFF : checksum);
}

}  // namespace kvt
