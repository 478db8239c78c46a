#include "protocol/md_tcp_receiver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "foundation/log.h"
#include "foundation/password.h"
#include "foundation/platform/ipv4.h"
#include "protocol/login_request.h"
#include "protocol/trade_storage.h"
#include "session/tcp_connect.h"
#include "wire/ftd_fields.h"
#include "wire/packet_headers.h"
#include "wire/packet_read.h"
#include "wire/storage_event.h"
#include "wire/version.h"

namespace kvt {

namespace {

constexpr uint32_t kTidLoginAnswer = kTidRspUserLogin;
constexpr uint32_t kTidMarketData = kTidRtnMarketData;
constexpr uint16_t kFieldMarketData = static_cast<uint16_t>(FieldId::MarketData);
constexpr uint16_t kFieldLogin = static_cast<uint16_t>(FieldId::ReqUserLogin);
constexpr uint16_t kSenderCapacity = 512;
/// The login field's account id keeps its terminator.
constexpr size_t kAccountIdChars = 19;
/// The version and the banner travel cut to 40 characters and a zero byte.
constexpr size_t kBannerChars = 40;
/// One slice of a connect in progress; between slices the receiver looks at its exit flag.
constexpr auto kConnectSlice = std::chrono::milliseconds(20);
constexpr auto kIdleWait = std::chrono::milliseconds(1);

template <size_t N>
void copyCut(char (&member)[N], std::string_view text, size_t limit) {
  std::memcpy(member, text.data(), std::min({text.size(), limit, N}));
}

}  // namespace

MdReceiverSettings MdReceiverSettings::from(const SessionConfig& config) {
  MdReceiverSettings settings;
  settings.accountId = config.accountId;
  settings.password = config.accountPassword;
  settings.orderGroupId = config.orderGroupId;
  settings.serverIp = config.mdServerIp;
  settings.serverPort = config.mdServerPort;
  settings.heartbeatIntervalMs = config.heartbeatInterval;
  settings.receiveTimeoutMs = config.heartbeatTimeout;
  return settings;
}

KvtMdTcpReceiver::KvtMdTcpReceiver(SessionStorage& storage, const Clock& clock,
                                   MdReceiverTiming timing)
    : storage_(storage), clock_(clock), timing_(timing) {
  sender_.init(kSenderCapacity);
}

KvtMdTcpReceiver::~KvtMdTcpReceiver() {
  release();
}

int KvtMdTcpReceiver::runReceiver() {
  if (!thread_.joinable() && !exiting()) thread_ = std::thread([this] { run(); });
  return 0;
}

void KvtMdTcpReceiver::release() {
  {
    // Under the pause mutex, so that a pause cannot miss the wake-up.
    const std::lock_guard lock(pauseMutex_);
    exit_.store(true);
  }
  pauseWake_.notify_all();
  status_.store(MdStatus::Released);
  if (thread_.joinable()) thread_.join();
  // The last event may have set a status of its own on the way out.
  status_.store(MdStatus::Released);
  closeSocket();
}

int KvtMdTcpReceiver::fail(const char* what) {
  KVT_LOG_INFO("%s md receiver failed, event queue maybe full.", what);
  return -1;
}

bool KvtMdTcpReceiver::push(MdEvent event, bool fromSession) {
  const std::lock_guard lock(pushMutex_);
  if (freeSlots_ == 1) {
    const size_t read = readIndex_.load(std::memory_order_acquire);
    freeSlots_ = (read + kRingSlots - 1 - writeIndex_) % kRingSlots + 1;
    if (freeSlots_ == 1) return false;
  }
  Slot& slot = ring_[writeIndex_];
  slot.event = event;
  slot.fromSession = fromSession;
  slot.valid.store(true, std::memory_order_release);
  writeIndex_ = (writeIndex_ + 1) % kRingSlots;
  --freeSlots_;
  return true;
}

bool KvtMdTcpReceiver::pause(std::chrono::milliseconds interval) {
  std::unique_lock lock(pauseMutex_);
  pauseWake_.wait_for(lock, interval, [this] { return exiting(); });
  return !exiting();
}

void KvtMdTcpReceiver::run() {
  KVT_LOG_INFO("thread %s start.", name_.c_str());
  MdStatus idle = MdStatus::Idle;
  status_.compare_exchange_strong(idle, MdStatus::Running);
  while (!exiting() && status_.load() != MdStatus::Released) {
    bool busy = receivePass();
    busy = runOneEvent() || busy;
    heartbeatCheck();
    if (busy) continue;
    if (socket_.valid() && connected_.load()) {
      socket_.wait(platform::Readiness::Readable, kIdleWait);
    } else {
      pause(kIdleWait);
    }
  }
  closeSocket();
  KVT_LOG_INFO("thread %s stop.", name_.c_str());
}

bool KvtMdTcpReceiver::runOneEvent() {
  const size_t read = readIndex_.load(std::memory_order_relaxed);
  Slot& slot = ring_[read];
  if (!slot.valid.load(std::memory_order_acquire)) return false;
  const MdEvent event = slot.event;
  const bool fromSession = slot.fromSession;
  slot.valid.store(false, std::memory_order_relaxed);
  readIndex_.store((read + 1) % kRingSlots, std::memory_order_release);
  switch (event) {
    case MdEvent::Start:
      onStart(fromSession);
      return true;
    case MdEvent::Connect:
      onConnect();
      return true;
    case MdEvent::Login:
      onLogin();
      return true;
    case MdEvent::LoginSucceeded:
    case MdEvent::LoginFailed:
      if (status_.load() != MdStatus::Connecting) {
        KVT_LOG_ERROR("md receiver status error: %d", static_cast<int>(status_.load()));
      } else if (event == MdEvent::LoginSucceeded) {
        retryCount_.store(0);
        status_.store(MdStatus::LoggedIn);
      } else {
        ++retryCount_;
        push(MdEvent::Login, false);
      }
      return true;
    case MdEvent::Stop:
      onStop();
      return true;
    case MdEvent::Heartbeat:
      sendBytes(kKeepAliveFrame, sizeof(kKeepAliveFrame));
      return true;
  }
  KVT_LOG_WARN("Receive unknown md event: %d", static_cast<int>(event));
  return false;
}

void KvtMdTcpReceiver::onStart(bool fromSession) {
  const MdStatus status = status_.load();
  if (status == MdStatus::LoggedIn || status == MdStatus::Connecting) {
    KVT_LOG_INFO("Md receiver start repeat.");
    return;
  }
  // Only the session's own start forgets earlier failures: a front that accepts and then
  // closes at once is retried with the pause, and given up on like any other.
  if (fromSession) retryCount_.store(0);
  status_.store(MdStatus::Connecting);
  push(MdEvent::Connect, false);
}

bool KvtMdTcpReceiver::retryLimitReached() {
  if (retryCount_.load() < kRetryLimit) return false;
  KVT_LOG_INFO("md receiver connect retry to max count: retry=%d, max=%d.",
               static_cast<int>(retryCount_.load()), static_cast<int>(kRetryLimit));
  stopReceiver();
  return true;
}

void KvtMdTcpReceiver::onConnect() {
  if (status_.load() != MdStatus::Connecting) {
    KVT_LOG_ERROR("md receiver status error: %d", static_cast<int>(status_.load()));
    return;
  }
  if (retryLimitReached()) return;
  if (retryCount_.load() > 0 && !pause(timing_.retryPause)) return;

  // Every attempt has a socket of its own.
  closeSocket();
  TcpConnectPlan plan;
  plan.link = TcpConnectPlan::Link::MarketData;
  plan.ip = settings_.serverIp;
  plan.port = settings_.serverPort;
  plan.limit = timing_.connectLimit;
  plan.slice = kConnectSlice;
  plan.abandoned = [this] { return exiting(); };
  const std::string prefix = "[" + name_ + "] ";
  plan.prefix = prefix.c_str();
  const TcpConnectOutcome connected = connectTcp(socket_, plan);
  const int descriptor = socket_.descriptor();
  const char* server = settings_.serverIp.c_str();
  const unsigned port = settings_.serverPort;
  switch (connected.step) {
    case TcpConnectStep::Done:
      break;
    case TcpConnectStep::Abandoned:
      return;
    case TcpConnectStep::Socket:
      KVT_LOG_ERROR("[%s] create tcp socket failed.", name_.c_str());
      ++retryCount_;
      push(MdEvent::Connect, false);
      return;
    case TcpConnectStep::Address:
    case TcpConnectStep::Connect:
      if (stillConnecting(connected.error)) {
        KVT_LOG_INFO("[%s] sockfd=%d tcp channel connect server[%s:%u], try again.", name_.c_str(),
                     descriptor, server, port);
      } else {
        KVT_LOG_ERROR(
            "[%s] sockfd=%d tcp channel connect server[%s:%u] failed, errno: %d, "
            "errmsg: %s.",
            name_.c_str(), descriptor, server, port, connected.error,
            std::strerror(connected.error));
      }
      [[fallthrough]];
    case TcpConnectStep::NoDelay:
    case TcpConnectStep::NonBlocking:
      closeSocket();
      ++retryCount_;
      push(MdEvent::Connect, false);
      return;
  }

  // A new connection starts with no partial frame and no open stream.
  frames_.clear();
  errorFlag_.store(false);
  connected_.store(true);
  lastReceiveNs_ = lastSendNs_ = clock_.monotonicNs();
  if (connected.local) {
    localIp_ = platform::ipv4ToText(connected.local->address);
    localPort_ = connected.local->port;
  }
  push(MdEvent::Login, false);
}

void KvtMdTcpReceiver::onLogin() {
  if (status_.load() != MdStatus::Connecting) {
    KVT_LOG_ERROR("md receiver status error: %d", static_cast<int>(status_.load()));
    return;
  }
  if (retryLimitReached()) return;
  if (retryCount_.load() > 0 && !pause(timing_.retryPause)) return;

  FtdReqUserLogin login{};
  copyCut(login.accountID, settings_.accountId, kAccountIdChars);
  copyCut(login.passwordDigest, md5Hex(settings_.password), sizeof(login.passwordDigest));
  copyCut(login.libraryVersion, kVersionBanner, kBannerChars);
  copyCut(login.banner, kLoginBanner, kBannerChars);
  std::memcpy(login.constantBytes, FtdReqUserLogin::kConstantBytes, sizeof(login.constantBytes));
  login.orderGroupID = static_cast<uint8_t>(settings_.orderGroupId & 0xFF);

  sender_.beginPacket(kSeriesDialog, kTidReqUserLogin, messageCount_ + 1, requestCount_ + 1,
                      kChainLast);
  sender_.addField({kFieldLogin, sizeof(login), reinterpret_cast<const uint8_t*>(&login)});
  const FtdOutput* frame = sender_.finishPacket();
  ++messageCount_;
  ++requestCount_;
  const char* account = settings_.accountId.c_str();
  const int64_t sent = frame == nullptr ? -1 : sendBytes(frame->data, frame->length);
  if (frame != nullptr && sent == frame->length) {
    KVT_LOG_INFO("send login request success, data size: %ld, account: %s", static_cast<long>(sent),
                 account);
    return;
  }
  if (sent < 0) {
    KVT_LOG_ERROR("send login request failed, account: %s.", account);
  } else {
    KVT_LOG_ERROR("send login request partial data, data size: %ld, account: %s",
                  static_cast<long>(sent), account);
  }
  ++retryCount_;
  push(MdEvent::Login, false);
}

void KvtMdTcpReceiver::onStop() {
  const MdStatus status = status_.load();
  if (status == MdStatus::Idle || status == MdStatus::Stopping || status == MdStatus::Stopped) {
    KVT_LOG_INFO("Md receiver stop repeat.");
    return;
  }
  status_.store(MdStatus::Stopping);
  connected_.store(false);
  closeSocket();
  status_.store(MdStatus::Stopped);
}

void KvtMdTcpReceiver::closeSocket() {
  const std::lock_guard lock(sendMutex_);
  connected_.store(false);
  socket_.close();
}

void KvtMdTcpReceiver::restart() {
  if (errorFlag_.exchange(true)) return;  // this connection is being restarted already
  // A connection lost before its login counts as one failed try.
  if (status_.load() == MdStatus::Connecting) ++retryCount_;
  if (stopReceiver() == 0) push(MdEvent::Start, false);
}

bool KvtMdTcpReceiver::receivePass() {
  bool busy = false;
  uint8_t chunk[kReadChunk];
  while (socket_.valid() && connected_.load() && !errorFlag_.load() && !exiting()) {
    const platform::SysResult got = socket_.receive(chunk, sizeof(chunk));
    if (!got.ok()) {
      if (platform::wouldBlock(got.error)) break;
      KVT_LOG_ERROR("[%s] md data receive error: %ld.", name_.c_str(),
                    static_cast<long>(got.error));
      restart();
      break;
    }
    if (got.value == 0) {  // the front closed the connection
      restart();
      break;
    }
    busy = true;
    if (frames_.receive(chunk, static_cast<uint64_t>(got.value)) < 0) {
      KVT_LOG_ERROR("md data error.");
      restart();
      break;
    }
  }
  return busy;
}

void KvtMdTcpReceiver::heartbeatCheck() {
  if (!socket_.valid() || !connected_.load() || errorFlag_.load()) return;
  const uint64_t now = clock_.monotonicNs();
  const uint64_t timeoutNs = static_cast<uint64_t>(settings_.receiveTimeoutMs) * kNanosPerMilli;
  if (timeoutNs > 0 && lastReceiveNs_ != 0 && lastReceiveNs_ + timeoutNs < now) {
    KVT_LOG_ERROR("[%s] md data recv heartbeat timeout, last timestamp=%lld, now=%lld.",
                  name_.c_str(), static_cast<long long>(lastReceiveNs_),
                  static_cast<long long>(now));
    restart();
    return;
  }
  const uint64_t intervalNs = uint64_t{settings_.heartbeatIntervalMs} * kNanosPerMilli;
  if (intervalNs > 0 && lastSendNs_ != 0 && lastSendNs_ + intervalNs < now) {
    // Stamped now, so that one keep-alive is queued per interval.
    lastSendNs_ = now;
    push(MdEvent::Heartbeat, false);
  }
}

int64_t KvtMdTcpReceiver::sendBytes(const uint8_t* data, size_t length) {
  std::unique_lock lock(sendMutex_);
  if (!socket_.valid()) return kErrTcpNoSocket;
  size_t sent = 0;
  while (sent < length) {
    const platform::SysResult result = socket_.send(data + sent, length - sent);
    if (result.ok()) {
      sent += static_cast<size_t>(result.value);
      continue;
    }
    if (platform::wouldBlock(result.error)) {
      if (exiting()) return -1;  // released while the front reads slowly: nothing is broken
      socket_.wait(platform::Readiness::Writable, kIdleWait);
      continue;
    }
    KVT_LOG_ERROR("[%s] sockfd=%d tcp socket send error, maybe closed by peer, errno: %d",
                  name_.c_str(), socket_.descriptor(), result.error);
    lock.unlock();
    restart();
    return -1;
  }
  lastSendNs_ = clock_.monotonicNs();
  return static_cast<int64_t>(length);
}

void KvtMdTcpReceiver::onKeepAlive() {
  lastReceiveNs_ = clock_.monotonicNs();
}

void KvtMdTcpReceiver::onPacket(const FtdPacket& packet) {
  lastReceiveNs_ = clock_.monotonicNs();
  const uint32_t tid = packet.getFtdcHeader()->tid;
  if (tid == kTidMarketData) {
    const FtdField* field = packet.findField(kFieldMarketData);
    if (field == nullptr) {
      storage_.storeAsync(storage_event::kMarketData, nullptr, 0, 0, 0);
      return;
    }
    // A short record reads zero-padded: the storage always gets the whole 256 bytes.
    const auto record = readField<FtdMarketData>(*field);
    storage_.storeAsync(storage_event::kMarketData, reinterpret_cast<const uint8_t*>(&record),
                        sizeof(record), 0, 0);
  } else if (tid == kTidLoginAnswer) {
    onLoginAnswer(packet);
  } else {
    KVT_LOG_INFO("unknown md data tid: 0x%x", tid);
  }
}

void KvtMdTcpReceiver::onLoginAnswer(const FtdPacket& packet) {
  const auto info = readField<FtdRspInfo>(packet);
  if (!info) {
    KVT_LOG_ERROR("[%s] login response field missing.", name_.c_str());
    push(MdEvent::LoginFailed, false);
    return;
  }
  const int32_t errorId = info->ErrorID;
  if (errorId == 0) {
    push(MdEvent::LoginSucceeded, false);
    return;
  }
  KVT_LOG_INFO("[%s] recv login response error: %d.", name_.c_str(), errorId);
  push(MdEvent::LoginFailed, false);
}

void KvtMdTcpReceiver::onStreamError(int32_t code) {
  (void)code;
  KVT_LOG_ERROR("[%s] md zip data handle failed.", name_.c_str());
  restart();
}

std::unique_ptr<MarketDataLink> makeMdTcpReceiver(const SessionConfig& config,
                                                  TradeStorage& storage) {
  return makeMdTcpReceiver(config, storage, MdReceiverTiming{});
}

std::unique_ptr<MarketDataLink> makeMdTcpReceiver(const SessionConfig& config,
                                                  TradeStorage& storage, MdReceiverTiming timing) {
  auto receiver = std::make_unique<KvtMdTcpReceiver>(storage.facts(), Clock::system(), timing);
  receiver->configure(MdReceiverSettings::from(config));
  receiver->runReceiver();
  return receiver;
}

}  // namespace kvt
