#include "fuzz_session.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include <unistd.h>

#include "foundation/task.h"
#include "foundation/task_service.h"

namespace kvt::fuzz {

namespace {

using namespace std::chrono_literals;

/// Far above the local IDs of the stand-in's day. A released session clears every entry of
/// its local-ID table, which under the sanitizers costs far more than all the rest of its
/// release at the table's default size.
constexpr unsigned kLocalIdLimit = 10'000;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz session: %s\n", what);
  std::abort();
}

/// Waits until every task posted so far has run: a released session may still be on its way
/// out there. The mark lives on this stack, so that nothing of it is on the heap while it
/// waits.
void drainTaskService() {
  struct Done {
    std::mutex mutex;
    std::condition_variable ran;
    bool done = false;
  } done;
  struct Marker : Task {
    Done* done;
    explicit Marker(Done* d) : done(d) {}
    int doTask() override {
      std::lock_guard lock(done->mutex);
      done->done = true;
      done->ran.notify_all();
      return 0;
    }
  };
  TaskService::getInstance()->postTask(std::make_unique<Marker>(&done));
  std::unique_lock lock(done.mutex);
  done.ran.wait(lock, [&] { return done.done; });
}

}  // namespace

void FuzzSpi::onStop(int) {
  {
    std::lock_guard lock(mutex_);
    ++stopCount_;
  }
  changed_.notify_all();
}

void FuzzSpi::onReadyToTrade(const KVTAccount*) {
  {
    std::lock_guard lock(mutex_);
    ++readyCount_;
  }
  changed_.notify_all();
}

void FuzzSpi::onBookUpdate(const KVTMarketData* book) {
  if (book == nullptr) return;
  {
    std::lock_guard lock(mutex_);
    lastBookPrice_ = book->lastPrice;
  }
  changed_.notify_all();
}

int FuzzSpi::readyCount() {
  std::lock_guard lock(mutex_);
  return readyCount_;
}

int FuzzSpi::stopCount() {
  std::lock_guard lock(mutex_);
  return stopCount_;
}

bool FuzzSpi::awaitReady(int readies) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, 10s, [&] { return readyCount_ > readies; });
}

bool FuzzSpi::awaitStop(int stops) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, 10s, [&] { return stopCount_ > stops; });
}

bool FuzzSpi::awaitBook(double price, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return lastBookPrice_ == price; });
}

FuzzSession::~FuzzSession() {
  retire();
  awaitRetired();
}

void FuzzSession::retire() {
  awaitRetired();
  retiring_ = std::thread(
      [api = std::move(api_), spi = std::move(spi_), standIn = std::move(standIn_)]() mutable {
        api.reset();
        drainTaskService();
        if (standIn) standIn->stop();
        standIn.reset();
        spi.reset();
      });
}

void FuzzSession::awaitRetired() {
  if (retiring_.joinable()) retiring_.join();
}

void FuzzSession::connect(bool marketData) {
  // A start that fails (its code is printed) is tried again with fresh objects a few times:
  // the fuzzer is after faults of the links, not of the loopback.
  for (int attempt = 1; attempt <= kStartAttempts; ++attempt) {
    if (tryConnect(marketData)) {
      awaitRetired();
      return;
    }
  }
  fail("start failed");
}

bool FuzzSession::relogin() {
  // Drops the link too when it still stands (an input left half a frame).
  standIn_->restart({++runtimeID_, std::nullopt});
  if (!spi_->awaitStop(stopsAtLogin_)) return false;
  const int readies = spi_->readyCount();
  if (api_->start(spi_.get()) != 0) return false;
  if (api_->login() != 0 || !spi_->awaitReady(readies)) return false;
  stopsAtLogin_ = spi_->stopCount();
  return true;
}

bool FuzzSession::tryConnect(bool marketData) {
  TaskService::getInstance()->start();
  retire();
  standin::TradingDay day = standin::TradingDay::sample();
  if (marketData) day.systemFeatures.channelFlags |= FtdSystemFeatures::kTcpMarketData;
  standin::StandInOptions options;
  options.keepTraffic = false;
  standIn_ = std::make_unique<standin::TradingSystemStandIn>(day, options);
  if (!standIn_->start()) fail("no loopback sockets");
  // Of this process alone: fuzzers run side by side in one directory must not share it.
  const std::string path = "fuzz-session-" + std::to_string(::getpid()) + ".ini";
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) fail("cannot write the configuration");
  std::fprintf(file,
               "QUERY_SERVER_IP=127.0.0.1\nQUERY_SERVER_PORT=%u\nTRADE_SERVER_IP=127.0.0.1\n"
               "TRADE_SERVER_PORT=%u\nWIN_TCP_INTERVAL=0\nWARM_ENABLED=false\n"
               "TCP_RECONNECT_ENABLED=false\nAPP_ID=fuzz\nAUTH_CODE=fuzz\n"
               "MAX_ALLOWED_LOCAL_ORDER_ID=%u\n"
               "MD_ENABLED=%s\nMD_SERVER_IP=127.0.0.1\nMD_SERVER_PORT=%u\n",
               standIn_->tcpPort(), standIn_->udpPort(), kLocalIdLimit,
               marketData ? "true" : "false", standIn_->mdPort());
  std::fclose(file);
  spi_ = std::make_unique<FuzzSpi>();
  api_.reset(makeKVTApi(path.c_str()));
  if (api_ == nullptr) fail("no API object");
  if (const int started = api_->start(spi_.get()); started != 0) {
    std::fprintf(stderr, "fuzz session: start gave %d\n", started);
    return false;
  }
  if (api_->login(day.accountID.c_str(), day.password.c_str()) != 0) fail("login failed");
  if (!spi_->awaitReady()) fail("not ready");
  stopsAtLogin_ = spi_->stopCount();
  runtimeID_ = day.runtimeID;
  if (marketData) {
    if (api_->subscribe(nullptr) != 0) fail("subscribe failed");
    if (!standIn_->await([&] { return standIn_->mdLoggedIn(); })) fail("no market data");
  }
  return true;
}

}  // namespace kvt::fuzz
