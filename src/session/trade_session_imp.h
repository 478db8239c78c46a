#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/clock.h"
#include "foundation/result_codes.h"
#include "foundation/task.h"
#include "session/callback_gate.h"
#include "session/heartbeat_tracker.h"
#include "session/session_config.h"
#include "session/tcp_channel.h"
#include "session/trade_session_spi.h"
#include "session/trade_session_state.h"
#include "session/udp_trade_channel.h"

namespace kvt {

/// Operation codes of `TradeSessionImp::operate`.
enum SessionOperation : int32_t {
  kOpInvokeSync = 0,
  kOpInsertOrder = 1,
  kOpCancelOrder = 2,
  kOpOrdersAction = 3,
  kOpSyncFunds = 6,
  kOpChangePassword = 15,
  kOpGetLocalStorageData = 18,
  kOpUpdateMarketData = 19,
  kOpHeartbeat = 20,
  kOpWarm = 21,
  kOpLast = kOpWarm,  // the highest code; the unnamed ones below it are reserved
};

/// Reasons a session gives for its close, beside the TCP channel's own.
enum SessionCloseReason : int32_t {
  kCloseLogoutFailed = KVT_CLOSE_LOGOUT_FAILED,
  kCloseApiStop = KVT_CLOSE_API_STOP,
  kCloseReceiveTimeout = KVT_CLOSE_RECEIVE_TIMEOUT,
};

class TradeSessionImp;

/// Lets tasks queued for a session find out whether it still exists. Tasks run on the task
/// service's thread, where sessions are also deleted.
struct SessionAnchor {
  std::atomic<TradeSessionImp*> session{nullptr};
};

/// The protocol-independent part of a trading session: its configuration, its TCP link and
/// order channel, keep-alive and reconnect, and the ten-state machine that decides what the
/// session may do. The trade session derives from it and fills in login, logout, catch-up and
/// the operation handlers.
///
/// Actions arrive on the user's threads, the TCP worker and the task-service thread. Each one
/// changes the state atomically from the state that accepted it; an action that finds the
/// state moved by another thread is judged again against the new state, and usually refused.
/// No lock is held across a callback, a join or a connect. Opening and closing exclude each
/// other: one that meets the other under way is refused.
class TradeSessionImp : public TcpChannelSpi, public UdpChannelSpi {
 public:
  explicit TradeSessionImp(const Clock& clock = Clock::system());
  /// Stops the workers first; a derived session calls `shutdown` in its own destructor so that
  /// no worker runs into its members while they are destroyed.
  ~TradeSessionImp() override;
  TradeSessionImp(const TradeSessionImp&) = delete;
  TradeSessionImp& operator=(const TradeSessionImp&) = delete;

  /// Takes a copy of the configuration and sets up the channels, trackers and back-off: 0, or
  /// the failure to install the order channel's transporter.
  virtual int init(const SessionConfig& config);
  /// Opens the order channel, then the TCP link: 0, or the failed step's code. The first
  /// `onSessionOpen` runs inside, on the caller's thread, and may log in.
  virtual int open();
  /// Closes on the task-service thread, without reconnecting afterwards; 0.
  virtual int activeCloseAsync(int reason);
  /// Closes on the task-service thread; the keep-alive reconnects; 0.
  int passiveCloseAsync(int reason);
  /// Closes now, without reconnecting afterwards. Not on the TCP worker.
  int activeClose(int reason);
  /// Closes now; the keep-alive reconnects. Not on the TCP worker.
  int passiveClose(int reason);
  virtual int login(const std::string& accountId, const std::string& password, int requestId);
  virtual int logout(int requestId);
  /// Runs a session operation when the state lets it through (-10002 otherwise).
  virtual int operate(int operation, const void* data, int length, int flags);
  /// Heartbeat, receive time-out and reconnect; the task service runs it every 20 ms.
  virtual int keepAlive();
  /// Sends a warm-up order when warm-up is on and the session is logged in.
  virtual int warm();

  int catchup();
  int onRequestOk();
  int onRequestTimeout();
  int onRequestError();
  int onDataLoading();
  int onCatchupFinished();
  int onCatchupFailure();

  /// Sets the state regardless of the current one: -20012 when it is already that state.
  int transferState(TradeSessionState state);
  TradeSessionState state() const { return state_.load(); }

  int onTcpConnected(TcpChannel* channel) override;
  int onTcpDisconnected(TcpChannel* channel, int reason) override;
  int onTcpRecvData(TcpChannel* channel, const char* data, int length) override;
  int onTcpError(TcpChannel* channel, int code) override;

  /// Events of the order channel: a failed open makes the session ERROR; a close that follows
  /// a failure makes it CLOSED.
  int onUdpOpened(UdpChannel* channel) override;
  int onUdpClosed(UdpChannel* channel) override;
  int onUdpError(UdpChannel* channel, int code) override;

  uint32_t getSessionId() const { return sessionId_; }
  /// The session's configuration; null before `init`. Changes from the user's thread are safe;
  /// the values `init` copied take effect in the next session.
  SharedSessionConfig* getConfig() { return config_.get(); }
  void setSpi(TradeSessionSpi* spi, bool owned) { callbacks_.set(spi, owned); }
  TradeSessionSpi* getSpi() const { return callbacks_.get(); }

  TcpChannel& tcpChannel() { return tcp_; }
  /// Queues a task for the TCP worker; the channel owns it from now on.
  void postToTcpWorker(std::unique_ptr<Task> task) { tcp_.postTask(std::move(task)); }
  /// The order channel to the trade server; orders go through its transporters.
  UdpTradeChannel& udpChannel() { return udp_; }

  HeartbeatTracker& passiveTracker() { return passive_; }
  HeartbeatTracker& activeTracker() { return active_; }
  ReconnectBackoff& backoff() { return backoff_; }
  /// Counted by the trade session for every keep-alive frame it receives.
  void countKeepAliveFrame() { keepAliveFramesReceived_.fetch_add(1); }
  uint32_t heartbeatsSent() const { return heartbeatsSent_.load(); }

  /// From now on the callback object is called no more. Waits for a call in flight unless the
  /// caller is itself inside a session callback.
  void cutCallbacks() { callbacks_.cut(); }
  /// Stops every thread of the session and waits until every call into it has left: callbacks
  /// cut, no reconnect, the TCP worker and the warm runner stopped. Idempotent.
  void shutdown();
  const std::shared_ptr<SessionAnchor>& anchor() const { return anchor_; }

 protected:
  virtual int doOpen();
  /// Connected: the local address goes into the configuration, and the user is told.
  virtual void onOpenned();
  /// The open failed without a callback of the channels; a session of its own may react.
  virtual void onOpenFailed() {}
  virtual int doClose(int reason);
  virtual void notifyClosed(int reason);
  virtual void notifyError();
  virtual int doLogin(const std::string& accountId, const std::string& password, int requestId);
  virtual void notifyLogin();
  virtual void onLoginFailed() {}
  virtual int doLogout(int requestId);
  virtual void notifyLogout();
  /// Closes the session from the task-service thread with reason 100.
  virtual void onLogoutFailed();
  virtual int doCatchup();
  virtual void notifyDataLoading();
  virtual void notifyDataReady();
  virtual void onCatchupFailed() {}
  virtual void notifyTcpDisconnected(int reason);
  virtual void doTcpError(int code);
  /// Hands an operation to its handler; -20013 for a code the session does not know.
  virtual int doOperation(int operation, const void* data, int length, int flags);

  // Operation handlers, filled in by the trade session; here they answer -10002.
  virtual int doInvokeSync(int operation, const void* data, int length, int flags);
  virtual int doInsertOrder(int operation, const void* data, int length, int flags);
  virtual int doCancelOrder(int operation, const void* data, int length, int flags);
  virtual int doOrdersAction(int operation, const void* data, int length, int flags);
  virtual int doSyncFunds(int operation, const void* data, int length, int flags);
  virtual int doChangePassword(int operation, const void* data, int length, int flags);
  virtual int doGetLocalStorageData(int operation, const void* data, int length, int flags);
  virtual int doUpdateMarketData(int operation, const void* data, int length, int flags);
  /// Codes 4, 5, 7 to 14, 16 and 17.
  virtual int doReservedOperation(int operation, const void* data, int length, int flags);
  virtual int doHeartbeat();

  /// Calls the callback object unless the session was released.
  template <class Call>
  void notifyUser(Call&& call) {
    callbacks_.call(std::forward<Call>(call));
  }
  const Clock& clock() const { return *clock_; }

 private:
  struct Arguments {
    int value = 0;  // reason, code or request id
    const std::string* accountId = nullptr;
    const std::string* password = nullptr;
    int operation = 0;
    const void* data = nullptr;
    int length = 0;
    int flags = 0;
  };
  /// Counts a call from the user's side while it runs, so that `shutdown` can wait for it.
  class Entry {
   public:
    explicit Entry(TradeSessionImp& session);
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

   private:
    TradeSessionImp& session_;
  };

  int act(SessionAction action, const Arguments& arguments);
  int refuse(SessionAction action, TradeSessionState state, const Arguments& arguments);
  /// Moves from `from` to `to` when the state is still `from`.
  bool advance(TradeSessionState from, TradeSessionState to);
  int runOpen(TradeSessionState from, const SessionStep& step);
  int runClose(TradeSessionState from, const SessionStep& step, int reason);
  bool takeLifecycle(uint32_t& ticket);
  void releaseLifecycle(uint32_t ticket);
  void onLinkUp();
  void onLinkDown();
  int postClose(uint32_t type, int reason);

  const Clock* clock_;
  std::shared_ptr<SessionAnchor> anchor_;
  CallbackGate callbacks_;
  std::unique_ptr<SharedSessionConfig> config_;
  const uint32_t sessionId_;
  ReconnectBackoff backoff_;
  HeartbeatTracker passive_;
  std::atomic<uint32_t> keepAliveFramesReceived_{0};
  HeartbeatTracker active_;
  std::atomic<uint32_t> heartbeatsSent_{0};
  std::atomic<TradeSessionState> state_{TradeSessionState::Init};
  // The open or close under way, by ticket; 0 when none.
  std::atomic<uint32_t> lifecycle_{0};
  std::atomic<uint32_t> nextTicket_{0};
  std::atomic<uint32_t> openTicket_{0};
  std::atomic<int> entries_{0};
  int entryWaiters_ = 0;  // under the entry lock
  std::mutex entryMutex_;
  std::condition_variable entriesLeft_;
  std::atomic<bool> shutDown_{false};
  // Channels last: they are destroyed first, and their threads call into the members above.
  UdpTradeChannel udp_;
  TcpChannel tcp_;
};

}  // namespace kvt
