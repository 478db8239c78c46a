#include "session/udp_trade_channel.h"

#include <algorithm>
#include <limits>

#include "foundation/log.h"

namespace kvt {

namespace {

constexpr uint64_t kMicrosPerMilli = 1000;

}  // namespace

UdpTradeChannel::~UdpTradeChannel() {
  stopWarmRunner();
}

int UdpTradeChannel::configure(const SessionConfig& config) {
  setRemoteAddress(config.tradeServerIp, config.tradeServerPort);
  setLocalAddress(config.tradeLocalIp, config.tradeLocalPort);
  setAcceleratedCard(config.velnixEnabled, config.velnixName, config.velnixType);
  setWarmCoreId(config.tradeWorkerCoreId);
  // Any interval beyond the longest pause means the longest pause: saturate, never wrap.
  const uint64_t micros = uint64_t{config.warmInterval} * kMicrosPerMilli;
  setWarmInterval(
      static_cast<uint32_t>(std::min<uint64_t>(micros, std::numeric_limits<uint32_t>::max())));
  if (config.warmEnabled) enableWarmTradeRunner();
  return loadTransporter();
}

void UdpTradeChannel::setRunnerName(const std::string& prefix) {
  warmRunner_.setName(prefix + remoteIpText() + "-" + std::to_string(remotePort()));
}

void UdpTradeChannel::setWarmCallback(WarmCallback callback, void* user) {
  if (onWarmThread()) {
    // The runner holds the lock for this very call.
    warmCallback_ = callback;
    warmUser_ = user;
    return;
  }
  const std::lock_guard lock(warmLock_);
  warmCallback_ = callback;
  warmUser_ = user;
}

int UdpTradeChannel::open() {
  if (isOpened()) {
    KVT_LOG_INFO("udp channel repeat open.");
    return 0;
  }
  const int opened = UdpChannel::open();
  if (opened != 0) return opened;
  if (warmEnabled_) {
    {
      const std::lock_guard lock(warmLock_);
      warmStop_ = false;
    }
    warmRunner_.run([this](ThreadRunner* runner, void*) { runWarm(runner); }, this);
    // Lets the runner start and bind its core before the first order.
    std::this_thread::sleep_for(kWarmStartGrace);
  }
  return 0;
}

int UdpTradeChannel::close() {
  if (warmEnabled_) stopWarmRunner();
  return UdpChannel::close();
}

std::chrono::microseconds UdpTradeChannel::warmPause(uint32_t micros) {
  return std::clamp(std::chrono::microseconds{micros}, kShortestWarmPause, kLongestWarmPause);
}

void UdpTradeChannel::stopWarmRunner() {
  if (onWarmThread()) {
    // A close from the callback: the loop ends when the callback returns; the thread is
    // joined by the next open or the destructor.
    warmStop_ = true;
    return;
  }
  // The loop ends by itself only once it sees the stop, so a runner seen running here is
  // joined even when its loop has returned by the time of the join.
  const bool started = warmRunner_.isRunning();
  {
    const std::lock_guard lock(warmLock_);
    warmStop_ = true;
  }
  warmWake_.notify_all();
  if (started) warmRunner_.exit();
}

void UdpTradeChannel::runWarm(ThreadRunner* runner) {
  warmThread_.store(std::this_thread::get_id());
  const std::chrono::microseconds pause = warmPause(warmIntervalUs_.load());
  std::unique_lock lock(warmLock_);
  while (!warmStop_ && !runner->isExitRequested()) {
    if (warmCallback_ != nullptr) warmCallback_(this, warmUser_);
    warmWake_.wait_for(lock, pause, [this] { return warmStop_; });
  }
  warmThread_.store(std::thread::id{});
}

}  // namespace kvt
