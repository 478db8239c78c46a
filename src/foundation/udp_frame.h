// The Ethernet II, IPv4 and UDP headers in front of a datagram, for transporters that send
// raw frames: one template per path, completed for each payload.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvt {

inline constexpr size_t kEthernetHeaderLength = 14;
inline constexpr size_t kIPv4HeaderLength = 20;
inline constexpr size_t kUdpHeaderLength = 8;
inline constexpr size_t kUdpFrameHeaderLength =
    kEthernetHeaderLength + kIPv4HeaderLength + kUdpHeaderLength;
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
