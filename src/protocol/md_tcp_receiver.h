// The market-data receiver: a second TCP connection, to the market-data front, on a thread of
// its own. It logs in with the account's credentials and hands every market-data record to the
// storage; it repairs its connection by itself and gives up after ten failed tries in a row.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "foundation/clock.h"
#include "foundation/platform/socket.h"
#include "foundation/result_codes.h"
#include "protocol/kvt_trade_session_imp.h"
#include "session/session_config.h"
#include "session/session_storage.h"
#include "wire/frame_stream.h"
#include "wire/packet_codec.h"

namespace kvt {

enum class MdStatus : uint32_t {
  Idle = 0,        // constructed
  Running = 1,     // thread running
  Connecting = 2,  // socket made, connecting or logging in
  LoggedIn = 5,
  Stopping = 6,
  Stopped = 7,
  Released = 8,  // the thread ends
};

enum class MdEvent : uint32_t {
  Start = 1,
  Connect = 2,
  Login = 3,
  LoginSucceeded = 4,
  LoginFailed = 5,
  Stop = 6,
  Heartbeat = 7,
};

/// What the receiver needs of the configuration.
struct MdReceiverSettings {
  std::string accountId;
  std::string password;
  uint32_t orderGroupId = 0;
  std::string serverIp;
  uint16_t serverPort = 0;
  uint32_t heartbeatIntervalMs = 0;
  int64_t receiveTimeoutMs = 0;

  static MdReceiverSettings from(const SessionConfig& config);
};

/// The waits of the receiver; tests shorten them.
struct MdReceiverTiming {
  /// Before each retry of a connect or a login.
  std::chrono::milliseconds retryPause{1000};
  /// How long one connect may stay in progress before it counts as timed out.
  std::chrono::milliseconds connectLimit{10000};
};

/// Threads: the receiver's own thread runs every event, receive and heartbeat; any other thread
/// may queue a start or a stop and destroy the receiver.
class KvtMdTcpReceiver final : public MarketDataLink, private FrameSink {
 public:
  static constexpr uint32_t kRetryLimit = 10;
  static constexpr size_t kRingSlots = 16;
  static constexpr uint16_t kReadChunk = 4096;

  explicit KvtMdTcpReceiver(SessionStorage& storage, const Clock& clock = Clock::system(),
                            MdReceiverTiming timing = {});
  ~KvtMdTcpReceiver() override;
  KvtMdTcpReceiver(const KvtMdTcpReceiver&) = delete;
  KvtMdTcpReceiver& operator=(const KvtMdTcpReceiver&) = delete;

  /// Before `runReceiver`.
  void configure(const MdReceiverSettings& settings) { settings_ = settings; }

  /// Starts the thread: 0.
  int runReceiver();
  /// Queues a start: 0, or -1 when the event ring is full.
  int startReceiver() { return push(MdEvent::Start, true) ? 0 : fail("start"); }
  /// Queues a stop: 0, or -1 when the event ring is full.
  int stopReceiver() { return push(MdEvent::Stop, true) ? 0 : fail("stop"); }
  /// Ends the thread, whatever it is waiting for, and joins it; the connection closes with it.
  void release();

  MdStatus status() const { return status_.load(); }
  uint32_t retryCount() const { return retryCount_.load(); }

  // The trade session's view.
  void start() override { startReceiver(); }
  void stop() override { stopReceiver(); }

 private:
  struct alignas(64) Slot {
    std::atomic<bool> valid{false};
    MdEvent event = MdEvent::Start;
    bool fromSession = false;  // a start of the session's own resets the retry count
  };

  static int fail(const char* what);
  bool push(MdEvent event, bool fromSession);
  void run();
  bool receivePass();
  bool runOneEvent();
  void heartbeatCheck();
  void restart();
  /// Waits, ending early on release; false when released.
  bool pause(std::chrono::milliseconds interval);
  bool exiting() const { return exit_.load(); }
  bool retryLimitReached();

  void onStart(bool fromSession);
  void onConnect();
  void onLogin();
  void onStop();
  int64_t sendBytes(const uint8_t* data, size_t length);
  void closeSocket();

  // FrameSink.
  void onKeepAlive() override;
  void onPacket(const FtdPacket& packet) override;
  void onStreamError(int32_t code) override;
  void onLoginAnswer(const FtdPacket& packet);

  const std::string name_ = "md-tcp-receiver";
  SessionStorage& storage_;
  const Clock& clock_;
  const MdReceiverTiming timing_;
  MdReceiverSettings settings_;

  std::thread thread_;
  std::atomic<MdStatus> status_{MdStatus::Idle};
  std::atomic<bool> exit_{false};
  std::mutex pauseMutex_;
  std::condition_variable pauseWake_;

  platform::Socket socket_;  // the receiver thread's only
  std::atomic<bool> errorFlag_{false};
  std::atomic<bool> connected_{false};
  std::string localIp_;
  uint16_t localPort_ = 0;
  uint64_t lastSendNs_ = 0;
  uint64_t lastReceiveNs_ = 0;
  std::atomic<uint32_t> retryCount_{0};

  // Several threads queue events, one takes them.
  std::mutex pushMutex_;
  size_t writeIndex_ = 0;
  size_t freeSlots_ = kRingSlots;
  alignas(64) std::atomic<size_t> readIndex_{0};
  std::array<Slot, kRingSlots> ring_;

  FrameStream frames_{*this};
  FtdPacket sender_;
  std::mutex sendMutex_;
  uint32_t messageCount_ = 0;
  uint32_t requestCount_ = 0;
};

/// The factory the trade session uses: a running receiver set up from the configuration.
std::unique_ptr<MarketDataLink> makeMdTcpReceiver(const SessionConfig& config,
                                                  TradeStorage& storage);
/// The same with waits of the caller's choosing.
std::unique_ptr<MarketDataLink> makeMdTcpReceiver(const SessionConfig& config,
                                                  TradeStorage& storage, MdReceiverTiming timing);

}  // namespace kvt
