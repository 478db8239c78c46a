/*
 * Pins the result codes of both URL parsers: 0 for success, otherwise a number for the first part
 * found wrong. Outputs are seeded with known values, so a write on a failed parse shows up.
 */
#include "foundation/platform/udp_url.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

namespace kvt {
namespace {

TEST(UdpUrl, ParsesADottedHostAndPort) {
  sockaddr_in address{};
  ASSERT_EQ(parseUdpAddress("udp://10.0.0.1:5000", address), 0);
  EXPECT_EQ(address.sin_family, AF_INET);
  EXPECT_EQ(ntohl(address.sin_addr.s_addr), 0x0A000001u);
  EXPECT_EQ(ntohs(address.sin_port), 5000);
}

TEST(UdpUrl, NamesTheFirstWrongPartAndLeavesTheAddress) {
  const struct {
    const char* url;
    int32_t result;
  } cases[] = {
      {"10.0.0.1:5000", 1},        {"udp://10.0.0.1", 2},       {"tcp://10.0.0.1:5000", 3},
      {"tcp://10.0.0.1:0", 3},     {"udp://localhost:5000", 4}, {"udp://10.0.0:5000", 4},
      {"udp://10.0.0.1:0", 5},     {"udp://10.0.0.1:65536", 5}, {"udp://10.0.0.1:4294967297", 5},
      {"udp://10.0.0.1:", 5},      {"udp://10.0.0.1:50x", 5},   {"udp://10.0.0.1:-1", 5},
      {"udp://10.0.0.1:65535", 0},
  };
  for (const auto& c : cases) {
    sockaddr_in address{};
    // Seeded again for each row, since the parser must not touch the port on failure. The row
    // 4294967297 is 2^32 + 1, which a 32-bit wrap would turn into the valid port 1.
    address.sin_port = 77;
    EXPECT_EQ(parseUdpAddress(c.url, address), c.result) << c.url;
    if (c.result != 0) {
      EXPECT_EQ(address.sin_port, 77) << c.url;
    }
  }
}

TEST(UdpUrl, SplitsSchemeHostAndPort) {
  std::string scheme, host;
  uint16_t port = 0;
  ASSERT_EQ(parseUrl("udp://10.0.0.1:5000", scheme, host, port), 0);
  EXPECT_EQ(scheme, "udp");
  EXPECT_EQ(host, "10.0.0.1");
  EXPECT_EQ(port, 5000);

  const struct {
    const char* url;
    int32_t result;
  } failures[] = {{"10.0.0.1:5000", 1}, {"tcp://front", 2}, {"tcp://front:70000", 5}};
  for (const auto& c : failures) {
    EXPECT_EQ(parseUrl(c.url, scheme, host, port), c.result) << c.url;
    // Still the host of the successful parse above.
    EXPECT_EQ(host, "10.0.0.1") << c.url;
  }
}

}  // namespace
}  // namespace kvt
