#pragma once

#include <cstdint>
#include <optional>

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
inline constexpr uint32_t kSessionStateCount = static_cast<uint32_t>(TradeSessionState::Error) + 1;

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
inline constexpr uint32_t kSessionActionCount = static_cast<uint32_t>(SessionAction::Operate) + 1;

/// The name a refusal of the action logs.
const char* sessionActionName(SessionAction action);

/// What a state does with an action.
enum class SessionBehaviour : uint8_t {
  Refuse,
  Open,                 // then open the channels
  Connected,            // tell the user
  Close,                // then close the channels
  ClosingDisconnected,  // tell the user the close's reason
  ClosingError,         // tell the user
  Login,                // send the login
  LoginOk,
  LoginFailed,
  Logout,  // send the logout
  LogoutOk,
  LogoutFailed,  // and the session closes itself
  Catchup,       // ask for the initial data
  DataLoading,   // tell the user
  CatchupOk,
  CatchupFailed,
  Disconnected,  // tell the user the channel's reason
  TcpError,      // tell the user the channel's error
  Operate,       // run the operation when the state's mask lets it through
};

/// One cell of the session's table: what the state does with the action, the state it moves
/// to, and where it falls back when the request it sends cannot go out or the channels fail.
/// A cell without a target leaves the state as it is.
struct SessionStep {
  SessionBehaviour behaviour = SessionBehaviour::Refuse;
  std::optional<TradeSessionState> target;
  std::optional<TradeSessionState> fallback;
};

SessionStep sessionStep(TradeSessionState state, SessionAction action);

/// Whether a state forwards an operation code; codes are compared as unsigned.
bool sessionOperationAllowed(TradeSessionState state, int operation);

}  // namespace kvt
