// Market data from the market-data front, through the API object: a tick reaches the program for
// the instruments it subscribed and values its positions; the receiver repairs a dropped link,
// gives up on a front that keeps failing, and goes with the object whatever it is doing.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/fast_fixture.h"
#include "api/objects_fixture.h"
#include "protocol/md_tcp_receiver.h"
#include "support/process_log.h"

namespace kvt::testing_support {
namespace {

using standin::MdFront;

constexpr const char* kGiveUp = "md receiver connect retry to max count: retry=";
/// Connects that fail one by one reach the limit exactly.
constexpr const char* kGiveUpAfterTenConnects =
    "md receiver connect retry to max count: retry=10, max=10.";
constexpr uint32_t kCopperIndex = 101;       // cu2606, 5 tons a lot
constexpr uint32_t kIndexFutureIndex = 501;  // IF2606

/// The sample day, on a trading system that offers market data over TCP.
standin::TradingDay dayWithMarketData() {
  standin::TradingDay day = standin::TradingDay::sample();
  day.systemFeatures.channelFlags |= FtdSystemFeatures::kTcpMarketData;
  return day;
}

/// Receivers the sessions made since the test began.
std::atomic<int> receiversMade{0};

/// Makes the session's receiver with a pause of its own before each retry.
template <int kPauseMs>
std::unique_ptr<MarketDataLink> receiverPausing(const SessionConfig& config,
                                                TradeStorage& storage) {
  ++receiversMade;
  return makeMdTcpReceiver(config, storage,
                           {std::chrono::milliseconds(kPauseMs), std::chrono::seconds(2)});
}
constexpr MarketDataLinkFactory kQuickRetries = &receiverPausing<5>;
constexpr MarketDataLinkFactory kMinuteRetries = &receiverPausing<60'000>;

/// Also hears book updates, as "book cu2606 70500", and trades.
class MarketUser : public RecordingSpi {
 public:
  void onBookUpdate(const KVTMarketData* data) override {
    const KVTInstrument* instrument = data->getInstrument();
    const double last = data->lastPrice;  // a packed member, by value
    add("book " + std::string(instrument != nullptr ? instrument->instrumentID : "?") + " " +
        std::to_string(static_cast<long>(last)));
  }
  void onTrade(const KVTTrade*) override { add("trade"); }

  std::vector<std::string> books() const {
    std::vector<std::string> found;
    for (const std::string& call : calls()) {
      if (call.rfind("book ", 0) == 0) found.push_back(call);
    }
    return found;
  }
};

class MarketData : public FastApiAgainstStandIn {
 protected:
  MarketData() : FastApiAgainstStandIn(dayWithMarketData()) { receiversMade = 0; }

  void TearDown() override {
    api.reset();
    // The session goes on the task service; only then may the callback object go.
    drainTaskService();
    standIn.stop();
  }

  /// A new API object, its market data from the stand-in's front, started, logged in and
  /// ready to trade. With `factory` the session makes its receiver with it; `mdEnabled` is the
  /// configuration's switch.
  void ready(MarketDataLinkFactory factory = nullptr, bool mdEnabled = true) {
    readyAgainst(standIn, factory, mdEnabled);
  }
  void readyAgainst(standin::TradingSystemStandIn& front, MarketDataLinkFactory factory,
                    bool mdEnabled) {
    api.reset();
    drainTaskService();
    program = std::make_unique<MarketUser>();
    api = std::make_unique<FastApiUnderTest>();
    SessionConfig values = config();
    if (tcpInterval) values.winTcpInterval = *tcpInterval;
    values.queryServerPort = front.tcpPort();
    values.tradeServerPort = front.udpPort();
    api->applyConfig(values);
    // The receiver learns its front from the configuration.
    const std::string port = std::to_string(front.mdPort());
    ASSERT_EQ(api->setConfig("MD_ENABLED", mdEnabled ? "true" : "false"), 0);
    ASSERT_EQ(api->setConfig("MD_SERVER_IP", "127.0.0.1"), 0);
    ASSERT_EQ(api->setConfig("MD_SERVER_PORT", port.c_str()), 0);
    if (factory != nullptr) {
      // On the session's thread, before the static data that start the receiver.
      program->loginHook = [this, factory] { api->trade()->setMarketDataLinkFactory(factory); };
    }
    ASSERT_EQ(api->start(program.get()), 0);
    ASSERT_EQ(api->login("880001", "Trade1234"), 0);
    ASSERT_TRUE(program->await("ready"));
  }

  /// A tick of the day's instrument.
  FtdMarketData tick(uint32_t instrumentIndex, double lastPrice, int32_t tradedVolume) {
    const auto instrument = standIn.day().instrument(instrumentIndex);
    EXPECT_TRUE(instrument.has_value());
    return standin::marketData(instrument.value_or(FtdPreInstrument{}), lastPrice, tradedVolume);
  }
  bool awaitMdLogin() {
    return standIn.await([&] { return standIn.mdLoggedIn(); });
  }
  static bool awaitLog(const LogWatch& log, const std::string& line) {
    return eventually([&] { return log.count(line) >= 1; });
  }

  std::unique_ptr<MarketUser> program;
  /// The session's WIN_TCP_INTERVAL, when not the fixture's.
  std::optional<uint32_t> tcpInterval;
};

TEST_F(MarketData, ATickReachesTheSubscribedInstrumentAndValuesItsPositions) {
  ready();
  ASSERT_TRUE(awaitMdLogin());
  const KVTInstrument* copper = api->getInstrumentByID("cu2606");
  ASSERT_NE(copper, nullptr);
  ASSERT_EQ(api->subscribe(copper), 0);

  // Two lots held since yesterday, valued at the previous settlement of 70,000; one bought
  // today at the stand-in's 70,100.
  standIn.setPrice(kCopperIndex, 70'100);
  KVTOrderRequest buy{};
  buy.localOrderID = 1;
  buy.direction = 1;
  buy.price = 70'200;
  buy.volume = 1;
  buy.minVolume = 1;
  buy.instrument = copper;
  ASSERT_EQ(api->insertOrder(buy), 0);
  ASSERT_TRUE(program->await("trade"));
  const KVTPosition* held = copper->getLongPosition();
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(valueOf(held->position), 3);

  // The index future is not subscribed: its tick is stored but not reported.
  standIn.pushMarketData({tick(kIndexFutureIndex, 3'950, 40), tick(kCopperIndex, 70'500, 10)});
  ASSERT_TRUE(program->await("book cu2606 70500"));
  EXPECT_EQ(valueOf(api->getInstrumentByID("IF2606")->getMarketData()->lastPrice), 3'950);
  // 5 tons a lot: (3 x 70,500 - (2 x 70,000 + 70,100)) x 5.
  EXPECT_NEAR(valueOf(held->positionProfit), 7'000, 1e-6);
  const double accountAtFirst = valueOf(api->getAccount()->positionProfit);

  standIn.pushMarketData({tick(kCopperIndex, 69'900, 12)});
  ASSERT_TRUE(program->await("book cu2606 69900"));
  // (3 x 69,900 - 210,100) x 5.
  EXPECT_NEAR(valueOf(held->positionProfit), -2'000, 1e-6);
  EXPECT_NEAR(valueOf(api->getAccount()->positionProfit) - accountAtFirst, -9'000, 1e-6);
  EXPECT_EQ(program->books(), (std::vector<std::string>{"book cu2606 70500", "book cu2606 69900"}));
}

// The TCP worker's longest idle wait bounds only a wait with nothing to do: a tick from the
// market-data link and the program's own update of the book end it.
TEST_F(MarketData, ATickAndAnUpdateOfTheBookEndTheWorkersLongestIdleWait) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kWellWithin = std::chrono::seconds(1);
  tcpInterval = 10'000'000;  // ten seconds
  ready();
  ASSERT_TRUE(awaitMdLogin());
  const KVTInstrument* copper = api->getInstrumentByID("cu2606");
  ASSERT_NE(copper, nullptr);
  ASSERT_EQ(api->subscribe(copper), 0);

  Clock::time_point sent = Clock::now();
  standIn.pushMarketData({tick(kCopperIndex, 70'500, 10)});
  ASSERT_TRUE(program->await("book cu2606 70500"));
  EXPECT_LT(Clock::now() - sent, kWellWithin);

  sent = Clock::now();
  ASSERT_EQ(api->updateBook(copper, 70'600, 70'590, 3, 70'610, 4), 0);
  ASSERT_TRUE(program->await("book cu2606 70600"));
  EXPECT_LT(Clock::now() - sent, kWellWithin);
}

TEST_F(MarketData, ACompressedBurstOfTicksArrivesInOrder) {
  ready();
  ASSERT_TRUE(awaitMdLogin());
  ASSERT_EQ(api->subscribe(nullptr), 0);
  standIn.pushMarketData({tick(kCopperIndex, 70'010, 1), tick(kIndexFutureIndex, 3'901, 1),
                          tick(kCopperIndex, 70'020, 2)},
                         true);
  ASSERT_TRUE(program->await("book cu2606 70020"));
  EXPECT_EQ(program->books(), (std::vector<std::string>{"book cu2606 70010", "book IF2606 3901",
                                                        "book cu2606 70020"}));
}

TEST_F(MarketData, TheReceiverLogsInAgainAfterTheFrontDropsTheLink) {
  ready();
  ASSERT_TRUE(awaitMdLogin());
  ASSERT_EQ(api->subscribe(nullptr), 0);
  standIn.dropMdConnection();
  ASSERT_TRUE(standIn.await([&] { return standIn.mdConnections() == 2 && standIn.mdLoggedIn(); }));
  standIn.pushMarketData({tick(kCopperIndex, 70'300, 5)});
  EXPECT_TRUE(program->await("book cu2606 70300"));
}

TEST_F(MarketData, TheReceiverStopsWhenTheTradingLinkIsLost) {
  ready();
  ASSERT_TRUE(awaitMdLogin());
  standIn.dropConnection();
  EXPECT_TRUE(standIn.await([&] { return !standIn.mdLinked(); }));
}

// Only a configuration that asks for market data, on a trading system that offers it over TCP,
// makes a receiver; it is made when the static data are complete, before the session is ready.
TEST_F(MarketData, AReceiverIsMadeOnlyWhenBothSidesWantIt) {
  ready(kQuickRetries, false);
  EXPECT_EQ(receiversMade.load(), 0);
  api.reset();
  drainTaskService();

  standin::TradingSystemStandIn plainSystem;  // the sample day offers no market data
  ASSERT_TRUE(plainSystem.start());
  readyAgainst(plainSystem, kQuickRetries, true);
  EXPECT_EQ(receiversMade.load(), 0);
  api.reset();
  drainTaskService();

  ready(kQuickRetries, true);
  EXPECT_EQ(receiversMade.load(), 1);
  EXPECT_TRUE(awaitMdLogin());
}

// Every way a front can fail counts as a try; ten in a row and the receiver stops, so a front
// that accepts and then fails is not hammered. A failed login and the close that follows it
// count as a try each.
TEST_F(MarketData, AFailingFrontIsGivenUpOnAfterTenTries) {
  const struct {
    const char* name;
    MdFront front;
  } rows[] = {
      {"refuses connects", MdFront::Refuse},
      {"accepts and closes", MdFront::AcceptThenClose},
      {"accepts, refuses the login and closes", MdFront::RefuseAndClose},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const LogWatch log;
    standIn.setMdFront(row.front);
    const size_t connectionsBefore = standIn.mdConnections();
    ready(kQuickRetries);
    ASSERT_TRUE(awaitLog(log, kGiveUp));
    const size_t connections = standIn.mdConnections() - connectionsBefore;
    EXPECT_LE(connections, 10u);
    if (row.front == MdFront::Refuse) {
      EXPECT_EQ(log.count(kGiveUpAfterTenConnects), 1u);
    } else {
      EXPECT_GE(connections, 2u);  // it did retry
    }
  }
}

TEST_F(MarketData, AReceiverThatGaveUpTriesAgainAtTheNextLogin) {
  const LogWatch log;
  standIn.setMdFront(MdFront::Refuse);
  ready(kQuickRetries);
  ASSERT_TRUE(awaitLog(log, kGiveUpAfterTenConnects));

  standIn.setMdFront(MdFront::Serve);
  ASSERT_EQ(api->logout(), 0);
  ASSERT_TRUE(program->await("logout 0"));
  ASSERT_EQ(api->login("880001", "Trade1234"), 0);
  ASSERT_TRUE(program->awaitCount("ready", 2));
  EXPECT_TRUE(awaitMdLogin());
  EXPECT_EQ(receiversMade.load(), 1);  // the same receiver, started afresh
}

// The receiver goes with the API object at once, whatever it is doing, and takes its link.
TEST_F(MarketData, IsDestroyedPromptlyInEveryStatus) {
  struct Row {
    const char* name;
    MdFront front;
    MarketDataLinkFactory factory;
    std::function<bool(const LogWatch&)> reach;
  };
  const auto loginSent = [&](const LogWatch&) {
    return standIn.await([&] {
      for (const standin::ClientPacket& packet : standIn.mdRequests()) {
        if (!packet.keepAlive) return true;
      }
      return false;
    });
  };
  const auto logout = [&](const LogWatch&) {
    return awaitMdLogin() && api->logout() == 0 && program->await("logout 0") &&
           standIn.await([&] { return !standIn.mdLinked(); });
  };
  const Row rows[] = {
      {"awaiting its login answer", MdFront::Mute, nullptr, loginSent},
      {"logged in", MdFront::Serve, nullptr, [&](const LogWatch&) { return awaitMdLogin(); }},
      {"stopped after a logout", MdFront::Serve, nullptr, logout},
      {"pausing a minute before a retry", MdFront::Refuse, kMinuteRetries,
       [](const LogWatch& log) { return awaitLog(log, "tcp channel connect server[127.0.0.1:"); }},
      {"given up", MdFront::Refuse, kQuickRetries,
       [](const LogWatch& log) { return awaitLog(log, kGiveUpAfterTenConnects); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const LogWatch log;
    standIn.setMdFront(row.front);
    ready(row.factory);
    ASSERT_TRUE(row.reach(log));
    const auto begin = std::chrono::steady_clock::now();
    api.reset();
    drainTaskService();  // the session, and its receiver with it, are gone now
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
    EXPECT_TRUE(standIn.await([&] { return !standIn.mdLinked(); }));
  }
}

}  // namespace
}  // namespace kvt::testing_support
