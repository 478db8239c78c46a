#include "session/udp_trade_channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "session/udp_test_peer.h"

namespace kvt {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::steady_clock;
using testing_support::eventuallyTrue;
using testing_support::kLoopback;
using testing_support::UdpTestPeer;

constexpr size_t kWarmMessageLength = 64;

TEST(WarmPause, IsTheIntervalHeldBetween10And50Ms) {
  struct Case {
    uint32_t intervalUs;
    microseconds pause;
  };
  const Case cases[] = {
      {0, microseconds{10'000}},
      {5'000, microseconds{10'000}},
      {10'000, microseconds{10'000}},
      {20'000, microseconds{20'000}},
      {50'000, microseconds{50'000}},
      {100'000, microseconds{50'000}},
      {std::numeric_limits<uint32_t>::max(), microseconds{50'000}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UdpTradeChannel::warmPause(c.intervalUs), c.pause) << c.intervalUs;
  }
}

SessionConfig tradeConfig(uint16_t serverPort) {
  SessionConfig config;
  config.tradeServerIp = kLoopback;
  config.tradeServerPort = serverPort;
  config.warmEnabled = true;
  config.warmInterval = 20;
  return config;
}

TEST(TradeChannelSetup, TakesTheTradeKeysOfTheConfiguration) {
  SessionConfig config = tradeConfig(7001);
  config.tradeLocalIp = "10.1.2.3";
  config.tradeLocalPort = 6001;
  config.tradeWorkerCoreId = 3;
  config.velnixName = "card";
  config.velnixType = "x2";
  UdpTradeChannel channel;
  EXPECT_EQ(channel.configure(config), 0);
  channel.setRunnerName("udp-channel-kvt-runner-remote-");

  EXPECT_EQ(channel.remoteIpText(), "127.0.0.1");
  EXPECT_EQ(channel.remoteIp(), *platform::parseIpv4("127.0.0.1"));
  EXPECT_EQ(channel.remotePort(), 7001);
  EXPECT_EQ(channel.localIp(), *platform::parseIpv4("10.1.2.3"));
  EXPECT_EQ(channel.localPort(), 6001);
  EXPECT_EQ(channel.warmCoreId(), 3);
  EXPECT_TRUE(channel.isAcceleratedCardEnabled());
  EXPECT_EQ(channel.acceleratedCardName(), "card");
  EXPECT_EQ(channel.acceleratedCardType(), "x2");
  EXPECT_EQ(channel.warmInterval(), 20'000u);
  EXPECT_TRUE(channel.isWarmTradeRunnerEnabled());
  EXPECT_NE(channel.defaultTransporter(), nullptr);
  EXPECT_EQ(channel.runnerName(), "udp-channel-kvt-runner-remote-127.0.0.1-7001");

  // An interval of milliseconds too long for microseconds keeps the longest pause.
  config.warmInterval = 4'294'968;  // x 1000 would wrap to 704 us
  UdpTradeChannel longWait;
  longWait.configure(config);
  EXPECT_EQ(UdpTradeChannel::warmPause(longWait.warmInterval()), microseconds{50'000});
}

/// A warm callback that sends numbered 64-byte warm-ups and notes when it ran.
struct WarmRecorder {
  static void warm(UdpTradeChannel* channel, void* user) {
    auto* self = static_cast<WarmRecorder*>(user);
    char bytes[kWarmMessageLength] = {'e'};
    bytes[1] = static_cast<char>(++self->sent);
    channel->defaultTransporter()->sendData(bytes, sizeof(bytes), 0);
    const std::lock_guard lock(self->mutex);
    self->times.push_back(steady_clock::now());
  }

  std::atomic<int> sent{0};
  std::mutex mutex;
  std::vector<steady_clock::time_point> times;
};

/// A callback that stays inside its call for a while, so that a replacement meets it there.
struct SlowWarm {
  static void warm(UdpTradeChannel*, void* user) {
    auto* self = static_cast<SlowWarm*>(user);
    self->inside.store(true);
    const auto until = steady_clock::now() + milliseconds{5};
    while (steady_clock::now() < until) std::this_thread::yield();
    self->calls.fetch_add(1);
    self->inside.store(false);
  }
  std::atomic<bool> inside{false};
  std::atomic<int> calls{0};
};

/// Runs once: replaces itself from inside its own call.
struct HandOver {
  static void warm(UdpTradeChannel* channel, void* user) {
    auto* self = static_cast<HandOver*>(user);
    self->calls.fetch_add(1);
    channel->setWarmCallback(&WarmRecorder::warm, &self->next);
  }
  std::atomic<int> calls{0};
  WarmRecorder next;
};

/// Closes the channel from inside its first call.
struct ClosingWarm {
  static void warm(UdpTradeChannel* channel, void* user) {
    auto* self = static_cast<ClosingWarm*>(user);
    if (self->calls.fetch_add(1) == 0) self->result.store(channel->close());
  }
  std::atomic<int> calls{0};
  std::atomic<int> result{1};
};

class WarmRunner : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(channel->configure(tradeConfig(peer.port())), 0);
    channel->setRunnerName("udp-channel-kvt-runner-remote-");
  }

  // The callbacks' objects outlive the channel, whose runner may be calling them.
  WarmRecorder recorder;
  SlowWarm slow;
  HandOver handOver;
  ClosingWarm closing;
  UdpTestPeer peer;
  std::unique_ptr<UdpTradeChannel> channel = std::make_unique<UdpTradeChannel>();
};

TEST_F(WarmRunner, SendsWarmUpsAtTheIntervalWhileOpen) {
  ASSERT_EQ(channel->open(), 0);
  EXPECT_TRUE(channel->isWarmRunning());
  channel->setWarmCallback(&WarmRecorder::warm, &recorder);

  for (int number = 1; number <= 5; ++number) {
    const auto warmUp = peer.receive();
    ASSERT_TRUE(warmUp.has_value());
    ASSERT_EQ(warmUp->size(), kWarmMessageLength);
    EXPECT_EQ(static_cast<int>((*warmUp)[1]), number);
  }
  {
    const std::lock_guard lock(recorder.mutex);
    for (size_t i = 1; i < recorder.times.size(); ++i) {
      EXPECT_GE(recorder.times[i] - recorder.times[i - 1], milliseconds{20}) << i;
    }
  }
  EXPECT_EQ(channel->close(), 0);
  EXPECT_FALSE(channel->isWarmRunning());
  const int afterClose = recorder.sent.load();

  // A reopened channel warms again with the callback it kept.
  ASSERT_EQ(channel->open(), 0);
  ASSERT_TRUE(eventuallyTrue([&] { return recorder.sent.load() > afterClose; }));
  // Destroying the open channel stops the runner before the socket goes.
  channel.reset();
}

TEST_F(WarmRunner, DoesNotRunWhenWarmUpsAreDisabled) {
  SessionConfig config = tradeConfig(peer.port());
  config.warmEnabled = false;
  UdpTradeChannel cold;
  ASSERT_EQ(cold.configure(config), 0);
  ASSERT_EQ(cold.open(), 0);
  EXPECT_FALSE(cold.isWarmRunning());
  EXPECT_EQ(cold.close(), 0);
}

TEST_F(WarmRunner, ReplacingTheCallbackWaitsForACallInFlight) {
  WarmRecorder& next = recorder;
  ASSERT_EQ(channel->open(), 0);
  for (int round = 0; round < 5; ++round) {
    channel->setWarmCallback(&SlowWarm::warm, &slow);
    ASSERT_TRUE(eventuallyTrue([&] { return slow.inside.load(); }));
    channel->setWarmCallback(nullptr, nullptr);
    EXPECT_FALSE(slow.inside.load()) << round;
  }
  const int slowCalls = slow.calls.load();
  channel->setWarmCallback(&WarmRecorder::warm, &next);
  ASSERT_TRUE(eventuallyTrue([&] { return next.sent.load() >= 2; }));
  EXPECT_EQ(slow.calls.load(), slowCalls);
}

TEST_F(WarmRunner, TheCallbackMayReplaceItselfFromInside) {
  ASSERT_EQ(channel->open(), 0);
  channel->setWarmCallback(&HandOver::warm, &handOver);
  ASSERT_TRUE(eventuallyTrue([&] { return handOver.next.sent.load() >= 1; }));
  EXPECT_EQ(handOver.calls.load(), 1);
  EXPECT_EQ(channel->close(), 0);
}

TEST_F(WarmRunner, TheCallbackMayCloseTheChannelWhichThenOpensAgain) {
  ASSERT_EQ(channel->open(), 0);
  channel->setWarmCallback(&ClosingWarm::warm, &closing);
  ASSERT_TRUE(eventuallyTrue([&] { return closing.result.load() == 0; }));
  ASSERT_TRUE(eventuallyTrue([&] { return !channel->isWarmRunning(); }));
  EXPECT_FALSE(channel->isOpened());
  // The next open joins the runner that ended and starts a new one.
  ASSERT_EQ(channel->open(), 0);
  ASSERT_TRUE(eventuallyTrue([&] { return closing.calls.load() >= 2; }));
  EXPECT_EQ(channel->close(), 0);
}

TEST_F(WarmRunner, OrdersAndWarmUpsShareTheSocketWhileItClosesAndReopens) {
  ASSERT_EQ(channel->open(), 0);
  channel->setWarmCallback(&WarmRecorder::warm, &recorder);
  std::atomic<bool> stop{false};
  std::atomic<int> delivered{0};
  std::thread orders([&] {
    char order[kWarmMessageLength] = {'e'};
    while (!stop.load()) {
      if (channel->defaultTransporter()->sendData(order, sizeof(order), 0) == 64) {
        delivered.fetch_add(1);
      }
    }
  });
  for (int round = 0; round < 5; ++round) {
    const int warmed = recorder.sent.load();
    const int sent = delivered.load();
    ASSERT_TRUE(
        eventuallyTrue([&] { return recorder.sent.load() > warmed && delivered.load() > sent; }));
    EXPECT_EQ(channel->close(), 0);
    EXPECT_EQ(channel->open(), 0);
  }
  stop.store(true);
  orders.join();
  EXPECT_EQ(channel->close(), 0);
}

}  // namespace
}  // namespace kvt
