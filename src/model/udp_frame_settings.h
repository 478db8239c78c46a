// The accelerated-card settings under which an instrument's message templates carry their own
// Ethernet, IPv4 and UDP headers.
#pragma once

#include <cstdint>

namespace kvt {

/// Card kinds whose transporters send raw frames.
inline constexpr uint32_t kCardKindRawA = 0x1924;
inline constexpr uint32_t kCardKindRawB = 0x1CE4;

struct UdpFrameSettings {
  uint32_t cardKind = 0;
  uint8_t localMac[6] = {};
  uint32_t localAddress = 0;  // host order
  uint16_t localPort = 0;     // 0: the templates name 60020
  uint8_t destinationMac[6] = {};
  uint32_t destinationAddress = 0;  // host order
  uint16_t remotePort = 0;

  bool buildsHeaders() const { return cardKind == kCardKindRawA || cardKind == kCardKindRawB; }
};

}  // namespace kvt
