#pragma once

// A trade session against the stand-in trading system, with a recording mirror and a
// recording user.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/task_service.h"
#include "mirror/kvt_spi_adapter.h"
#include "protocol/kvt_trade_session_imp.h"
#include "protocol/recording_storage.h"
#include "support/await_limit.h"
#include "support/trading_system_standin.h"

namespace kvt::testing_support {

/// Records the user's callbacks as texts: "login 0 2", "static", "ready", "reboot", ...
class UserCalls : public KVTSpiAdapter {
 public:
  void onStart(int, bool) override {}
  void onStop(int) override {}
  void onServerReboot() override {
    if (onReboot) onReboot();
    add("reboot");
  }
  void onLogin(int code, int exchanges) override {
    add("login " + std::to_string(code) + " " + std::to_string(exchanges));
  }
  void onLogout(int code) override { add("logout " + std::to_string(code)); }
  void onChangePassword(int code) override { add("password " + std::to_string(code)); }
  void onStaticDataReady(const KVTAccount*) override { add("static"); }
  void onReadyToTrade(const KVTAccount*) override {
    if (onReady) onReady();
    add("ready");
  }
  void onOrder(int, const KVTOrder*) override {}
  void onCancelOrder(int, const KVTOrder*) override {}
  void onTrade(const KVTTrade*) override {}
  void onExecOrder(int, const KVTOrder*) override {}
  void onCancelExecOrder(int, const KVTOrder*) override {}
  void onQuote(int, const KVTQuote*) override {}
  void onCancelQuote(int, const KVTQuote*) override {}
  void onDemandQuote(int, KVTQuoteDemand) override {}
  void onQuoteDemandNotify(KVTQuoteDemandNotify) override {}
  void onCombinePositions(int, KVTCombOrder) override {}
  void onAccount(int, int, const KVTAccount*) override {}
  void onExchange(int event, int channel, const KVTExchange*) override {
    add("exchange " + std::to_string(event) + " " + std::to_string(channel));
  }
  void onInstrument(int, const KVTInstrument*) override {}
  void onBookUpdate(const KVTMarketData*) override {}
  void onEvent(KVTEvent event) override {
    {
      std::lock_guard lock(mutex_);
      events_.push_back(event);
    }
    add("event " + std::to_string(event.eventID));
  }
  void onError(int code, void*, uint64_t) override { add("error " + std::to_string(code)); }

  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  size_t count(const std::string& call) const {
    const auto all = calls();
    return static_cast<size_t>(std::count(all.begin(), all.end(), call));
  }
  /// Waits until the call has come `times` times; false after the suite's limit.
  bool await(const std::string& call, size_t times = 1) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kAwaitLimit, [&] {
      return static_cast<size_t>(std::count(calls_.begin(), calls_.end(), call)) >= times;
    });
  }
  std::vector<KVTEvent> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

  /// Run inside onServerReboot and onReadyToTrade, on the session's worker.
  std::function<void()> onReboot;
  std::function<void()> onReady;

 private:
  void add(const std::string& call) {
    {
      std::lock_guard lock(mutex_);
      calls_.push_back(call);
    }
    changed_.notify_all();
  }
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> calls_;
  std::vector<KVTEvent> events_;
};

/// Records the session's own callbacks: "close 1010", "message 0x1234", ...
class SessionCalls : public TradeSessionSpi {
 public:
  void onSessionClose(int, int reason) override { add("close " + std::to_string(reason)); }
  void onSessionMessage(const void* packet) override {
    const auto* p = static_cast<const FtdPacket*>(packet);
    add("message " + std::to_string(p->getFtdcHeader()->tid));
  }
  bool await(const std::string& call) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kAwaitLimit, [&] {
      return std::find(calls_.begin(), calls_.end(), call) != calls_.end();
    });
  }
  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  void add(const std::string& call) {
    {
      std::lock_guard lock(mutex_);
      calls_.push_back(call);
    }
    changed_.notify_all();
  }
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> calls_;
};

/// The application id and authorisation code of the tests' logins; never to be logged.
inline constexpr const char* kAppId = "app-id-Q7x";
inline constexpr const char* kAuthCode = "auth-code-Z9k";

/// Waits until the task service has run every task posted before: the closes a session asked
/// for have ended.
inline void drainTaskService() {
  struct Marker : Task {
    std::promise<void>* done;
    explicit Marker(std::promise<void>* promise) : done(promise) {}
    int doTask() override {
      done->set_value();
      return 0;
    }
  };
  std::promise<void> done;
  TaskService::getInstance()->postTask(std::make_unique<Marker>(&done));
  done.get_future().wait();
}

class TradeSessionAgainstStandIn : public ::testing::Test {
 protected:
  explicit TradeSessionAgainstStandIn(standin::TradingDay day = standin::TradingDay::sample(),
                                      standin::StandInOptions options = {})
      : standIn(std::move(day), options) {}

  void SetUp() override {
    // Closes the session asks for itself run there.
    TaskService::getInstance()->start();
    ASSERT_TRUE(standIn.start());
  }
  void TearDown() override {
    drainTaskService();
    session.reset();
    standIn.stop();
  }

  SessionConfig config() const {
    SessionConfig config;
    SessionConfigLoader::loadDefaultConfig(config);
    config.queryServerIp = "127.0.0.1";
    config.queryServerPort = standIn.tcpPort();
    config.tradeServerIp = "127.0.0.1";
    config.tradeServerPort = standIn.udpPort();
    config.winTcpInterval = 1000;
    config.warmEnabled = false;
    config.tcpReconnectEnabled = false;
    config.appId = kAppId;
    config.authCode = kAuthCode;
    return config;
  }

  /// A session, initialised and opened.
  void open(SessionConfig values) {
    values.setBinaryValue(kSpiPointerName, &user, sizeof(void*));
    auto owned = std::make_unique<RecordingStorage>();
    storage = owned.get();
    session = std::make_unique<KvtTradeSessionImp>(std::move(owned));
    ASSERT_EQ(session->init(values), 0);
    ASSERT_EQ(session->open(), 0);
  }
  void open() { open(config()); }

  /// Opened, logged in with the day's account, and ready to trade.
  void loggedInAndReady() {
    open();
    ASSERT_EQ(session->login("880001", "Trade1234", 1), 0);
    ASSERT_TRUE(user.await("ready"));
  }

  standin::TradingSystemStandIn standIn;
  UserCalls user;
  SessionCalls owner;  // the session's own callbacks, once a test sets them
  RecordingStorage* storage = nullptr;
  std::unique_ptr<KvtTradeSessionImp> session;
};

}  // namespace kvt::testing_support
