// Feeds the trade link of a logged-in API object with what the fuzzer makes: broken bytes, or
// frames of any message on the private, dialog or public flow. Each input is followed by a funds
// query; when it is not answered, the link is gone and a fresh trading system and API object
// are logged in for the next input.
#include <kvt/kvt_api.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/task.h"
#include "foundation/task_service.h"
#include "fuzz_input.h"
#include "support/trading_system_standin.h"
#include "wire/packet_headers.h"

namespace kvt::fuzz {
namespace {

using namespace std::chrono_literals;

class QuietSpi : public KVTSpi {
 public:
  void onReadyToTrade(const KVTAccount*) override { bump(ready_); }

  bool awaitReady() { return awaitAbove(ready_, 0, 10s); }

 private:
  void bump(uint64_t& counter) {
    {
      std::lock_guard lock(mutex_);
      ++counter;
    }
    changed_.notify_all();
  }
  bool awaitAbove(const uint64_t& counter, uint64_t seen, std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return counter > seen; });
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t ready_ = 0;
};

/// Waits until every task posted so far has run: a released session may still be on its way
/// out there.
void drainTaskService() {
  struct Marker : Task {
    std::mutex* mutex;
    std::condition_variable* done;
    bool* ran;
    int doTask() override {
      {
        std::lock_guard lock(*mutex);
        *ran = true;
      }
      done->notify_all();
      return 0;
    }
  };
  std::mutex mutex;
  std::condition_variable done;
  bool ran = false;
  auto* marker = new Marker;
  marker->mutex = &mutex;
  marker->done = &done;
  marker->ran = &ran;
  TaskService::getInstance()->postTask(marker);
  std::unique_lock lock(mutex);
  done.wait(lock, [&] { return ran; });
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "trade link: %s\n", what);
  std::abort();
}

class TradeLink {
 public:
  TradeLink() {
    TaskService::getInstance()->start();
    connect();
  }

  void feed(const FrameInput& input) {
    switch (input.kind) {
      case InputKind::kRawBytes:
        standIn_->sendBytes(input.raw);
        break;
      case InputKind::kPrivateFrame:
        standIn_->publishPrivate(input.tid, input.fields);
        break;
      case InputKind::kDialogFrame:
      case InputKind::kPublicFrame: {
        standin::OutFrame frame;
        frame.series = input.kind == InputKind::kDialogFrame ? kSeriesDialog : kSeriesPublic;
        frame.tid = input.tid;
        frame.requestID = 1;
        frame.seqNo = ++publicSeqNo_;
        frame.fields = input.fields;
        standIn_->send(frame);
        break;
      }
    }
    if (!roundTrip()) connect();
  }

 private:
  void connect() {
    api_.reset();
    drainTaskService();
    if (standIn_) standIn_->stop();
    standIn_ = std::make_unique<standin::TradingSystemStandIn>();
    if (!standIn_->start()) std::abort();
    const std::string path = "trade-fuzz.ini";
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) std::abort();
    std::fprintf(file,
                 "QUERY_SERVER_IP=127.0.0.1\nQUERY_SERVER_PORT=%u\nTRADE_SERVER_IP=127.0.0.1\n"
                 "TRADE_SERVER_PORT=%u\nWIN_TCP_INTERVAL=0\nWARM_ENABLED=false\n"
                 "TCP_RECONNECT_ENABLED=false\nAPP_ID=app-id-Q7x\nAUTH_CODE=auth-code-Z9k\n",
                 standIn_->tcpPort(), standIn_->udpPort());
    std::fclose(file);
    spi_ = std::make_unique<QuietSpi>();
    api_.reset(makeKVTApi(path.c_str()));
    // The stand-in's own day always logs in.
    if (api_ == nullptr) fail("no API object");
    if (api_->start(spi_.get()) != 0) fail("start failed");
    if (api_->login("880001", "Trade1234") != 0) fail("login failed");
    if (!spi_->awaitReady()) fail("not ready");
    publicSeqNo_ = 0;
  }

  /// The funds query answers only after every byte sent before it was taken.
  bool roundTrip() { return api_->syncFunds(1000) == 0; }

  std::unique_ptr<standin::TradingSystemStandIn> standIn_;
  std::unique_ptr<QuietSpi> spi_;
  std::unique_ptr<KVTApi> api_;
  uint32_t publicSeqNo_ = 0;
};

}  // namespace
}  // namespace kvt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvt::fuzz::TradeLink link;
  link.feed(kvt::fuzz::FrameInput::parse(data, size));
  return 0;
}
