// Both TCP links connect through one routine; each keeps the lines its holder has always written.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "session/loopback_front.h"
#include "session/tcp_connect.h"
#include "support/process_log.h"

namespace kvt::testing_support {
namespace {

using Link = TcpConnectPlan::Link;

struct LinkCase {
  Link link;
  const char* prefix;
};

class TcpConnect : public ::testing::TestWithParam<LinkCase> {
 protected:
  TcpConnectPlan plan(uint16_t port, const char* ip = "127.0.0.1") const {
    TcpConnectPlan plan;
    plan.link = GetParam().link;
    plan.prefix = GetParam().prefix;
    plan.ip = ip;
    plan.port = port;
    plan.limit = std::chrono::milliseconds(2000);
    plan.slice = std::chrono::milliseconds(20);
    return plan;
  }
};

TEST_P(TcpConnect, ConnectsToAListenerAndSaysSoInItsLinksWords) {
  LoopbackFront front;
  LogWatch watch;
  platform::Socket socket;
  const TcpConnectOutcome outcome = connectTcp(socket, plan(front.port()));
  ASSERT_EQ(outcome.step, TcpConnectStep::Done);
  ASSERT_TRUE(outcome.local.has_value());
  const std::string line =
      std::string(GetParam().prefix) + "sockfd=" + std::to_string(socket.descriptor()) +
      " tcp channel connect server[127.0.0.1:" + std::to_string(front.port()) +
      "] success, local=127.0.0.1:" + std::to_string(outcome.local->port) + ".";
  EXPECT_EQ(watch.count(line), 1u) << watch.text();
}

TEST_P(TcpConnect, ARefusedConnectAndABadAddressAreLeftToTheHolderToReport) {
  LogWatch watch;
  platform::Socket refused;
  const TcpConnectOutcome outcome = connectTcp(refused, plan(closedLoopbackPort()));
  EXPECT_EQ(outcome.step, TcpConnectStep::Connect);
  EXPECT_EQ(outcome.error, ECONNREFUSED);
  platform::Socket unnamed;
  const TcpConnectOutcome bad = connectTcp(unnamed, plan(1, "localhost"));
  EXPECT_EQ(bad.step, TcpConnectStep::Address);
  EXPECT_EQ(bad.error, EINVAL);
  EXPECT_EQ(watch.count("connect server"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Links, TcpConnect,
                         ::testing::Values(LinkCase{Link::Trade, ""},
                                           LinkCase{Link::MarketData, "[md-tcp-receiver] "}));

}  // namespace
}  // namespace kvt::testing_support
