// The ten states against the fifteen actions, and the operations each state lets through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/session_result.h"
#include "session/trade_session_imp.h"
#include "session_fixtures.h"

namespace kvt {
namespace {

using testing_support::SessionSpy;

/// Every step that would touch the network succeeds at once; handlers answer with their own
/// number, so that a test sees which one an operation reached.
class ScriptedSession : public TradeSessionImp {
 public:
  enum Handler : int {
    kInsert = 1036,
    kCancel = 1037,
    kOrders = 1038,
    kSyncFunds = 1041,
    kPassword = 1050,
    kReserved = 1099,
    kInvokeSync = 1053,
    kLocalData = 1054,
    kMarketData = 1055,
    kHeartbeat = 1056,
  };

 protected:
  int doOpen() override { return 0; }
  int doClose(int) override { return 0; }
  int doLogin(const std::string&, const std::string&, int) override { return 0; }
  int doLogout(int) override { return 0; }
  int doCatchup() override { return 0; }
  void onLogoutFailed() override {}
  int doInvokeSync(int, const void*, int, int) override { return kInvokeSync; }
  int doInsertOrder(int, const void*, int, int) override { return kInsert; }
  int doCancelOrder(int, const void*, int, int) override { return kCancel; }
  int doOrdersAction(int, const void*, int, int) override { return kOrders; }
  int doSyncFunds(int, const void*, int, int) override { return kSyncFunds; }
  int doChangePassword(int, const void*, int, int) override { return kPassword; }
  int doGetLocalStorageData(int, const void*, int, int) override { return kLocalData; }
  int doUpdateMarketData(int, const void*, int, int) override { return kMarketData; }
  int doReservedOperation(int, const void*, int, int) override { return kReserved; }
  int doHeartbeat() override { return 0; }
};

int runAction(TradeSessionImp& session, SessionAction action) {
  constexpr int kReason = 7;
  switch (action) {
    case SessionAction::Open:
      return session.open();
    case SessionAction::Close:
      return session.passiveClose(kReason);
    case SessionAction::Login:
      return session.login("8001", "secret", 1);
    case SessionAction::Logout:
      return session.logout(2);
    case SessionAction::Catchup:
      return session.catchup();
    case SessionAction::TcpConnected:
      return session.onTcpConnected(&session.tcpChannel());
    case SessionAction::TcpDisconnected:
      return session.onTcpDisconnected(&session.tcpChannel(), kReason);
    case SessionAction::TcpError:
      return session.onTcpError(&session.tcpChannel(), kReason);
    case SessionAction::RequestOk:
      return session.onRequestOk();
    case SessionAction::RequestTimeout:
      return session.onRequestTimeout();
    case SessionAction::RequestError:
      return session.onRequestError();
    case SessionAction::DataLoading:
      return session.onDataLoading();
    case SessionAction::CatchupFinished:
      return session.onCatchupFinished();
    case SessionAction::CatchupFailure:
      return session.onCatchupFailure();
    case SessionAction::Operate:
      return session.operate(kOpHeartbeat, nullptr, 0, 0);
  }
  return 0;
}

// Each cell: "-" refused; else the state after the action, and after a slash the callback the
// user got. Columns: open, close, login, logout, catchup, onTcpConnected, onTcpDisconnected,
// onTcpError, onRequestOk, onRequestTimeout, onRequestError, onDataLoading, onCatchupFinished,
// onCatchupFailure, operate (heartbeat).
const std::vector<std::vector<std::string>> kExpected = {
    // INIT
    {"OPENNING", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"},
    // OPENNING
    {"-", "CLOSING", "-", "-", "-", "OPENNED/open", "CLOSED/close 7", "ERROR/error -12207", "-",
     "-", "-", "-", "-", "-", "-"},
    // OPENNED
    {"-", "CLOSING", "LOGGINGIN", "-", "-", "-", "CLOSED/close 7", "ERROR/error -12207", "-", "-",
     "-", "-", "-", "-", "OPENNED"},
    // LOGGINGIN
    {"-", "CLOSING", "-", "-", "-", "-", "CLOSED/close 7", "ERROR/error -12207",
     "ESTABLISHED/login", "OPENNED", "OPENNED", "-", "-", "-", "LOGGINGIN"},
    // ESTABLISHED
    {"-", "CLOSING", "-", "LOGGINGOUT", "ESTABLISHED", "-", "CLOSED/close 7", "ERROR/error -12207",
     "-", "-", "-", "ESTABLISHED/loading", "DATAREADY/ready", "ESTABLISHED", "ESTABLISHED"},
    // DATAREADY
    {"-", "CLOSING", "-", "LOGGINGOUT", "-", "-", "CLOSED/close 7", "ERROR/error -12207", "-", "-",
     "-", "-", "-", "-", "DATAREADY"},
    // LOGGINGOUT
    {"-", "CLOSING", "-", "-", "-", "-", "CLOSED/close 7", "ERROR/error -12207", "OPENNED/logout",
     "ESTABLISHED", "ESTABLISHED", "-", "-", "-", "-"},
    // CLOSING
    {"-", "-", "-", "-", "-", "-", "CLOSED/close 7", "ERROR/error -1", "-", "-", "-", "-", "-", "-",
     "-"},
    // CLOSED
    {"OPENNING", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"},
    // ERROR
    {"OPENNING", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"},
};

TEST(SessionStateMachine, EveryStateAgainstEveryAction) {
  for (uint32_t state = 0; state < kSessionStateCount; ++state) {
    for (uint32_t action = 0; action < kSessionActionCount; ++action) {
      ScriptedSession session;
      session.init(SessionConfig());
      SessionSpy spy;
      session.setSpi(&spy, false);
      session.transferState(static_cast<TradeSessionState>(state));

      const int result = runAction(session, static_cast<SessionAction>(action));
      const std::string& expected = kExpected[state][action];
      const std::string cell = std::string(sessionStateName(state)) + " x " +
                               sessionActionName(static_cast<SessionAction>(action));
      if (expected == "-") {
        EXPECT_EQ(result, kErrNotSupported) << cell;
        EXPECT_EQ(session.state(), static_cast<TradeSessionState>(state)) << cell;
        EXPECT_TRUE(spy.log.events().empty()) << cell;
        continue;
      }
      EXPECT_EQ(result, 0) << cell;
      const size_t slash = expected.find('/');
      EXPECT_STREQ(sessionStateName(session.state()), expected.substr(0, slash).c_str()) << cell;
      const std::vector<std::string> events =
          slash == std::string::npos ? std::vector<std::string>{}
                                     : std::vector<std::string>{expected.substr(slash + 1)};
      EXPECT_EQ(spy.log.events(), events) << cell;
    }
  }
}

TEST(SessionStateMachine, EachStateLetsThroughItsOwnOperations) {
  using S = ScriptedSession;
  // What DATAREADY, which lets every code through, reaches with each code; -1 and 22 are
  // unknown codes.
  const std::vector<std::pair<int, int>> kHandlerOf = {{0, S::kInvokeSync},
                                                       {1, S::kInsert},
                                                       {2, S::kCancel},
                                                       {3, S::kOrders},
                                                       {4, S::kReserved},
                                                       {5, S::kReserved},
                                                       {6, S::kSyncFunds},
                                                       {7, S::kReserved},
                                                       {14, S::kReserved},
                                                       {15, S::kPassword},
                                                       {16, S::kReserved},
                                                       {17, S::kReserved},
                                                       {18, S::kLocalData},
                                                       {19, S::kMarketData},
                                                       {20, 0},
                                                       {21, S::kInsert},
                                                       {22, kErrUnsupportedOperation},
                                                       {-1, kErrUnsupportedOperation}};
  const std::vector<std::pair<TradeSessionState, std::vector<int>>> kAllowed = {
      {TradeSessionState::Openned, {20}},
      {TradeSessionState::LoggingIn, {20}},
      {TradeSessionState::Established, {0, 1, 2, 3, 6, 15, 16, 17, 18, 20}},
      {TradeSessionState::LoggingOut, {}},
      {TradeSessionState::Closing, {}},
      {TradeSessionState::Init, {}},
  };
  ScriptedSession session;
  session.init(SessionConfig());
  session.transferState(TradeSessionState::DataReady);
  for (const auto& [code, handler] : kHandlerOf) {
    EXPECT_EQ(session.operate(code, nullptr, 0, 0), handler) << code;
  }
  for (const auto& [state, allowed] : kAllowed) {
    session.transferState(state);
    for (const auto& [code, handler] : kHandlerOf) {
      const bool forwarded = std::find(allowed.begin(), allowed.end(), code) != allowed.end();
      EXPECT_EQ(session.operate(code, nullptr, 0, 0), forwarded ? handler : kErrNotSupported)
          << sessionStateName(state) << " code " << code;
    }
  }
}

TEST(SessionStateMachine, ALoginWhoseRequestCannotGoOutFallsBackOnlyWhileStillLoggingIn) {
  class FailingLogin : public ScriptedSession {
   public:
    bool closeMeanwhile = false;

   protected:
    int doLogin(const std::string&, const std::string&, int) override {
      // The link broke under the send, and the session heard of it first.
      if (closeMeanwhile) onTcpDisconnected(&tcpChannel(), kCloseSendFailed);
      return kErrTcpSend - 32;
    }
  };
  FailingLogin session;
  session.init(SessionConfig());
  session.transferState(TradeSessionState::Openned);
  EXPECT_EQ(session.login("8001", "secret", 1), kErrTcpSend - 32);
  EXPECT_EQ(session.state(), TradeSessionState::Openned);

  session.closeMeanwhile = true;
  EXPECT_EQ(session.login("8001", "secret", 1), kErrTcpSend - 32);
  EXPECT_EQ(session.state(), TradeSessionState::Closed);
}

TEST(SessionStateMachine, WarmUpReachesTheInsertHandlerOnlyWhenEnabledAndReady) {
  ScriptedSession session;
  SessionConfig config;
  config.warmEnabled = true;
  session.init(config);
  session.transferState(TradeSessionState::Openned);
  EXPECT_EQ(session.warm(), 0);
  session.transferState(TradeSessionState::Established);
  EXPECT_EQ(session.warm(), kErrNotSupported);
  session.transferState(TradeSessionState::DataReady);
  EXPECT_EQ(session.warm(), ScriptedSession::kInsert);
  session.getConfig()->set(&SessionConfig::warmEnabled, false);
  EXPECT_EQ(session.warm(), 0);
}

}  // namespace
}  // namespace kvt
