#include "session/trade_session_state.h"

#include <iterator>
#include <limits>

#include "session/trade_session_imp.h"

namespace kvt {

namespace {

using B = SessionBehaviour;
using S = TradeSessionState;

constexpr const char* kStateNames[] = {"INIT",        "OPENNING",  "OPENNED",    "LOGGINGIN",
                                       "ESTABLISHED", "DATAREADY", "LOGGINGOUT", "CLOSING",
                                       "CLOSED",      "ERROR"};
static_assert(std::size(kStateNames) == kSessionStateCount);

constexpr const char* kActionNames[] = {"open",
                                        "close",
                                        "login",
                                        "logout",
                                        "catchup",
                                        "onTcpConnected",
                                        "onTcpDisconnected",
                                        "onTcpError",
                                        "onRequestOk",
                                        "onRequestTimeout",
                                        "onRequestError",
                                        "onDataLoading",
                                        "onCatchupFinished",
                                        "onCatchupFailure",
                                        "operate"};
static_assert(std::size(kActionNames) == kSessionActionCount);

// Each behaviour with the state it goes to and, for those that send or close, where it falls
// back. A failed logout falls back to ESTABLISHED even from DATAREADY, and a failed catch-up
// stays in ESTABLISHED.
constexpr SessionStep R{};
constexpr SessionStep kOpen{B::Open, S::Openning, S::Error};
constexpr SessionStep kConnected{B::Connected, S::Openned, {}};
constexpr SessionStep kClose{B::Close, S::Closing, S::Error};
constexpr SessionStep kClosingDisconnected{B::ClosingDisconnected, S::Closed, {}};
constexpr SessionStep kClosingError{B::ClosingError, S::Error, {}};
constexpr SessionStep kLogin{B::Login, S::LoggingIn, S::Openned};
constexpr SessionStep kLoginOk{B::LoginOk, S::Established, {}};
constexpr SessionStep kLoginFailed{B::LoginFailed, S::Openned, {}};
constexpr SessionStep kLogout{B::Logout, S::LoggingOut, S::Established};
constexpr SessionStep kLogoutOk{B::LogoutOk, S::Openned, {}};
constexpr SessionStep kLogoutFailed{B::LogoutFailed, S::Established, {}};
constexpr SessionStep kCatchup{B::Catchup, {}, S::Established};
constexpr SessionStep kDataLoading{B::DataLoading, {}, {}};
constexpr SessionStep kCatchupOk{B::CatchupOk, S::DataReady, {}};
constexpr SessionStep kCatchupFailed{B::CatchupFailed, S::Established, {}};
constexpr SessionStep kDisconnected{B::Disconnected, S::Closed, {}};
constexpr SessionStep kTcpError{B::TcpError, S::Error, {}};
constexpr SessionStep kOperate{B::Operate, {}, {}};

// Rows: states by id. Columns: open, close, login, logout, catchup, onTcpConnected,
// onTcpDisconnected, onTcpError, onRequestOk, onRequestTimeout, onRequestError, onDataLoading,
// onCatchupFinished, onCatchupFailure, operate.
constexpr SessionStep kTable[kSessionStateCount][kSessionActionCount] = {
    // INIT
    {kOpen, R, R, R, R, R, R, R, R, R, R, R, R, R, R},
    // OPENNING
    {R, kClose, R, R, R, kConnected, kDisconnected, kTcpError, R, R, R, R, R, R, R},
    // OPENNED
    {R, kClose, kLogin, R, R, R, kDisconnected, kTcpError, R, R, R, R, R, R, kOperate},
    // LOGGINGIN
    {R, kClose, R, R, R, R, kDisconnected, kTcpError, kLoginOk, kLoginFailed, kLoginFailed, R, R, R,
     kOperate},
    // ESTABLISHED
    {R, kClose, R, kLogout, kCatchup, R, kDisconnected, kTcpError, R, R, R, kDataLoading,
     kCatchupOk, kCatchupFailed, kOperate},
    // DATAREADY
    {R, kClose, R, kLogout, R, R, kDisconnected, kTcpError, R, R, R, R, R, R, kOperate},
    // LOGGINGOUT
    {R, kClose, R, R, R, R, kDisconnected, kTcpError, kLogoutOk, kLogoutFailed, kLogoutFailed, R, R,
     R, R},
    // CLOSING
    {R, R, R, R, R, R, kClosingDisconnected, kClosingError, R, R, R, R, R, R, R},
    // CLOSED
    {kOpen, R, R, R, R, R, R, R, R, R, R, R, R, R, R},
    // ERROR
    {kOpen, R, R, R, R, R, R, R, R, R, R, R, R, R, R},
};

// Before the initial data are ready a session sends orders, cancels, synchronous requests,
// password changes and heartbeats, but no market-data updates and no warm-up orders.
constexpr uint32_t bit(int code) {
  return 1u << code;
}
constexpr uint32_t kHeartbeatOnly = bit(kOpHeartbeat);
// The two codes after the password change are reserved: forwarded, and answered as unsupported.
constexpr uint32_t kEstablishedMask =
    bit(kOpInvokeSync) | bit(kOpInsertOrder) | bit(kOpCancelOrder) | bit(kOpOrdersAction) |
    bit(kOpSyncFunds) | bit(kOpChangePassword) | bit(kOpChangePassword + 1) |
    bit(kOpChangePassword + 2) | bit(kOpGetLocalStorageData) | bit(kOpHeartbeat);
/// The codes a mask can name; every higher one is refused.
constexpr uint32_t kMaskableCodes = std::numeric_limits<uint32_t>::digits;

bool inMask(uint32_t mask, uint32_t code) {
  return code < kMaskableCodes && (mask & (1u << code)) != 0;
}

}  // namespace

const char* sessionStateName(uint32_t id) {
  return id < std::size(kStateNames) ? kStateNames[id] : "UNKNOWN";
}

const char* sessionActionName(SessionAction action) {
  return kActionNames[static_cast<uint32_t>(action)];
}

SessionStep sessionStep(TradeSessionState state, SessionAction action) {
  return kTable[static_cast<uint32_t>(state)][static_cast<uint32_t>(action)];
}

bool sessionOperationAllowed(TradeSessionState state, int operation) {
  const auto code = static_cast<uint32_t>(operation);
  switch (state) {
    case TradeSessionState::DataReady:
      return true;
    case TradeSessionState::Openned:
    case TradeSessionState::LoggingIn:
      return inMask(kHeartbeatOnly, code);
    case TradeSessionState::Established:
      return inMask(kEstablishedMask, code);
    default:
      return false;
  }
}

}  // namespace kvt
