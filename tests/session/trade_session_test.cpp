// A session against a stand-in front on loopback: opening, heartbeat, time-out, reconnect and
// the ends of a link. The keep-alive pass is run by the test, on a clock the test moves.
#include "session/trade_session_imp.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "foundation/task_service.h"
#include "session/session_manager.h"
#include "session/session_result.h"
#include "session_fixtures.h"
#include "support/manual_clock.h"

namespace kvt {
namespace {

using testing_support::eventually;
using testing_support::frontConfig;
using testing_support::LoopbackFront;
using testing_support::ManualClock;
using testing_support::SessionSpy;
using testing_support::TextSession;

class SessionOnLoopback : public testing::Test {
 protected:
  void start(const SessionConfig& config) {
    session.init(config);
    session.setSpi(&spy, false);
  }
  void openAndAccept() {
    ASSERT_EQ(session.open(), 0);
    ASSERT_TRUE(front.accept());
  }
  /// Moves the clock and runs one keep-alive pass.
  void passMs(uint64_t ms) {
    clock.advanceMs(ms);
    session.keepAlive();
  }

  LoopbackFront front;
  ManualClock clock;
  SessionSpy spy;
  TextSession session{clock};
};

TEST_F(SessionOnLoopback, HeartbeatsFlowAfterALoginSentFromTheOpenCallback) {
  start(frontConfig(front.port()));
  spy.onOpen = [&] { EXPECT_EQ(session.login("8001", "secret", 1), 0); };
  openAndAccept();
  EXPECT_EQ(spy.log.events(), std::vector<std::string>{"open"});
  EXPECT_EQ(session.state(), TradeSessionState::LoggingIn);
  EXPECT_EQ(front.receiveUntil("LOGIN"), "LOGIN");

  passMs(5999);
  EXPECT_EQ(session.heartbeatsSent(), 0u);
  passMs(1);
  EXPECT_EQ(front.receiveUntil("HB"), "LOGINHB");
  passMs(6000);
  EXPECT_EQ(front.receiveUntil("HBHB"), "LOGINHBHB");
  EXPECT_EQ(session.heartbeatsSent(), 2u);
}

TEST_F(SessionOnLoopback, SilenceClosesWith1002AndTheSessionReconnects) {
  start(frontConfig(front.port()));
  openAndAccept();
  passMs(59999);
  EXPECT_EQ(session.state(), TradeSessionState::Openned);
  front.send("alive");
  ASSERT_TRUE(eventually([&] {
    passMs(0);
    return session.passiveTracker().lastMessageType() == HeartbeatTracker::kReceivedChunk;
  }));
  passMs(59999);
  EXPECT_EQ(session.state(), TradeSessionState::Openned);
  passMs(1);
  EXPECT_EQ(spy.log.events(), (std::vector<std::string>{"open", "close 1002"}));
  EXPECT_EQ(session.state(), TradeSessionState::Closed);
  EXPECT_TRUE(front.peerHasClosed());

  // The first attempt comes one retry interval (100 ms) after the loss.
  passMs(99);
  EXPECT_EQ(session.state(), TradeSessionState::Closed);
  passMs(1);
  EXPECT_EQ(session.state(), TradeSessionState::Openned);
  ASSERT_TRUE(front.accept());
  EXPECT_EQ(spy.log.events(), (std::vector<std::string>{"open", "close 1002", "open"}));
}

TEST_F(SessionOnLoopback, WithoutReconnectALostLinkStaysClosed) {
  SessionConfig config = frontConfig(front.port());
  config.tcpReconnectEnabled = false;
  start(config);
  openAndAccept();
  front.closePeer();
  ASSERT_TRUE(spy.log.await("close 1004"));
  for (int pass = 0; pass < 5; ++pass) passMs(1000);
  EXPECT_EQ(session.state(), TradeSessionState::Closed);
}

TEST_F(SessionOnLoopback, AFailedFirstOpenReturnsItsErrorAndExhaustedRetriesAreReportedOnce) {
  SessionConfig config = frontConfig(testing_support::closedLoopbackPort());
  config.tcpRetryCount = 3;
  start(config);
  const std::string refused = "error " + std::to_string(kErrTcpConnect - ECONNREFUSED);
  EXPECT_EQ(session.open(), kErrTcpConnect - ECONNREFUSED);
  // The TCP error makes it ERROR; the order channel's close that follows, CLOSED.
  EXPECT_EQ(session.state(), TradeSessionState::Closed);
  // The first pass sets the first attempt 100 ms ahead; each attempt doubles the next delay.
  passMs(0);
  size_t attempts = 1;
  for (const uint64_t ms : {100, 200, 400}) {
    passMs(ms - 1);
    EXPECT_EQ(spy.log.count(refused), attempts);
    passMs(1);
    EXPECT_EQ(spy.log.count(refused), ++attempts);
  }
  for (int pass = 0; pass < 20; ++pass) passMs(32000);
  EXPECT_EQ(spy.log.count(refused), 4u);
  EXPECT_EQ(spy.log.count("error " + std::to_string(kErrRetriesExhausted)), 1u);
  EXPECT_EQ(spy.log.events().back(), "error -20014");
}

/// How the front ends an open link, and the one close the user must hear of.
struct LinkEnd {
  const char* name;
  void (*end)(LoopbackFront& front, TextSession& session);
  int reason;
};

void endOrderly(LoopbackFront& front, TextSession&) {
  front.closePeer();
}
void endByReset(LoopbackFront& front, TextSession&) {
  front.reset();
}
void endUnderASend(LoopbackFront& front, TextSession& session) {
  // The worker waits inside a receive, so that the heartbeat meets the reset first.
  session.holdNextReceive = true;
  front.send("x");
  ASSERT_TRUE(eventually([&] { return !session.holdNextReceive.load(); }));
  front.reset();
  ASSERT_TRUE(eventually([&] { return session.operate(kOpHeartbeat, nullptr, 0, 0) != 0; }));
  session.held.open();
}

class LinkEnds : public SessionOnLoopback, public testing::WithParamInterface<LinkEnd> {};

TEST_P(LinkEnds, GiveOneCloseCallbackWithTheirReason) {
  start(frontConfig(front.port()));
  openAndAccept();
  GetParam().end(front, session);
  const std::string close = "close " + std::to_string(GetParam().reason);
  ASSERT_TRUE(spy.log.await(close));
  EXPECT_TRUE(eventually([&] { return session.tcpChannel().state() != TcpChannelState::Closing; }));
  EXPECT_EQ(spy.log.events(), (std::vector<std::string>{"open", close}));
  EXPECT_EQ(session.state(), TradeSessionState::Closed);
  // The loss arms the reconnect.
  passMs(100);
  EXPECT_EQ(session.state(), TradeSessionState::Openned);
}

INSTANTIATE_TEST_SUITE_P(Session, LinkEnds,
                         testing::Values(LinkEnd{"Orderly", endOrderly, 1004},
                                         LinkEnd{"Reset", endByReset, -1},
                                         LinkEnd{"FailedSend", endUnderASend, 1003}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionOnLoopback, ARefusedLogoutClosesWithReason100AndReconnects) {
  SessionManager::getInstance();  // sets up the task service, which runs the close
  TaskService::getInstance()->start();
  start(frontConfig(front.port()));
  openAndAccept();
  ASSERT_EQ(session.login("8001", "secret", 1), 0);
  ASSERT_EQ(session.onRequestOk(), 0);
  ASSERT_EQ(session.logout(2), 0);
  EXPECT_EQ(front.receiveUntil("LOGOUT"), "LOGINLOGOUT");
  EXPECT_EQ(session.onRequestError(), 0);
  ASSERT_TRUE(spy.log.await("close 100"));
  EXPECT_EQ(spy.log.events(), (std::vector<std::string>{"open", "login", "close 100"}));
  EXPECT_TRUE(front.peerHasClosed());
  // The close still finishes on the task-service thread; a reopen that meets it is refused
  // and retried later.
  ASSERT_TRUE(eventually([&] {
    passMs(100);
    return session.state() == TradeSessionState::Openned;
  }));
  ASSERT_TRUE(front.accept());
  EXPECT_EQ(spy.log.events().back(), "open");
}

TEST_F(SessionOnLoopback, AnActiveCloseReportsItsReasonAndNeverReconnects) {
  start(frontConfig(front.port()));
  openAndAccept();
  EXPECT_EQ(session.activeClose(kCloseApiStop), 0);
  EXPECT_EQ(spy.log.events(), (std::vector<std::string>{"open", "close 1001"}));
  EXPECT_EQ(session.activeClose(kCloseApiStop), kErrNotSupported);
  for (int pass = 0; pass < 5; ++pass) passMs(1000);
  EXPECT_EQ(session.state(), TradeSessionState::Closed);
}

TEST_F(SessionOnLoopback, OpeningFillsInTheLocalAddress) {
  start(frontConfig(front.port()));
  openAndAccept();
  EXPECT_EQ(session.getConfig()->get(&SessionConfig::tradeLocalIp), "127.0.0.1");
}

TEST_F(SessionOnLoopback, AFailedOrderChannelOpenLeavesTheSessionInErrorWithoutConnecting) {
  SessionConfig config = frontConfig(front.port());
  config.tradeServerIp = "trade-server";
  start(config);
  EXPECT_EQ(session.open(), -13200 - EINVAL);
  EXPECT_EQ(session.state(), TradeSessionState::Error);
  EXPECT_EQ(session.tcpChannel().state(), TcpChannelState::Init);
  EXPECT_TRUE(spy.log.events().empty());
}

}  // namespace
}  // namespace kvt
