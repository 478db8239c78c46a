#pragma once

// A fast API object logged in to the stand-in trading system, and hand-written message images.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api/fast/fast_api.h"
#include "api/fast/fast_session_link.h"
#include "foundation/task_service.h"
#include "session/session_config.h"
#include "support/await_limit.h"
#include "support/trading_system_standin.h"

namespace kvt::testing_support {

/// The user of the tests: counts the times the session was ready to trade.
class FastUser : public KVTSpi {
 public:
  void onReadyToTrade(const KVTAccount*) override {
    note([&] { ++ready_; });
  }
  bool awaitReady(int times) {
    return await([&] { return ready_ >= times; });
  }

 private:
  template <class Change>
  void note(Change&& change) {
    {
      std::lock_guard lock(mutex_);
      change();
    }
    changed_.notify_all();
  }
  template <class Condition>
  bool await(Condition&& condition) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kAwaitLimit, condition);
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  int ready_ = 0;
};

/// A message image written by offset, little-endian, the rest zero.
class Image {
 public:
  explicit Image(size_t size) : bytes_(size, 0) {}
  Image& u8(size_t at, uint8_t v) {
    bytes_.at(at) = v;
    return *this;
  }
  Image& u16(size_t at, uint16_t v) { return put(at, v, 2); }
  Image& u32(size_t at, uint32_t v) { return put(at, v, 4); }
  Image& f64(size_t at, double v) {
    uint64_t raw;
    std::memcpy(&raw, &v, 8);
    return put(at, raw, 8);
  }
  Image& text(size_t at, const std::string& t) {
    for (size_t i = 0; i < t.size(); ++i) bytes_.at(at + i) = static_cast<uint8_t>(t[i]);
    return *this;
  }
  /// The common head: kind, client index, token, seqNo, requestID.
  Image& head(char kind, uint8_t client, uint32_t token, uint32_t seq, uint32_t request) {
    return u8(0, static_cast<uint8_t>(kind))
        .u8(1, client)
        .u32(2, token)
        .u32(6, seq)
        .u32(10, request);
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  Image& put(size_t at, uint64_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) bytes_.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
    return *this;
  }
  std::vector<uint8_t> bytes_;
};

/// A packed member as a value: the test macros bind references, which a packed member cannot
/// give.
template <class T>
T valueOf(T member) {
  return member;
}

/// The bytes of a received message.
inline std::vector<uint8_t> bytesOf(const standin::FastMessage& message) {
  return std::visit(
      [](const auto& m) {
        const auto* p = reinterpret_cast<const uint8_t*>(&m);
        return std::vector<uint8_t>(p, p + sizeof m);
      },
      message);
}

/// A buy-open of `volume` lots at a price below every price of the sample day: it rests.
inline KVTOrderRequest buyOpen(const KVTInstrument* instrument, int32_t localID,
                               uint32_t volume = 1) {
  KVTOrderRequest order{};
  order.localOrderID = localID;
  order.direction = 1;
  order.price = 1.0;
  order.volume = volume;
  order.minVolume = 1;
  order.instrument = instrument;
  return order;
}

// The sample day's exchanges.
inline constexpr uint8_t kShfeClient = 1;
inline constexpr uint32_t kShfeToken = 0x51000001;
inline constexpr uint8_t kCffexClient = 2;
inline constexpr uint32_t kCffexToken = 0x55000001;

/// The fast API object, with a way to its session's mirror for the tests that place records.
class FastApiUnderTest : public KVTMMDaveriRerFast {
 public:
  // The most derived object releases the session, so that no session thread calls into it
  // while its destructors run.
  ~FastApiUnderTest() override { destroyIfStarted(); }
  KvtSessionStorage* mirror() const {
    SessionRefs refs = sessionRefs();
    return refs.trade == nullptr ? nullptr : linkOf(*refs.trade).mirror;
  }
  /// The trade session, from its opening to its close.
  KvtTradeSessionImp* trade() const { return sessionRefs().trade; }
  /// The trade session's order channel; null while there is none.
  UdpTradeChannel* orderChannel() const {
    KvtTradeSessionImp* session = trade();
    return session == nullptr ? nullptr : linkOf(*session).channel;
  }
};

class FastApiAgainstStandIn : public ::testing::Test {
 protected:
  explicit FastApiAgainstStandIn(standin::TradingDay day = standin::TradingDay::sample())
      : standIn(std::move(day)) {}

  void SetUp() override {
    TaskService::getInstance()->start();
    ASSERT_TRUE(standIn.start());
  }
  void TearDown() override {
    api.reset();
    standIn.stop();
  }

  SessionConfig config() const {
    SessionConfig values;
    SessionConfigLoader::loadDefaultConfig(values);
    values.queryServerIp = "127.0.0.1";
    values.queryServerPort = standIn.tcpPort();
    values.tradeServerIp = "127.0.0.1";
    values.tradeServerPort = standIn.udpPort();
    values.winTcpInterval = 1000;
    values.warmEnabled = false;
    values.tcpReconnectEnabled = false;
    values.appId = "app-id-Q7x";
    values.authCode = "auth-code-Z9k";
    return values;
  }

  /// Started, logged in with the day's account and ready to trade.
  void loggedIn(SessionConfig values) {
    api = std::make_unique<FastApiUnderTest>();
    api->applyConfig(values);
    ASSERT_EQ(api->start(&user), 0);
    ASSERT_EQ(api->login("880001", "Trade1234"), 0);
    ASSERT_TRUE(user.awaitReady(1));
  }
  void loggedIn() { loggedIn(config()); }

  /// Waits for `count` fast-path messages in all; they are returned.
  std::vector<standin::FastMessage> awaitMessages(size_t count) {
    standIn.await([&] { return standIn.fastMessages().size() >= count; });
    return standIn.fastMessages();
  }
  const KVTInstrument* instrument(const char* id) { return api->getInstrumentByID(id); }
  const KVTExchange* exchange(int index) { return api->getExchange(index); }

  standin::TradingSystemStandIn standIn;
  FastUser user;
  std::unique_ptr<FastApiUnderTest> api;
};

}  // namespace kvt::testing_support
