#pragma once

// An API object against the stand-in trading system, with a callback object that records
// what it hears.

#include <gtest/gtest.h>

#include <kvt/kvt_api.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/platform/ipv4.h"
#include "foundation/platform/socket.h"
#include "foundation/task_service.h"
#include "protocol/trade_session_fixture.h"
#include "support/await_limit.h"
#include "support/trading_system_standin.h"

namespace kvt::testing_support {

/// Records callbacks as texts: "start 0 1", "stop 1001", "login 0 2", "ready", ... Hooks run
/// inside the callback, on the library's thread, before the text is recorded.
class RecordingSpi : public KVTSpi {
 public:
  void onStart(int code, bool first) override {
    run(startHook);
    add("start " + std::to_string(code) + " " + std::to_string(first ? 1 : 0));
  }
  void onStop(int reason) override {
    run(stopHook);
    add("stop " + std::to_string(reason));
  }
  void onLogin(int code, int exchanges) override {
    run(loginHook);
    add("login " + std::to_string(code) + " " + std::to_string(exchanges));
  }
  void onLogout(int code) override { add("logout " + std::to_string(code)); }
  void onChangePassword(int code) override { add("password " + std::to_string(code)); }
  void onReadyToTrade(const KVTAccount*) override {
    run(readyHook);
    add("ready");
  }
  void onBookUpdate(const KVTMarketData* book) override {
    if (book != nullptr) {
      std::lock_guard lock(mutex_);
      bookPrices_.push_back(book->lastPrice);
    }
    add("book");
  }
  void onError(int code, void*, uint64_t) override { add("error " + std::to_string(code)); }
  /// "order 2 queuing", "order 2 rejected 15"; a record without order as "order error 15".
  void onOrder(int code, const KVTOrder* order) override { addOrder("order", code, order); }
  void onCancelOrder(int code, const KVTOrder* order) override { addOrder("cancel", code, order); }
  /// "trade 1 at 70000": its volume and price.
  void onTrade(const KVTTrade* trade) override {
    char text[64];
    std::snprintf(text, sizeof text, "trade %u at %.0f", static_cast<unsigned>(trade->volume),
                  static_cast<double>(trade->price));
    add(text);
  }
  /// The system ID that the last event of the local order carried; 0 before any.
  int systemIdOf(int localID) const {
    std::lock_guard lock(mutex_);
    const auto found = systemIds_.find(localID);
    return found == systemIds_.end() ? 0 : found->second;
  }

  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  /// Waits until the call has come; false after the suite's limit.
  bool await(const std::string& call) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kAwaitLimit, [&] {
      return std::find(calls_.begin(), calls_.end(), call) != calls_.end();
    });
  }
  /// Waits until the call has come `times` times; false after the suite's limit.
  bool awaitCount(const std::string& call, size_t times) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kAwaitLimit, [&] {
      return static_cast<size_t>(std::count(calls_.begin(), calls_.end(), call)) >= times;
    });
  }
  size_t count(const std::string& call) const {
    const auto all = calls();
    return static_cast<size_t>(std::count(all.begin(), all.end(), call));
  }
  bool has(const std::string& call) const {
    const auto all = calls();
    return std::find(all.begin(), all.end(), call) != all.end();
  }
  /// Adds a mark of the test's own, to order it among the callbacks.
  void add(const std::string& call) {
    {
      std::lock_guard lock(mutex_);
      calls_.push_back(call);
    }
    changed_.notify_all();
  }

  /// The last price of each book update heard, in order.
  std::vector<double> bookPrices() const {
    std::lock_guard lock(mutex_);
    return bookPrices_;
  }

  std::function<void()> startHook;
  std::function<void()> stopHook;
  std::function<void()> loginHook;
  std::function<void()> readyHook;

 private:
  static void run(const std::function<void()>& hook) {
    if (hook) hook();
  }
  // Read during the callback: in the minimal run mode the record is scratch space.
  void addOrder(const char* kind, int code, const KVTOrder* order) {
    char text[96];
    if (order == nullptr) {
      std::snprintf(text, sizeof text, "%s error %d", kind, code);
      add(text);
      return;
    }
    const int localID = order->localOrderID;
    {
      std::lock_guard lock(mutex_);
      systemIds_[localID] = static_cast<int>(order->sysOrderID);
    }
    const char* status = getKVTOrderStatusName(static_cast<KVTOrderStatus>(order->orderStatus));
    if (code == 0) {
      std::snprintf(text, sizeof text, "%s %d %s", kind, localID, status);
    } else {
      std::snprintf(text, sizeof text, "%s %d %s %d", kind, localID, status, code);
    }
    add(text);
  }
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> calls_;
  std::vector<double> bookPrices_;
  std::map<int, int> systemIds_;
};

/// A gate a callback waits at until the test opens it.
class Latch {
 public:
  void wait() {
    std::unique_lock lock(mutex_);
    entered_ = true;
    cv_.notify_all();
    cv_.wait(lock, [&] { return opened_; });
  }
  /// Waits until a callback waits here; false after the suite's limit.
  bool awaitEntered() {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, kAwaitLimit, [&] { return entered_; });
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      opened_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool entered_ = false;
  bool opened_ = false;
};

inline constexpr const char* kTestAppId = "app-id-Q7x";
inline constexpr const char* kTestAuthCode = "auth-code-Z9k";

class ApiAgainstStandIn : public ::testing::Test {
 protected:
  explicit ApiAgainstStandIn(standin::TradingDay day = standin::TradingDay::sample())
      : standIn(std::move(day)) {}

  void SetUp() override {
    TaskService::getInstance()->start();
    ASSERT_TRUE(standIn.start());
  }
  void TearDown() override {
    api.reset();
    // A session released from inside a callback goes on the task service, which also waits
    // for that callback to return: only then may the callback object go.
    drainTaskService();
    standIn.stop();
  }

  /// The configuration file of an object pointed at the stand-in, without warm-up or
  /// reconnects; `extra` adds key=value lines.
  std::string writeConfig(const std::string& extra = "") {
    const uint16_t queryPort = queryPort_ != 0 ? queryPort_ : standIn.tcpPort();
    const std::string path = "objects.ini";
    std::FILE* file = std::fopen(path.c_str(), "w");
    EXPECT_NE(file, nullptr);
    std::fprintf(file,
                 "QUERY_SERVER_IP=127.0.0.1\nQUERY_SERVER_PORT=%u\nTRADE_SERVER_IP=127.0.0.1\n"
                 "TRADE_SERVER_PORT=%u\nWIN_TCP_INTERVAL=1000\nWARM_ENABLED=false\n"
                 "TCP_RECONNECT_ENABLED=false\nAPP_ID=%s\nAUTH_CODE=%s\n%s",
                 queryPort, standIn.udpPort(), kTestAppId, kTestAuthCode, extra.c_str());
    std::fclose(file);
    return path;
  }

  /// The object makeKVTApi makes from `writeConfig(extra)`.
  void make(const std::string& extra = "") {
    api.reset(makeKVTApi(writeConfig(extra).c_str()));
    ASSERT_NE(api, nullptr);
  }

  /// Started, logged in with the day's account and ready to trade.
  void ready() {
    ASSERT_EQ(api->start(&spi), 0);
    ASSERT_EQ(api->login("880001", "Trade1234"), 0);
    ASSERT_TRUE(spi.await("ready"));
  }

  /// Points the objects made from now on at a port that refuses every connection: bound and
  /// never listening, so that no other test's listener can take it meanwhile.
  void pointAtRefusingPort() {
    ASSERT_TRUE(refusingPort_.open(platform::SocketKind::Stream).ok());
    const std::optional<uint32_t> loopback = platform::parseIpv4("127.0.0.1");
    ASSERT_TRUE(loopback.has_value());
    ASSERT_TRUE(refusingPort_.bind({*loopback, 0}).ok());
    platform::Ipv4Endpoint bound;
    ASSERT_TRUE(refusingPort_.localEndpoint(bound).ok());
    queryPort_ = bound.port;
  }

  standin::TradingSystemStandIn standIn;
  RecordingSpi spi;
  std::unique_ptr<KVTApi> api;

 private:
  platform::Socket refusingPort_;
  uint16_t queryPort_ = 0;
};

}  // namespace kvt::testing_support
