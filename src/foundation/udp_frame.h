// The Ethernet II, IPv4 and UDP headers in front of a datagram, for transporters that send
// raw frames: one template per path, completed for each payload.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvt {

#pragma pack(push, 1)

/// A number as it travels in these headers: big-endian.
struct BigEndian16 {
  uint8_t bytes[2];
  constexpr void set(uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value >> 8);
    bytes[1] = static_cast<uint8_t>(value);
  }
};
struct BigEndian32 {
  BigEndian16 high;
  BigEndian16 low;
  constexpr void set(uint32_t value) {
    high.set(static_cast<uint16_t>(value >> 16));
    low.set(static_cast<uint16_t>(value));
  }
};

struct EthernetHeader {
  uint8_t destination[6];
  uint8_t source[6];
  BigEndian16 etherType;
};
static_assert(sizeof(EthernetHeader) == 14 && offsetof(EthernetHeader, source) == 6 &&
              offsetof(EthernetHeader, etherType) == 12);

struct IPv4Header {
  uint8_t versionAndLength;
  uint8_t typeOfService;
  BigEndian16 totalLength;
  BigEndian16 identification;
  BigEndian16 flagsAndFragment;
  uint8_t timeToLive;
  uint8_t protocol;
  BigEndian16 checksum;
  BigEndian32 source;
  BigEndian32 destination;
};
static_assert(sizeof(IPv4Header) == 20 && offsetof(IPv4Header, totalLength) == 2 &&
              offsetof(IPv4Header, flagsAndFragment) == 6 &&
              offsetof(IPv4Header, timeToLive) == 8 && offsetof(IPv4Header, protocol) == 9 &&
              offsetof(IPv4Header, checksum) == 10 && offsetof(IPv4Header, source) == 12 &&
              offsetof(IPv4Header, destination) == 16);

struct UdpHeader {
  BigEndian16 sourcePort;
  BigEndian16 destinationPort;
  BigEndian16 length;
  BigEndian16 checksum;
};
static_assert(sizeof(UdpHeader) == 8 && offsetof(UdpHeader, destinationPort) == 2 &&
              offsetof(UdpHeader, length) == 4 && offsetof(UdpHeader, checksum) == 6);

/// What stands in front of every raw datagram.
struct UdpFrameHeaders {
  EthernetHeader ethernet;
  IPv4Header ip;
  UdpHeader udp;
};
static_assert(sizeof(UdpFrameHeaders) == 42 && offsetof(UdpFrameHeaders, ip) == 14 &&
              offsetof(UdpFrameHeaders, udp) == 34);

#pragma pack(pop)

inline constexpr size_t kEthernetHeaderLength = sizeof(EthernetHeader);
inline constexpr size_t kIPv4HeaderLength = sizeof(IPv4Header);
inline constexpr size_t kUdpHeaderLength = sizeof(UdpHeader);
inline constexpr size_t kUdpFrameHeaderLength = sizeof(UdpFrameHeaders);
/// The source port a template names when the path has no local port.
inline constexpr uint16_t kDefaultUdpFrameSourcePort = 60020;

/// Both ends of a path. Addresses are in host order.
struct UdpFrameAddresses {
  uint8_t localMac[6] = {};
  uint32_t localAddress = 0;
  uint16_t localPort = 0;  // 0: the default source port
  uint8_t destinationMac[6] = {};
  uint32_t destinationAddress = 0;
  uint16_t remotePort = 0;
};

/// Writes the headers of the path into the first 42 bytes of `frame`: IPv4 with a header of
/// five words, don't-fragment and a time to live of 64; lengths and checksums are left to
/// `completeUdpFrame`.
void fillUdpFrameHeaders(uint8_t* frame, const UdpFrameAddresses& addresses);

/// Completes a filled template for the `payloadLength` bytes that follow its headers: the
/// IPv4 total length and header checksum, the UDP length and the UDP checksum over the
/// pseudo-header and the datagram.
void completeUdpFrame(uint8_t* frame, size_t payloadLength);

}  // namespace kvt
