#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "foundation/thread_runner.h"
#include "session/session_config.h"
#include "session/udp_channel.h"

namespace kvt {

/// The session's order channel: a UDP channel with a warm-up runner, a thread that calls the
/// warm callback at a steady pace while the channel is open, so that the order path stays hot
/// between orders.
///
/// Threads: `configure`, the setters, `open` and `close` run on the session's control thread,
/// one at a time, like those of `UdpChannel`. `setWarmCallback` runs on any thread, the warm
/// callback itself on the warm runner; orders go through the transporters on the callers'
/// threads. The warm callback must not close the channel's owner.
class UdpTradeChannel : public UdpChannel {
 public:
  /// Called on the warm runner with the channel and the user pointer given with it.
  using WarmCallback = void (*)(UdpTradeChannel* channel, void* user);

  /// The shortest and longest pause between two warm-ups, whatever the configuration says.
  static constexpr std::chrono::microseconds kShortestWarmPause{10'000};
  static constexpr std::chrono::microseconds kLongestWarmPause{50'000};

  UdpTradeChannel() = default;
  /// Stops the warm runner, then closes as `UdpChannel` does.
  ~UdpTradeChannel() override;

  /// Takes the trade server, the local bind, the card settings, the warm interval, the warm
  /// runner's core and `WARM_ENABLED` from the configuration and installs the default
  /// transporter; the result of that installation. Call it on a closed channel.
  int configure(const SessionConfig& config);
  /// The warm runner's name: the prefix, the remote address, "-" and the remote port. Call it
  /// after the remote address is set.
  void setRunnerName(const std::string& prefix);
  const std::string& runnerName() const { return warmRunner_.getName(); }
  /// Microseconds; read when the runner starts.
  void setWarmInterval(uint32_t micros) { warmIntervalUs_.store(micros); }
  uint32_t warmInterval() const { return warmIntervalUs_.load(); }
  /// The core the warm runner binds to, -1 for none; takes effect at the next open.
  void setWarmCoreId(int core) { warmRunner_.setCoreId(core); }
  int warmCoreId() const { return warmRunner_.getCoreId(); }
  /// From now on every open starts the warm runner and every close stops it.
  void enableWarmTradeRunner() { warmEnabled_ = true; }
  bool isWarmTradeRunnerEnabled() const { return warmEnabled_; }
  bool isWarmRunning() const { return warmRunner_.isRunning(); }

  /// Installs (or, with null, removes) the warm callback. Once it returns, a call of the
  /// callback it replaced has ended and no other will begin; from inside the callback it
  /// takes effect at once.
  void setWarmCallback(WarmCallback callback, void* user);

  using UdpChannel::open;
  /// Opens the channel, then starts the warm runner when it is enabled.
  int open() override;
  /// Stops the warm runner, then closes the channel.
  int close() override;

  /// The pause after a warm-up for an interval of `micros`: 10 to 50 ms.
  static std::chrono::microseconds warmPause(uint32_t micros);

 private:
  static constexpr std::chrono::milliseconds kWarmStartGrace{10};

  void runWarm(ThreadRunner* runner);
  bool onWarmThread() const { return warmThread_.load() == std::this_thread::get_id(); }
  void stopWarmRunner();

  ThreadRunner warmRunner_;
  bool warmEnabled_ = false;
  std::atomic<uint32_t> warmIntervalUs_{0};
  std::atomic<std::thread::id> warmThread_{};

  // The runner holds the lock while it calls the callback and gives it up while it pauses,
  // so that a replacement waits for a call in flight and a stop ends the pause at once.
  std::mutex warmLock_;
  std::condition_variable warmWake_;
  WarmCallback warmCallback_ = nullptr;
  void* warmUser_ = nullptr;
  bool warmStop_ = false;
};

}  // namespace kvt
