#pragma once

namespace kvt {

/// What a session tells its owner, the API object. Each call comes on the thread that caused
/// it: `onSessionOpen` inside `open` on the opener's thread, answers and losses of the link on
/// the TCP worker, time-outs, reconnects and closes on the task-service thread. The session
/// ignores every result, and calls nothing more once it has been released.
class TradeSessionSpi {
 public:
  virtual ~TradeSessionSpi() = default;
  virtual void onSessionOpen(int result) { (void)result; }
  virtual void onSessionClose(int result, int reason) { (void)result, (void)reason; }
  virtual void onSessionLogin(int result) { (void)result; }
  virtual void onSessionLogout(int result) { (void)result; }
  virtual void onSessionError(int code) { (void)code; }
  virtual void onSessionDataLoading() {}
  virtual void onSessionDataReady() {}
  /// A received packet that no handler took; valid during the call only.
  virtual void onSessionMessage(const void* packet) { (void)packet; }
};

}  // namespace kvt
