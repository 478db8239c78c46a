#include "session/trade_session_state.h"

#include <iterator>
#include <limits>

#include "session/trade_session_imp.h"

namespace kvt {

namespace {

using B = SessionBehaviour;

const char* const kStateNames[] = {"INIT",      "OPENNING",   "OPENNED", "LOGGINGIN", "ESTABLISHED",
                                   "DATAREADY", "LOGGINGOUT", "CLOSING", "CLOSED",    "ERROR"};

const char* const kActionNames[] = {"open",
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

constexpr B R = B::Refuse;

// Rows: states by id. Columns: open, close, login, logout, catchup, onTcpConnected,
// onTcpDisconnected, onTcpError, onRequestOk, onRequestTimeout, onRequestError, onDataLoading,
// onCatchupFinished, onCatchupFailure, operate.
constexpr B kTable[kSessionStateCount][kSessionActionCount] = {
    // INIT
    {B::Open, R, R, R, R, R, R, R, R, R, R, R, R, R, R},
    // OPENNING
    {R, B::Close, R, R, R, B::Connected, B::Disconnected, B::TcpError, R, R, R, R, R, R, R},
    // OPENNED
    {R, B::Close, B::Login, R, R, R, B::Disconnected, B::TcpError, R, R, R, R, R, R, B::Operate},
    // LOGGINGIN
    {R, B::Close, R, R, R, R, B::Disconnected, B::TcpError, B::LoginOk, B::LoginFailed,
     B::LoginFailed, R, R, R, B::Operate},
    // ESTABLISHED
    {R, B::Close, R, B::Logout, B::Catchup, R, B::Disconnected, B::TcpError, R, R, R,
     B::DataLoading, B::CatchupOk, B::CatchupFailed, B::Operate},
    // DATAREADY
    {R, B::Close, R, B::Logout, R, R, B::Disconnected, B::TcpError, R, R, R, R, R, R, B::Operate},
    // LOGGINGOUT
    {R, B::Close, R, R, R, R, B::Disconnected, B::TcpError, B::LogoutOk, B::LogoutFailed,
     B::LogoutFailed, R, R, R, R},
    // CLOSING
    {R, R, R, R, R, R, B::ClosingDisconnected, B::ClosingError, R, R, R, R, R, R, R},
    // CLOSED
    {B::Open, R, R, R, R, R, R, R, R, R, R, R, R, R, R},
    // ERROR
    {B::Open, R, R, R, R, R, R, R, R, R, R, R, R, R, R},
};

// Before the initial data are ready a session sends orders, cancels, synchronous requests,
// password changes and heartbeats, but no market-data updates and no warm-up orders.
constexpr uint32_t bit(int code) {
  return 1u << code;
}
constexpr uint32_t kHeartbeatOnly = bit(kOpHeartbeat);
// 0, 1, 2, 3, 6, 15, the reserved 16 and 17, 18 and 20.
constexpr uint32_t kEstablishedMask = 0x17804F;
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

SessionBehaviour sessionBehaviour(TradeSessionState state, SessionAction action) {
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
