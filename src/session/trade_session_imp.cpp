/*
 * Runs a session as a state machine over a TCP link and a UDP order path. User calls, channel
 * callbacks and request results become actions for `act`, which looks up the step for the current
 * state, moves the state atomically and runs the step's handler, starting over if another thread
 * moved the state first. Opens and closes also hold a lifecycle ticket, so only one of them works
 * on the channels at a time. `keepAlive`, meant to be called repeatedly, sends heartbeats, closes
 * a silent link and reopens an ended one. `shutdown` stops the channels, then waits for calls
 * still under way.
 */
#include "session/trade_session_imp.h"
#include "foundation/result_codes.h"

#include <climits>

#include "foundation/log.h"
#include "foundation/task_service.h"
#include "session/session_result.h"
#include "session/session_task.h"

namespace kvt {

namespace {

// Shared by the sessions of the process; the value is raised before use, so the first session gets
// id 1.
std::atomic<uint32_t> gLastSessionId{0};

// An action found the state moved by another thread and is judged again.
constexpr int kStateMoved = INT_MIN;

}  // namespace

// Marks a call as under way for as long as the object lives. Entries nest: `warm` holds one while
// `operate` takes a second. A thread that holds one must not call `shutdown`, which would wait for
// that very entry.
TradeSessionImp::Entry::Entry(TradeSessionImp& session) : session_(session) {
  session_.entries_.fetch_add(1);
}

TradeSessionImp::Entry::~Entry() {
  // Under the lock, so that `shutdown` cannot see the count drop and let the session be
  // destroyed while this call still touches it.
  const std::lock_guard lock(session_.entryMutex_);
  // `fetch_sub` returns the count before the decrement, so 1 means the last entry has left. The
  // notify comes before the lock is let go, while a waiter can't yet return and destroy the
  // condition variable.
  if (session_.entries_.fetch_sub(1) == 1 && session_.entryWaiters_ > 0) {
    session_.entriesLeft_.notify_all();
  }
}

TradeSessionImp::TradeSessionImp(const Clock& clock)
    : clock_(&clock),
      anchor_(std::make_shared<SessionAnchor>()),
      sessionId_(gLastSessionId.fetch_add(1) + 1),
      backoff_(clock),
      passive_(clock),
      active_(clock) {
  // Posted tasks share the anchor rather than point at the session, so a task that runs late can
  // find that the session has gone.
  anchor_->session.store(this);
}

TradeSessionImp::~TradeSessionImp() {
  shutdown();
}

// The order matters: first cut the ways in (anchor, callbacks, reopening), then stop the TCP link
// so that blocked calls return, then wait for the entries, and only then close what those calls
// may have opened.
void TradeSessionImp::shutdown() {
  // Makes a second call a no-op, so the handle and the destructor may both call this. The second
  // caller returns at once and doesn't wait for the first.
  if (shutDown_.exchange(true)) return;
  anchor_->session.store(nullptr);
  callbacks_.cut();
  backoff_.setEnabled(false);
  // Wakes a sender blocked on the socket and ends the worker, so that the calls still under
  // way on other threads come to an end.
  tcp_.stop();
  {
    std::unique_lock lock(entryMutex_);
    // Raised under the lock that the last `Entry` takes, so that entry either sees a waiter to
    // notify or has left before the wait checks the count.
    ++entryWaiters_;
    entriesLeft_.wait(lock, [this] { return entries_.load() == 0; });
    --entryWaiters_;
  }
  tcp_.stop();                        // a connection that an open under way made meanwhile
  if (udp_.isOpened()) udp_.close();  // stops the warm runner
  callbacks_.waitIdle();
}

int TradeSessionImp::init(const SessionConfig& config) {
  // From here on `config_` is set; `open`, `warm` and `onOpenned` test it because they may run
  // before `init`.
  config_ = std::make_unique<SharedSessionConfig>(config);
  if (logThreshold() == kLogInfo) config.printConfig();

  passive_.setName("passive-heartbeat");
  passive_.setActive(false);
  active_.setName("active-heartbeat");
  active_.setActive(true);
  for (HeartbeatTracker* tracker : {&passive_, &active_}) {
    // Widened before the multiplication: 5000 ms is 5,000,000,000 ns, which wouldn't fit in 32
    // bits.
    tracker->setTimeout(uint64_t{config.heartbeatTimeout} * kNanosPerMilli);
    tracker->setInterval(uint64_t{config.heartbeatInterval} * kNanosPerMilli);
  }

  tcp_.setRemote(config.queryServerIp, config.queryServerPort);
  tcp_.setIdleSleepMicros(config.winTcpInterval);
  tcp_.setSpi(this);
  tcp_.setBlocking(config.tcpReceiveMode == 0);
  tcp_.setWorkerCoreId(config.tcpWorkerCoreId);
  // With a heartbeat timeout of 0 the next setting is skipped and the channel keeps its own stall
  // limit.
  tcp_.setBusyLoop(config.tcpWorkerBusyLoopEnabled);
  // A send that makes no progress for as long as the peer may stay silent has lost its link.
  if (config.heartbeatTimeout > 0) tcp_.setSendStallLimitMs(config.heartbeatTimeout);

  udp_.setSpi(this);
  const int loaded = udp_.configure(config);
  // A failure here returns before the back-off gets its intervals and count.
  if (loaded != 0) return loaded;

  backoff_.setRetryInterval(static_cast<int>(config.tcpRetryInterval),
                            static_cast<int>(config.tcpRetryIntervalMax));
  backoff_.setRetryCount(config.tcpRetryCount);
  return 0;
}

int TradeSessionImp::open() {
  const Entry entry(*this);
  // Set anew on each open, which also undoes the switch-off left by an earlier `activeClose`.
  // Without a configuration, automatic reopening stays off.
  backoff_.setEnabled(config_ != nullptr && config_->get(&SessionConfig::tcpReconnectEnabled));
  return act(SessionAction::Open, {});
}

int TradeSessionImp::activeCloseAsync(int reason) {
  KVT_LOG_INFO("session active close async, reason: %d.", reason);
  return postClose(SessionTask::kActiveClose, reason);
}

int TradeSessionImp::passiveCloseAsync(int reason) {
  KVT_LOG_INFO("session passive close async.");
  return postClose(SessionTask::kPassiveClose, reason);
}

int TradeSessionImp::postClose(uint32_t kind, int reason) {
  // The 0 returned says only that the close was queued; the outcome of the close reaches the user
  // through callbacks. The task carries the anchor, not the session pointer.
  TaskService::getInstance()->postTask(std::make_unique<SessionTask>(anchor_, kind, reason));
  return 0;
}

int TradeSessionImp::activeClose(int reason) {
  KVT_LOG_INFO("session active close, reason: %d.", reason);
  // Switched off before the close, so that a `keepAlive` on another thread doesn't reopen what the
  // user is closing.
  backoff_.setEnabled(false);
  return act(SessionAction::Close, {.value = reason});
}

int TradeSessionImp::passiveClose(int reason) {
  KVT_LOG_INFO("session passive close, reason: %d.", reason);
  // Leaves the back-off as it is: after a passive close `keepAlive` may reopen the session, which
  // is the difference from `activeClose`.
  return act(SessionAction::Close, {.value = reason});
}

int TradeSessionImp::login(const std::string& accountId, const std::string& password,
                           int requestId) {
  const Entry entry(*this);
  // The strings are passed by pointer, which holds because `act` finishes with them before it
  // returns.
  return act(SessionAction::Login,
             {.value = requestId, .accountId = &accountId, .password = &password});
}

int TradeSessionImp::logout(int requestId) {
  const Entry entry(*this);
  return act(SessionAction::Logout, {.value = requestId});
}

int TradeSessionImp::operate(int operation, const void* data, int length, int flags) {
  const Entry entry(*this);
  return act(SessionAction::Operate,
             {.operation = operation, .data = data, .length = length, .flags = flags});
}

// Returns 0 without sending when warming is off or nobody is logged in, so a periodic caller sees
// no error. If the state changes after this test, `operate` judges it again.
int TradeSessionImp::warm() {
  const Entry entry(*this);
  const TradeSessionState now = state_.load();
  if (config_ == nullptr || !config_->get(&SessionConfig::warmEnabled)) return 0;
  if (now != TradeSessionState::Established && now != TradeSessionState::DataReady) return 0;
  return operate(kOpWarm, nullptr, 0, 0);
}

int TradeSessionImp::keepAlive() {
  // One reading decides between the two halves: a session that hasn't ended is watched for
  // heartbeats, an ended one for a retry. The return value is 0 on each path; failures go to the
  // log or the user.
  const TradeSessionState now = state_.load();
  if (now != TradeSessionState::Closed && now != TradeSessionState::Error) {
    if (active_.isHeartbeatDue()) {
      const int result = operate(kOpHeartbeat, nullptr, 0, 0);
      // A failed heartbeat is only logged and isn't counted as sent. It doesn't end the session
      // here; the silence check below decides that separately.
      if (result != 0) {
        KVT_LOG_ERROR("send heartbeat failed, result=%d.", result);
      } else {
        heartbeatsSent_.fetch_add(1);
      }
    }
    // Judged by what was received, since `passive_` is fed from `onTcpRecvData`: heartbeats that
    // go out without trouble don't keep a silent link alive.
    if (!passive_.isTimeout()) return 0;
    KVT_LOG_INFO(
        "tcp timeout: no heartbeat, reset timestamp: %lu, now timestamp: %lu, reset type: %d, "
        "reset data size: %lu, recv-count=%u, send-count=%u.",
        static_cast<unsigned long>(passive_.resetTime()),
        static_cast<unsigned long>(clock_->monotonicNs()),
        static_cast<int>(passive_.lastMessageType()),
        static_cast<unsigned long>(passive_.lastMessageSize()), keepAliveFramesReceived_.load(),
        heartbeatsSent_.load());
    const int result = passiveClose(kCloseReceiveTimeout);
    if (result != 0) KVT_LOG_ERROR("passive close failed, result=%d.", result);
    return 0;
  }
  if (!backoff_.isEnabled()) return 0;
  // With a maximum of 3, a count of 3 ends the retries. The given-up mark lets the user hear of it
  // once rather than on each later call.
  if (backoff_.retryCount() >= backoff_.maxRetryCount()) {
    if (!backoff_.hasGivenUp()) {
      KVT_LOG_INFO("retry to max count, stop reopen.");
      backoff_.setGaveUp();
      notifyUser([](TradeSessionSpi& spi) { spi.onSessionError(kErrRetriesExhausted); });
    }
    return 0;
  }
  if (!backoff_.isRetryDue()) return 0;
  KVT_LOG_INFO("try to reopen session: %d, interval: %d ms",
               static_cast<int>(backoff_.retryCount()),
               static_cast<int>(backoff_.currentInterval() / kNanosPerMilli));
  // The result isn't needed: a failed attempt shows in the state, which a later call reads. The
  // back-off is stepped whether the open succeeded or not.
  open();
  backoff_.backoff();
  return 0;
}

int TradeSessionImp::catchup() {
  return act(SessionAction::Catchup, {});
}

int TradeSessionImp::onRequestOk() {
  // The answer doesn't say which request it belongs to; the current state alone decides what it
  // completes. The same goes for the timeout and error answers below.
  return act(SessionAction::RequestOk, {});
}

int TradeSessionImp::onRequestTimeout() {
  return act(SessionAction::RequestTimeout, {});
}

int TradeSessionImp::onRequestError() {
  return act(SessionAction::RequestError, {});
}

int TradeSessionImp::onDataLoading() {
  return act(SessionAction::DataLoading, {});
}

int TradeSessionImp::onCatchupFinished() {
  KVT_LOG_INFO("initial data catch up ok.");
  return act(SessionAction::CatchupFinished, {});
}

int TradeSessionImp::onCatchupFailure() {
  KVT_LOG_ERROR("initial data catch up failed.");
  return act(SessionAction::CatchupFailure, {});
}

int TradeSessionImp::onTcpConnected(TcpChannel*) {
  // The channel reports this from inside its `open`, so this call of `act` runs nested within
  // `runOpen` on the same thread, before `doOpen` has returned.
  return act(SessionAction::TcpConnected, {});
}

int TradeSessionImp::onTcpDisconnected(TcpChannel*, int reason) {
  return act(SessionAction::TcpDisconnected, {.value = reason});
}

int TradeSessionImp::onTcpRecvData(TcpChannel*, const char* data, int length) {
  // Any received chunk counts as a sign of life, not just a heartbeat. Returning 0 lets the
  // receive pass go on, where a negative result would end it.
  passive_.onReceive(HeartbeatTracker::kReceivedChunk, data, static_cast<uint64_t>(length));
  return 0;
}

int TradeSessionImp::onTcpError(TcpChannel*, int code) {
  return act(SessionAction::TcpError, {.value = code});
}

int TradeSessionImp::onUdpOpened(UdpChannel*) {
  return 0;
}

int TradeSessionImp::onUdpClosed(UdpChannel*) {
  // The order path closes after the TCP link; only after a failed open does it decide.
  const TradeSessionState now = state_.load();
  if (now == TradeSessionState::Closed) {
    KVT_LOG_WARN("session state unchanged: %s.", sessionStateName(now));
  } else if (now == TradeSessionState::Error) {
    // Conditional on the state still being Error, so a session that has moved on since the reading
    // above isn't pulled back to Closed.
    advance(TradeSessionState::Error, TradeSessionState::Closed);
  }
  return 0;
}

int TradeSessionImp::onUdpError(UdpChannel*, int) {
  // Only an open can fail here; a failed close is reported by the close itself.
  advance(TradeSessionState::Openning, TradeSessionState::Error);
  return 0;
}

// Sets the state whatever it was before, unlike `advance`, and so can overwrite a change made by
// another thread. Setting the state it already has returns kErrStateUnchanged.
int TradeSessionImp::transferState(TradeSessionState state) {
  const TradeSessionState old = state_.exchange(state);
  if (old == state) {
    KVT_LOG_WARN("session state unchanged: %s.", sessionStateName(state));
    return kErrStateUnchanged;
  }
  KVT_LOG_INFO("session state changed from %s to %s.", sessionStateName(old),
               sessionStateName(state));
  return 0;
}

// Moves the state only if it is still `from`; of several threads trying to leave the same state
// just one gets true, and that one runs the callbacks. A step to the same state also succeeds,
// with a warning.
bool TradeSessionImp::advance(TradeSessionState from, TradeSessionState to) {
  TradeSessionState expected = from;
  // The strong form is needed: callers read false as "another thread moved the state", which a
  // spurious failure would fake.
  if (!state_.compare_exchange_strong(expected, to)) return false;
  if (from == to) {
    KVT_LOG_WARN("session state unchanged: %s.", sessionStateName(to));
  } else {
    KVT_LOG_INFO("session state changed from %s to %s.", sessionStateName(from),
                 sessionStateName(to));
  }
  return true;
}

// Claims the right to open or close. The ticket identifies the holder, so that a late release
// can't free somebody else's claim.
bool TradeSessionImp::takeLifecycle(uint32_t& ticket) {
  ticket = nextTicket_.fetch_add(1) + 1;
  // 0 means free and can't serve as a ticket. When the counter wraps, 4294967295 + 1 gives 0, and
  // the second draw gives 1.
  if (ticket == 0) ticket = nextTicket_.fetch_add(1) + 1;
  uint32_t free = 0;
  return lifecycle_.compare_exchange_strong(free, ticket);
}

void TradeSessionImp::releaseLifecycle(uint32_t ticket) {
  // Does nothing unless the ticket is still the current one. Say open holds 7 and its connected
  // callback releases it, then a close takes 8: the open's own release of 7 fails to match and
  // leaves 8 held.
  lifecycle_.compare_exchange_strong(ticket, 0);
}

void TradeSessionImp::onLinkUp() {
  backoff_.onConnected();
  active_.onConnected();
  passive_.onConnected();
}

void TradeSessionImp::onLinkDown() {
  backoff_.onDisconnected();
  active_.onDisconnected();
  passive_.onDisconnected();
}

// Writes the log line that fits the action and returns one code for all. A refused DataLoading is
// the quiet case: it gets the code but no line.
int TradeSessionImp::refuse(SessionAction action, TradeSessionState state,
                            const Arguments& arguments) {
  if (action == SessionAction::Operate) {
    KVT_LOG_ERROR("operation %d is unsupported on state %s.", arguments.operation,
                  sessionStateName(state));
  } else if (action != SessionAction::DataLoading) {
    KVT_LOG_ERROR("action %s is unsupported on state %s.", sessionActionName(action),
                  sessionStateName(state));
  }
  return kErrNotSupported;
}

int TradeSessionImp::runOpen(TradeSessionState from, const SessionStep& step) {
  uint32_t ticket = 0;
  // Claimed before the state moves: an open that moved the state first could leave it in the
  // opening state with a close still busy on the channels.
  if (!takeLifecycle(ticket)) return refuse(SessionAction::Open, from, {});
  if (!advance(from, *step.target)) {
    releaseLifecycle(ticket);
    // `act` takes this as a request to read the state again, so the caller never sees it.
    return kStateMoved;
  }
  // Stored before `doOpen`, because the connected callback inside it reads this value to release
  // the claim early.
  openTicket_.store(ticket);
  const int result = doOpen();
  // A failure that no callback reported must not leave the session opening for ever.
  if (result != 0 && advance(*step.target, *step.fallback)) onOpenFailed();
  // Has an effect only when the link never came up; otherwise the Connected step has already
  // released this ticket.
  releaseLifecycle(ticket);
  return result;
}

int TradeSessionImp::runClose(TradeSessionState from, const SessionStep& step, int reason) {
  uint32_t ticket = 0;
  // While another open or close holds the claim this close is refused rather than queued, so the
  // caller gets kErrNotSupported.
  if (!takeLifecycle(ticket)) return refuse(SessionAction::Close, from, {});
  if (!advance(from, *step.target)) {
    releaseLifecycle(ticket);
    return kStateMoved;
  }
  // On success the state isn't finished here: the channel's disconnect callback carries it on from
  // the target, through another `act`.
  const int result = doClose(reason);
  // Released before the user is told, so that the error callback may itself start an open or a
  // close.
  releaseLifecycle(ticket);
  if (result == 0) return 0;
  if (advance(*step.target, *step.fallback)) notifyError();
  return result;
}

// Each round reads the state, looks up its step and carries it out. A lost race, seen as a failed
// `moved` or as kStateMoved, starts a new round, in which the same action may get a different step
// or be refused.
int TradeSessionImp::act(SessionAction action, const Arguments& arguments) {
  for (;;) {
    const TradeSessionState from = state_.load();
    const SessionStep step = sessionStep(from, action);
    // Moves to the step's target; false when another action changed the state first.
    const auto moved = [&] { return !step.target || advance(from, *step.target); };
    int result = 0;
    switch (step.behaviour) {
      case SessionBehaviour::Refuse:
        return refuse(action, from, arguments);
      case SessionBehaviour::Open:
        result = runOpen(from, step);
        break;
      case SessionBehaviour::Close:
        result = runClose(from, step, arguments.value);
        break;
      case SessionBehaviour::Connected:
        // `continue` applies to the loop, not to the switch: the action is judged afresh in the
        // new state, and none of this step's effects have happened yet.
        if (!moved()) continue;
        // The open is done with the channels: a close may come from here on.
        releaseLifecycle(openTicket_.load());
        // Trackers and back-off first, so that a login sent from the callback arms the
        // heartbeat and a link lost there is retried.
        onLinkUp();
        onOpenned();
        break;
      case SessionBehaviour::ClosingDisconnected:
        if (!moved()) continue;
        onLinkDown();
        notifyClosed(arguments.value);
        break;
      case SessionBehaviour::ClosingError:
        if (!moved()) continue;
        notifyError();
        break;
      case SessionBehaviour::Login:
        // The state moves before the request goes out, since the answer may arrive on the worker
        // before `doLogin` returns and must find the login state.
        if (!moved()) continue;
        result = doLogin(*arguments.accountId, *arguments.password, arguments.value);
        // Falls back only while the login is still the session's state.
        if (result != 0 && advance(*step.target, *step.fallback)) onLoginFailed();
        break;
      case SessionBehaviour::LoginOk:
        if (!moved()) continue;
        notifyLogin();
        break;
      case SessionBehaviour::LoginFailed:
        if (!moved()) continue;
        onLoginFailed();
        break;
      case SessionBehaviour::Logout:
        if (!moved()) continue;
        result = doLogout(arguments.value);
        if (result != 0 && advance(*step.target, *step.fallback)) onLogoutFailed();
        break;
      case SessionBehaviour::LogoutOk:
        if (!moved()) continue;
        notifyLogout();
        break;
      case SessionBehaviour::LogoutFailed:
        if (!moved()) continue;
        onLogoutFailed();
        break;
      case SessionBehaviour::Catchup:
        // No move comes first: the session stays in `from` while the catch-up runs, and falls back
        // only if it is still there when the start fails.
        result = doCatchup();
        if (result != 0 && advance(from, *step.fallback)) onCatchupFailed();
        break;
      case SessionBehaviour::DataLoading:
        notifyDataLoading();
        break;
      case SessionBehaviour::CatchupOk:
        if (!moved()) continue;
        notifyDataReady();
        break;
      case SessionBehaviour::CatchupFailed:
        if (!moved()) continue;
        onCatchupFailed();
        break;
      case SessionBehaviour::Disconnected:
        if (!moved()) continue;
        onLinkDown();
        notifyTcpDisconnected(arguments.value);
        break;
      case SessionBehaviour::TcpError:
        if (!moved()) continue;
        doTcpError(arguments.value);
        break;
      case SessionBehaviour::Operate:
        if (!sessionOperationAllowed(from, arguments.operation)) {
          return refuse(SessionAction::Operate, from, arguments);
        }
        // Returned directly, so a handler's result is passed on whatever its value and an
        // operation isn't run twice. The state was checked just before but isn't held: it may
        // change while the handler runs.
        return doOperation(arguments.operation, arguments.data, arguments.length, arguments.flags);
    }
    // INT_MIN is reserved for a lost race. A login, logout or catch-up handler that returned it
    // would be run again.
    if (result != kStateMoved) return result;
  }
}

int TradeSessionImp::doOpen() {
  // The order path opens first because `tcp_.open` reports the connection before it returns, and
  // the user may act from that callback.
  int result = udp_.open();
  if (result != 0) return result;
  result = tcp_.open();
  // Undoes the first step so that a retry starts with both channels closed; the TCP error is kept
  // as the result.
  if (result != 0) udp_.close();
  return result;
}

void TradeSessionImp::onOpenned() {
  // Written before the user is notified, so that the address can be read from the configuration
  // inside the callback.
  if (config_ != nullptr) config_->set(&SessionConfig::tradeLocalIp, tcp_.localIp());
  notifyUser([](TradeSessionSpi& spi) { spi.onSessionOpen(0); });
}

int TradeSessionImp::doClose(int reason) {
  int result = tcp_.close(reason);
  // A link that ended by itself reports its own end: nothing is left to close.
  if (result == kErrNotSupported && tcp_.hasEnded()) result = 0;
  // The order path is closed even if the TCP close failed. The OR keeps 0 only when both
  // succeeded; two different error codes mix their bits, so the result tells success from failure
  // and not which code it was.
  result |= udp_.close();
  return result;
}

void TradeSessionImp::notifyClosed(int reason) {
  notifyUser([reason](TradeSessionSpi& spi) { spi.onSessionClose(0, reason); });
}

void TradeSessionImp::notifyError() {
  notifyUser([](TradeSessionSpi& spi) { spi.onSessionError(kErrSessionFailed); });
}

int TradeSessionImp::doLogin(const std::string&, const std::string&, int) {
  KVT_LOG_ERROR("login no implementation.");
  // A non-zero result makes `act` leave the login state for the step's fallback, so a session type
  // without a login doesn't get stuck waiting for an answer.
  return kErrNotSupported;
}

void TradeSessionImp::notifyLogin() {
  notifyUser([](TradeSessionSpi& spi) { spi.onSessionLogin(0); });
}

int TradeSessionImp::doLogout(int) {
  KVT_LOG_ERROR("logout no implementation.");
  return kErrNotSupported;
}

void TradeSessionImp::notifyLogout() {
  notifyUser([](TradeSessionSpi& spi) { spi.onSessionLogout(0); });
}

void TradeSessionImp::onLogoutFailed() {
  // Answers arrive on the TCP worker, which a close waits for.
  passiveCloseAsync(kCloseLogoutFailed);
}

int TradeSessionImp::doCatchup() {
  KVT_LOG_ERROR("catchup no implementation.");
  // As with the login, this makes `act` take the fallback and call `onCatchupFailed`.
  return kErrNotSupported;
}

void TradeSessionImp::notifyDataLoading() {
  notifyUser([](TradeSessionSpi& spi) { spi.onSessionDataLoading(); });
}

void TradeSessionImp::notifyDataReady() {
  notifyUser([](TradeSessionSpi& spi) { spi.onSessionDataReady(); });
}

void TradeSessionImp::notifyTcpDisconnected(int reason) {
  notifyUser([reason](TradeSessionSpi& spi) { spi.onSessionClose(0, reason); });
}

void TradeSessionImp::doTcpError(int code) {
  KVT_LOG_ERROR("trade session tcp error: %d", code);
  if (getSpi() == nullptr) {
    KVT_LOG_ERROR("session spi invalid: nullptr.");
    return;
  }
  // The link's error is folded into one number by subtraction: with code 111 the user gets
  // kErrTcpConnect - 111, and kErrTcpConnect minus that number gives 111 back.
  notifyUser([code](TradeSessionSpi& spi) { spi.onSessionError(kErrTcpConnect - code); });
}

int TradeSessionImp::doOperation(int operation, const void* data, int length, int flags) {
  // The unsigned cast keeps negative codes out of the reserved range: -1 becomes 4294967295 and
  // fails the `kOpLast` bound below instead of passing it.
  switch (static_cast<uint32_t>(operation)) {
    case kOpInvokeSync:
      return doInvokeSync(operation, data, length, flags);
    case kOpInsertOrder:
    // Warming shares the order path's handler, which must tell the two apart by `operation`:
    // `warm` passes null data and length 0.
    case kOpWarm:
      return doInsertOrder(operation, data, length, flags);
    case kOpCancelOrder:
      return doCancelOrder(operation, data, length, flags);
    case kOpOrdersAction:
      return doOrdersAction(operation, data, length, flags);
    case kOpSyncFunds:
      return doSyncFunds(operation, data, length, flags);
    case kOpChangePassword:
      return doChangePassword(operation, data, length, flags);
    case kOpGetLocalStorageData:
      return doGetLocalStorageData(operation, data, length, flags);
    case kOpUpdateMarketData:
      return doUpdateMarketData(operation, data, length, flags);
    case kOpHeartbeat:
      return doHeartbeat();
    default:
      // The codes between the named ones are reserved: they reach a handler of their own.
      if (static_cast<uint32_t>(operation) <= kOpLast) {
        return doReservedOperation(operation, data, length, flags);
      }
      KVT_LOG_ERROR("unsupported operation type: %d", operation);
      return kErrUnsupportedOperation;
  }
}

// This and the following handlers refuse without reading their arguments; a session type supports
// an operation by supplying its own handler.
int TradeSessionImp::doInvokeSync(int, const void*, int, int) {
  return kErrNotSupported;
}
int TradeSessionImp::doInsertOrder(int, const void*, int, int) {
  return kErrNotSupported;
}
int TradeSessionImp::doCancelOrder(int, const void*, int, int) {
  return kErrNotSupported;
}
int TradeSessionImp::doOrdersAction(int, const void*, int, int) {
  return kErrNotSupported;
}
int TradeSessionImp::doSyncFunds(int, const void*, int, int) {
  return kErrNotSupported;
}
int TradeSessionImp::doChangePassword(int, const void*, int, int) {
  return kErrNotSupported;
}
int TradeSessionImp::doGetLocalStorageData(int, const void*, int, int) {
  return kErrNotSupported;
}
int TradeSessionImp::doUpdateMarketData(int, const void*, int, int) {
  return kErrNotSupported;
}
int TradeSessionImp::doReservedOperation(int, const void*, int, int) {
  return kErrNotSupported;
}
int TradeSessionImp::doHeartbeat() {
  // Not 0, so `keepAlive` logs a failed heartbeat and leaves its sent count alone until a session
  // type supplies one.
  return kErrNotSupported;
}

}  // namespace kvt
