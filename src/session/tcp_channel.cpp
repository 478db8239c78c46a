#include "session/tcp_channel.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>

#include "foundation/log.h"
#include "foundation/platform/ipv4.h"
#include "foundation/task_service.h"
#include "session/session_result.h"
#include "session/tcp_connect.h"

namespace kvt {

namespace {

using platform::Readiness;
using platform::ReceiveMode;
using platform::SysResult;

constexpr size_t kFrameHeaderBytes = 6;
constexpr uint32_t kFrameLengthOffset = 2;
constexpr int kErrNonBlocking = -1;
constexpr int kErrReceive = -1;  // a receive failed otherwise than by the peer closing

const char* const kStateNames[] = {"TCP_INIT",    "TCP_OPENNING", "TCP_OPENNED",
                                   "TCP_CLOSING", "TCP_CLOSED",   "TCP_ERROR"};
static_assert(std::size(kStateNames) == static_cast<size_t>(TcpChannelState::Error) + 1);

/// The channel's own codes fill -12999 to -12000: each base takes an errno off -12000.
constexpr int64_t kChannelCodesTop = -12000;
constexpr uint64_t kChannelCodesSpan = 999;

bool isChannelCode(int64_t result) {
  // Taken unsigned, a code above the band wraps far beyond the span.
  return static_cast<uint64_t>(kChannelCodesTop - result) <= kChannelCodesSpan;
}

void pause(uint32_t micros) {
  std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

uint64_t monotonicNanos() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace

const char* tcpStateName(uint32_t id) {
  return id < std::size(kStateNames) ? kStateNames[id] : "TCP_UNKNOWN";
}

uint64_t TcpChannel::pack(Phase phase) {
  return (static_cast<uint64_t>(phase.generation) << 8) | static_cast<uint8_t>(phase.state);
}

TcpChannel::Phase TcpChannel::unpack(uint64_t word) {
  return {static_cast<uint32_t>(word >> 8), static_cast<TcpChannelState>(word & 0xFF)};
}

TcpChannel::TcpChannel()
    : phase_(pack({0, TcpChannelState::Init})),
      buffer_(std::make_unique<char[]>(kReceiveBufferSize)) {
  worker_.setExitWake(&ring_.wakeEvent());
}

TcpChannel::~TcpChannel() {
  stop();
}

TcpChannelState TcpChannel::state() const {
  return unpack(phase_.load()).state;
}

bool TcpChannel::hasEnded() const {
  const TcpChannelState now = state();
  return now == TcpChannelState::Closing || now == TcpChannelState::Closed ||
         now == TcpChannelState::Error;
}

bool TcpChannel::isOnWorkerThread() const {
  return workerThread_.load() == std::this_thread::get_id();
}

std::string TcpChannel::localIp() const {
  const std::lock_guard lock(localMutex_);
  return localIp_;
}

uint16_t TcpChannel::localPort() const {
  const std::lock_guard lock(localMutex_);
  return localPort_;
}

int TcpChannel::refuse(const char* action, TcpChannelState state) {
  KVT_LOG_INFO("state(%s): %s action is NOT supported.", tcpStateName(static_cast<uint32_t>(state)),
               action);
  return kErrNotSupported;
}

int TcpChannel::open(const std::string& ip, uint16_t port) {
  setRemote(ip, port);
  return open();
}

int TcpChannel::open() {
  uint64_t seen = phase_.load();
  Phase phase = unpack(seen);
  do {
    phase = unpack(seen);
    if (phase.state != TcpChannelState::Init && phase.state != TcpChannelState::Closed &&
        phase.state != TcpChannelState::Error) {
      return refuse("open", phase.state);
    }
  } while (
      !phase_.compare_exchange_weak(seen, pack({phase.generation, TcpChannelState::Openning})));

  // The last connection's worker may still be finishing: it ends before the new one starts.
  stopWorker();
  const Outcome outcome = doOpen();
  if (outcome.result != 0) {
    phase_.store(pack({phase.generation, TcpChannelState::Error}));
    onError(outcome.error);
    return outcome.result;
  }
  phase_.store(pack({phase.generation + 1, TcpChannelState::Openned}));
  onOpenned();
  return 0;
}

int TcpChannel::close(int reason) {
  uint64_t seen = phase_.load();
  Phase phase = unpack(seen);
  do {
    phase = unpack(seen);
    if (phase.state != TcpChannelState::Openned) return refuse("close", phase.state);
  } while (!phase_.compare_exchange_weak(seen, pack({phase.generation, TcpChannelState::Closing})));
  doClose();
  phase_.store(pack({phase.generation, TcpChannelState::Closed}));
  onClosed(reason);
  return 0;
}

void TcpChannel::stop() {
  uint64_t seen = phase_.load();
  const Phase phase = unpack(seen);
  if (phase.state == TcpChannelState::Openned &&
      phase_.compare_exchange_strong(seen, pack({phase.generation, TcpChannelState::Closing}))) {
    doClose();
    phase_.store(pack({phase.generation, TcpChannelState::Closed}));
  }
  stopWorker();
}

int TcpChannel::reconnect() {
  const TcpChannelState now = state();
  if ((now == TcpChannelState::Closed || now == TcpChannelState::Error) && backoff_.isEnabled() &&
      backoff_.isRetryDue()) {
    open();
    backoff_.backoff();
  }
  return 0;
}

int TcpChannel::recvData() {
  const uint64_t seen = phase_.load();
  const Phase phase = unpack(seen);
  if (phase.state != TcpChannelState::Openned) {
    // The worker asks on every round while a close or an open is under way: say it once.
    if (!refusedReceiveLogged_) {
      refusedReceiveLogged_ = true;
      refuse("recv", phase.state);
    }
    return kErrNotSupported;
  }
  refusedReceiveLogged_ = false;
  const Outcome outcome = doRecvData();
  if (outcome.result >= 0) return outcome.result;
  // A close of this connection woke the receive: nothing failed.
  if (phase_.load() != seen) {
    noteAlreadyEnded(seen, outcome);
    return kErrNotSupported;
  }
  pause(kReceiveFailurePauseMicros);
  // 1004 for the channel's own codes (-12999 to -12000), 1005 for any other.
  const int peerReason = isChannelCode(outcome.result) ? kClosePeerClosed : kClosePeerClosedOther;
  if (!failConnection(seen, outcome, peerReason, outcome.result)) return kErrNotSupported;
  return outcome.result;
}

int TcpChannel::sendData(const char* data, int length) {
  if (length < 0 || (data == nullptr && length > 0)) return kErrInvalidArgument;
  const uint64_t seen = phase_.load();
  Outcome outcome;
  {
    const std::lock_guard lock(sendMutex_);
    if (phase_.load() != seen || unpack(seen).state != TcpChannelState::Openned) {
      return refuse("send", unpack(phase_.load()).state);
    }
    outcome = doSendData(data, length);
  }
  if (outcome.result == length) return length;
  if (phase_.load() != seen) {
    noteAlreadyEnded(seen, outcome);
    return outcome.result;
  }
  pause(kSendFailurePauseMicros);
  failConnection(seen, outcome, kCloseSendFailed, 0);
  return outcome.result;
}

bool TcpChannel::failConnection(uint64_t seen, const Outcome& outcome, int peerClosedReason,
                                int otherReason) {
  const Phase phase = unpack(seen);
  if (!phase_.compare_exchange_strong(seen, pack({phase.generation, TcpChannelState::Closing}))) {
    noteAlreadyEnded(pack(phase), outcome);
    return false;
  }
  releaseSocket();
  if (outcome.kind == FailureKind::PeerClosed) {
    phase_.store(pack({phase.generation, TcpChannelState::Closed}));
    onClosed(peerClosedReason);
  } else {
    phase_.store(pack({phase.generation, TcpChannelState::Error}));
    onClosed(otherReason);
    onError(0);
  }
  return true;
}

void TcpChannel::noteAlreadyEnded(uint64_t seen, const Outcome& outcome) const {
  const TcpChannelState next =
      outcome.kind == FailureKind::PeerClosed ? TcpChannelState::Closed : TcpChannelState::Error;
  const Phase now = unpack(phase_.load());
  if (now.generation != unpack(seen).generation || now.state != next) return;
  const char* name = tcpStateName(static_cast<uint32_t>(next));
  KVT_LOG_WARN("tcp channel state unchanged: %s == %s", name, name);
}

TcpChannel::Outcome TcpChannel::doOpen() {
  TcpConnectPlan plan;
  plan.ip = remoteIp_;
  plan.port = remotePort_;
  plan.limit = plan.slice = std::chrono::milliseconds(kConnectTimeoutMs);
  const TcpConnectOutcome connected = connectTcp(socket_, plan);
  const int error = connected.error;
  const auto failed = [&](int code) {
    socket_.close();
    return Outcome{code, FailureKind::None, error};
  };
  switch (connected.step) {
    case TcpConnectStep::Done:
      break;
    case TcpConnectStep::Socket:
      KVT_LOG_ERROR("tcp channel create socket failed.");
      return {platform::failureCode(kErrTcpSocket, error), FailureKind::None, error};
    case TcpConnectStep::NoDelay:
      return failed(platform::failureCode(kErrTcpNoDelay, error));
    case TcpConnectStep::Address:
    case TcpConnectStep::Connect:
    case TcpConnectStep::Abandoned:
      KVT_LOG_ERROR("sockfd=%d tcp channel connect server[%s:%u] failed, errno: %d.",
                    connected.step == TcpConnectStep::Address ? -1 : socket_.descriptor(),
                    remoteIp_.c_str(), remotePort_, error);
      return failed(platform::failureCode(kErrTcpConnect, error));
    case TcpConnectStep::NonBlocking:
      return failed(kErrNonBlocking);
  }
  if (connected.local) {
    const std::lock_guard lock(localMutex_);
    localIp_ = platform::ipv4ToText(connected.local->address);
    localPort_ = connected.local->port;
  }
  return {};
}

void TcpChannel::doClose() {
  // Wakes the worker's wait and any sender's poll; the descriptor stays reserved until closed.
  socket_.shutdown();
  stopWorker();
  const std::lock_guard lock(sendMutex_);
  socket_.close();
}

void TcpChannel::releaseSocket() {
  // Wakes the worker and every sender. The descriptor is closed only where no receive can be
  // under way on it: here on the worker, else by the worker as it ends.
  socket_.shutdown();
  if (!isOnWorkerThread()) return;
  const std::lock_guard lock(sendMutex_);
  socket_.close();
}

TcpChannel::Outcome TcpChannel::doSendData(const char* data, int length) {
  if (!socket_.valid()) return {kErrTcpNoSocket};
  int sent = 0;
  while (sent < length) {
    SysResult result =
        socket_.send(data + sent, static_cast<size_t>(length - sent), platform::SendMode::Now);
    if (result.ok()) {
      sent += static_cast<int>(result.value);
      continue;
    }
    if (platform::wouldBlock(result.error)) {
      const uint32_t limitMs = sendStallLimitMs_.load();
      const SysResult ready = socket_.wait(Readiness::Writable, std::chrono::milliseconds(limitMs));
      if (ready.ok() && ready.value > 0) continue;
      result.error = ready.ok() ? ETIMEDOUT : ready.error;
    }
    KVT_LOG_ERROR("sockfd=%d tcp channel is closed by peer, errno: %d", socket_.descriptor(),
                  result.error);
    return {platform::failureCode(kErrTcpSend, result.error), FailureKind::PeerClosed,
            result.error};
  }
  return {length};
}

TcpChannel::Outcome TcpChannel::doRecvData() {
  return blocking_ ? doRecvDataWait() : doRecvDataDontWait();
}

TcpChannel::Outcome TcpChannel::doRecvDataDontWait() {
  // One pass makes one receive, which takes what arrived; the worker's round (its tasks) comes
  // straight back to the next. With an idle time the pass first waits for data up to that
  // time, and a task posted meanwhile ends the wait: the worker goes back to run it. Tasks left
  // over from the last round skip the wait, not the receive, so that data never wait for a ring
  // that does not empty.
  if (worker_.isExitRequested()) return {};
  const std::chrono::microseconds idle(idleSleepMicros_.load());
  if (idle.count() > 0) {
    const auto seen = ring_.awaitPost(idle, &socket_);
    if (seen && !seen->socketReady) return {};
  }
  const SysResult result = socket_.receive(buffer_.get(), kReceiveBufferSize, ReceiveMode::Now);
  if (!result.ok()) {
    if (!platform::wouldBlock(result.error)) return {kErrReceive, FailureKind::None};
    return {};
  }
  if (result.value == 0) {
    // Our own close shuts the socket down before it stops the worker: that end is no peer's.
    if (state() == TcpChannelState::Closing) return {};
    KVT_LOG_ERROR("sockfd=%d tcp channel is closed by peer, errno: %d", socket_.descriptor(), 0);
    return {kErrTcpPeerClosed, FailureKind::PeerClosed};
  }
  const int handled =
      spi_ == nullptr ? 0
                      : spi_->onTcpRecvData(this, buffer_.get(), static_cast<int>(result.value));
  if (handled < 0) {
    KVT_LOG_ERROR("sockfd=%d handle tcp data failed, error code: %d", socket_.descriptor(),
                  handled);
    return {handled, FailureKind::None};
  }
  return {1};
}

TcpChannel::Outcome TcpChannel::receiveExactly(char* buffer, size_t length) {
  size_t received = 0;
  while (received < length) {
    if (worker_.isExitRequested()) return {0};
    const SysResult result =
        socket_.receive(buffer + received, length - received, ReceiveMode::Now);
    if (!result.ok()) {
      if (platform::wouldBlock(result.error)) {
        socket_.wait(Readiness::Readable, std::chrono::microseconds(idleSleepMicros_.load()));
        continue;
      }
      KVT_LOG_ERROR("sockfd=%d tcp channel recv error, errno=%d.", socket_.descriptor(),
                    result.error);
      return {platform::failureCode(kErrTcpReceive, result.error), FailureKind::None, result.error};
    }
    if (result.value == 0) {
      if (state() == TcpChannelState::Closing) return {0};
      KVT_LOG_ERROR("sockfd=%d tcp channel is closed by peer, errno: %d", socket_.descriptor(), 0);
      return {kErrTcpPeerClosed, FailureKind::PeerClosed};
    }
    received += static_cast<size_t>(result.value);
  }
  return {1};
}

// The framed receive hands over one whole frame at a time and runs no tasks on the worker, so
// the mirror posts its work to the task service instead. It serves a holder that sets blocking
// receive itself; the session's configuration has no key for it and always takes the chunks.
TcpChannel::Outcome TcpChannel::doRecvDataWait() {
  char* frame = buffer_.get();
  for (;;) {
    Outcome got = receiveExactly(frame, kFrameHeaderBytes);
    if (got.result <= 0) return got;
    const uint32_t contentLength = static_cast<uint8_t>(frame[kFrameLengthOffset]) |
                                   (static_cast<uint8_t>(frame[kFrameLengthOffset + 1]) << 8);
    size_t frameLength = kFrameHeaderBytes;
    if (contentLength == 1) {
      // The header claims less than it already holds: the stream is out of step.
      KVT_LOG_ERROR("sockfd=%d tcp channel recv error, errno=%d.", socket_.descriptor(), EPROTO);
      return {platform::failureCode(kErrTcpReceive, EPROTO), FailureKind::None, EPROTO};
    }
    if (contentLength != 0) {
      got = receiveExactly(frame + kFrameHeaderBytes, contentLength - 2);
      if (got.result <= 0) return got;
      frameLength = contentLength + 4;
    }
    const int handled =
        spi_ == nullptr ? 0 : spi_->onTcpRecvData(this, frame, static_cast<int>(frameLength));
    if (handled < 0) return {handled, FailureKind::None};
  }
}

void TcpChannel::onOpenned() {
  backoff_.onConnected();
  // Opened from inside a callback on the worker: the running worker serves on.
  if (!isOnWorkerThread()) {
    startThreadRunner();
    awaitWorker();
  }
  if (spi_ != nullptr) spi_->onTcpConnected(this);
}

void TcpChannel::onClosed(int reason) {
  backoff_.onDisconnected();
  if (spi_ != nullptr) spi_->onTcpDisconnected(this, reason);
}

void TcpChannel::onError(int code) {
  if (spi_ != nullptr) spi_->onTcpError(this, code);
}

void TcpChannel::awaitWorker() const {
  // What the session does once told of the connection (post storage tasks, wait for answers)
  // wants a worker that already serves: the wait ends when it does, and never lasts longer
  // than the settle delay.
  const uint64_t deadline = monotonicNanos() + uint64_t{kOpenSettleMicros} * 1'000;
  while (workerThread_.load() == std::thread::id() && monotonicNanos() < deadline) {
    std::this_thread::yield();
  }
}

void TcpChannel::startThreadRunner() {
  worker_.setName("tcp-channel-runner-remote-" + remoteIp_ + "-" + std::to_string(remotePort_));
  worker_.run(&TcpChannel::workerLoop, this);
}

void TcpChannel::stopWorker() {
  if (!isOnWorkerThread() && worker_.isRunning()) worker_.exit();
}

void TcpChannel::workerLoop(ThreadRunner* runner, void* argument) {
  static_cast<TcpChannel*>(argument)->serve(*runner);
}

void TcpChannel::serve(ThreadRunner& runner) {
  ring_.attachConsumer();
  workerThread_.store(std::this_thread::get_id());
  TaskService* service = TaskService::getInstance();
  const int flag = service->acquireFlag();
  refusedReceiveLogged_ = false;
  while (!runner.isExitRequested()) {
    if (!blocking_) runTasks();
    const int result = recvData();
    if (result == kErrNotSupported) {
      const TcpChannelState now = state();
      if (now == TcpChannelState::Closed || now == TcpChannelState::Error)
        break;  // the connection ended
      idle();
      continue;
    }
    if (result < 0) {
      KVT_LOG_ERROR("sockfd=%d, tcp channel recv failed, error code: %d", socket_.descriptor(),
                    result);
      if (state() != TcpChannelState::Openned) break;
      continue;  // reopened from inside the failure's callbacks
    }
    // A pass that did not wait yields, unless the worker spins.
    if (result == 0 && !busyLoop_.load() && idleSleepMicros_.load() == 0) pause(kYieldMicros);
    service->touchFlag(flag);
  }
  service->releaseFlag(flag);
  // A sender's failure ended the connection and left the descriptor to the worker. While a
  // close or an open is under way, that one closes it once the worker is gone.
  const TcpChannelState last = state();
  if (last == TcpChannelState::Closed || last == TcpChannelState::Error) {
    const std::lock_guard lock(sendMutex_);
    socket_.close();
  }
  ring_.detachConsumer();
  workerThread_.store(std::thread::id());
}

void TcpChannel::runTasks() {
  const uint64_t start = monotonicNanos();
  while (Task* task = ring_.take()) {
    task->doTask();
    delete task;
    if (monotonicNanos() - start >= kTaskRunBudgetNanos) return;
  }
}

void TcpChannel::idle() {
  // The wait of this round's receive may have taken the wake of an exit already.
  if (worker_.isExitRequested()) return;
  ring_.awaitPost(
      std::chrono::microseconds(std::max<uint32_t>(idleSleepMicros_.load(), kYieldMicros)));
}

}  // namespace kvt
