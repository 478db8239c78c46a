#pragma once

#include <cstdint>

namespace kvt {

/// The ten states of a session, in the order of their ids.
enum class TradeSessionState : uint32_t {
  Init,
  Openning,
  Openned,
  LoggingIn,
  Established,
  DataReady,
  LoggingOut,
  Closing,
  Closed,
  Error,
};
inline constexpr uint32_t kSessionStateCount = 10;

/// "INIT" ... "ERROR"; "UNKNOWN" for any other id.
const char* sessionStateName(uint32_t id);
inline const char* sessionStateName(TradeSessionState state) {
  return sessionStateName(static_cast<uint32_t>(state));
}

/// What reaches a session: from the API, from its TCP channel and from the protocol layer.
enum class SessionAction : uint32_t {
  Open,
  Close,
  Login,
  Logout,
  Catchup,
  TcpConnected,
  TcpDisconnected,
  TcpError,
  RequestOk,
  RequestTimeout,
  RequestError,
  DataLoading,
  CatchupFinished,
  CatchupFailure,
  Operate,
};
inline constexpr uint32_t kSessionActionCount = 15;

/// The name a refusal of the action logs.
const char* sessionActionName(SessionAction action);

/// What a state does with an action.
enum class SessionBehaviour : uint8_t {
  Refuse,
  Open,                 // -> OPENNING, then open the channels
  Connected,            // -> OPENNED, tell the user
  Close,                // -> CLOSING, then close the channels; ERROR when that fails
  ClosingDisconnected,  // -> CLOSED, tell the user the close's reason
  ClosingError,         // -> ERROR, tell the user
  Login,                // -> LOGGINGIN, send the login; back to OPENNED when it cannot go out
  LoginOk,              // -> ESTABLISHED
  LoginFailed,          // -> OPENNED
  Logout,               // -> LOGGINGOUT, send the logout; back to ESTABLISHED when it cannot go out
  LogoutOk,             // -> OPENNED
  LogoutFailed,         // -> ESTABLISHED, and the session closes itself
  Catchup,              // ask for the initial data
  DataLoading,          // tell the user
  CatchupOk,            // -> DATAREADY
  CatchupFailed,        // stays ESTABLISHED
  Disconnected,         // -> CLOSED, tell the user the channel's reason
  TcpError,             // -> ERROR, tell the user the channel's error
  Operate,              // run the operation when the state's mask lets it through
};

SessionBehaviour sessionBehaviour(TradeSessionState state, SessionAction action);

/// Whether a state forwards an operation code; codes are compared as unsigned.
bool sessionOperationAllowed(TradeSessionState state, int operation);

}  // namespace kvt
