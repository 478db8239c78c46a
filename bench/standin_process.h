#pragma once

// The stand-in trading system as a process of its own, and a trader logged in to it through
// the public API, as a program would be.

#include <kvt/kvt_api.h>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kvt::bench {

/// Starts a program with `words` (the program's path first) that ends when the calling thread
/// does, even if it dies: its input is `input` and its output `output` (when not negative; the
/// output is dropped otherwise), its errors go to the file `errors`, and all its threads run on
/// `core` when it is not negative. The child's process id, or -1.
pid_t startChild(const std::vector<std::string>& words, int input, const std::string& errors,
                 int output = -1, int core = -1);
/// Asks a child to end and waits for it.
void endChild(pid_t child);

/// Runs the stand-in program until destroyed; its configuration file names its ports.
class StandInProcess {
 public:
  /// `extra`: the program's options after its configuration path (--instruments, --stamps);
  /// the stand-in runs on `core` when it is not negative.
  explicit StandInProcess(const std::string& name, std::vector<std::string> extra = {},
                          int core = -1);
  ~StandInProcess();
  StandInProcess(const StandInProcess&) = delete;
  StandInProcess& operator=(const StandInProcess&) = delete;

  bool running() const { return pid_ > 0; }
  const std::string& configPath() const { return config_; }
  uint16_t udpPort() const { return udpPort_; }
  /// Asks a stand-in started with --ticks-on-input for one tick; false when it cannot be asked.
  bool pushTick();

 private:
  pid_t pid_ = -1;
  int ticks_ = -1;  // the write end of the stand-in's input
  std::string config_;
  uint16_t udpPort_ = 0;
};

/// A directory of its own under the system's temporary one, for the configurations and stamps.
const std::string& workDirectory();

/// Callbacks that record what the benchmarks wait for. Every callback's time is taken first.
class Recorder : public KVTSpi {
 public:
  static constexpr int kMaxOrders = 1 << 20;

  Recorder();
  void onLogin(int errorCode, int exchangeCount) override;
  void onReadyToTrade(const KVTAccount* account) override;
  void onOrder(int errorCode, const KVTOrder* order) override;
  void onCancelOrder(int errorCode, const KVTOrder* order) override;
  void onTrade(const KVTTrade* trade) override;
  void onQuote(int errorCode, const KVTQuote* quote) override;
  void onBookUpdate(const KVTMarketData* marketData) override;

  /// Spins until `done` holds or the patience runs out; false then. With a `rest`, sleeps that
  /// long between looks instead, leaving the processor to the library's threads.
  template <class Condition>
  static bool await(Condition done, std::chrono::seconds patience = std::chrono::seconds(60),
                    std::chrono::milliseconds rest = std::chrono::milliseconds(0)) {
    const auto limit = std::chrono::steady_clock::now() + patience;
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      if (rest.count() > 0) std::this_thread::sleep_for(rest);
    }
    return true;
  }

  std::atomic<int> loginResult{1 << 30};
  std::atomic<bool> ready{false};
  std::atomic<uint64_t> trades{0};
  std::atomic<uint64_t> quotes{0};
  /// By local order ID: the steady-clock nanoseconds of the callback that reported it queuing,
  /// and the record.
  std::unique_ptr<std::atomic<int64_t>[]> queuedAt;
  /// By local order ID: the nanoseconds from the receive that brought the report's bytes (and
  /// the answers before it) to the callback, on the thread that called it; -1 when no receive
  /// of that thread brought them.
  std::unique_ptr<std::atomic<int64_t>[]> workNanos;
  std::unique_ptr<std::atomic<const KVTOrder*>[]> queued;
  std::atomic<uint64_t> canceled{0};
  /// By a tick's traded volume: the steady-clock nanoseconds of the callback that brought it.
  std::unique_ptr<std::atomic<int64_t>[]> tickAt;
};

int64_t steadyNanos();

/// A trader logged in to a stand-in: the API object made from the stand-in's configuration
/// with `settings` set on top.
class Trader {
 public:
  Trader(const StandInProcess& standIn,
         const std::vector<std::pair<std::string, std::string>>& settings);
  Trader(const std::string& configPath,
         const std::vector<std::pair<std::string, std::string>>& settings);
  ~Trader();
  Trader(const Trader&) = delete;
  Trader& operator=(const Trader&) = delete;

  /// Starts, logs in and waits for the trading day, spinning or resting between looks as
  /// `Recorder::await`; false (and a message) when it does not come.
  bool open(std::chrono::seconds patience = std::chrono::seconds(20),
            std::chrono::milliseconds rest = std::chrono::milliseconds(0));
  bool made() const { return api_ != nullptr; }
  KVTApi& api() { return *api_; }
  Recorder& recorder() { return recorder_; }
  const KVTInstrument* instrument(const char* id) { return api_->getInstrumentByID(id); }
  int32_t nextLocalID() { return nextLocalID_++; }
  void startLocalIDsAt(int32_t id) { nextLocalID_ = id; }

 private:
  Recorder recorder_;
  KVTApi* api_ = nullptr;
  int32_t nextLocalID_ = 1;
};

}  // namespace kvt::bench
