#include "foundation/udp_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kvt {
namespace {

uint16_t word(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] << 8 | at[1]);
}

/// The one's complement sum of a run of big-endian words: 0xFFFF when a checksum inside is
/// right.
uint16_t onesSum(const uint8_t* data, size_t length, uint32_t sum = 0) {
  for (size_t i = 0; i + 1 < length; i += 2) sum += word(data + i);
  if (length % 2 != 0) sum += uint32_t(data[length - 1]) << 8;
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(sum);
}

TEST(UdpFrame, HeadersOfThePathAndChecksumsOfThePayload) {
  UdpFrameAddresses path;
  for (uint8_t i = 0; i < 6; ++i) {
    path.localMac[i] = static_cast<uint8_t>(0x10 + i);
    path.destinationMac[i] = static_cast<uint8_t>(0xa0 + i);
  }
  path.localAddress = 0x0a000005;        // 10.0.0.5
  path.destinationAddress = 0x0a000009;  // 10.0.0.9
  path.remotePort = 30001;
  std::vector<uint8_t> frame(kUdpFrameHeaderLength + 5, 0);
  const uint8_t payload[5] = {'e', 1, 2, 3, 4};
  std::copy(payload, payload + 5, frame.begin() + kUdpFrameHeaderLength);
  fillUdpFrameHeaders(frame.data(), path);
  completeUdpFrame(frame.data(), sizeof payload);

  EXPECT_EQ(frame[0], 0xa0);  // destination first
  EXPECT_EQ(frame[6], 0x10);
  EXPECT_EQ(word(&frame[12]), 0x0800);
  const uint8_t* ip = &frame[14];
  EXPECT_EQ(ip[0], 0x45);
  EXPECT_EQ(word(ip + 2), 20 + 8 + 5);
  EXPECT_EQ(word(ip + 6), 0x4000);
  EXPECT_EQ(ip[8], 64);
  EXPECT_EQ(ip[9], 17);
  EXPECT_EQ(onesSum(ip, 20), 0xFFFF);
  const uint8_t* udp = ip + 20;
  EXPECT_EQ(word(udp), 60020);  // no local port
  EXPECT_EQ(word(udp + 2), 30001);
  EXPECT_EQ(word(udp + 4), 8 + 5);
  // Pseudo-header: both addresses, the protocol and the UDP length.
  const uint32_t pseudo = onesSum(ip + 12, 8) + 17u + 13u;
  EXPECT_EQ(onesSum(udp, 13, pseudo), 0xFFFF);
}

}  // namespace
}  // namespace kvt
