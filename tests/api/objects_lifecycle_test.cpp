// The API object's session: start, login, ready, logout and stop, the refusals on the way,
// and stop or delete while a callback blocks, while logging in and from inside a callback.
#include <kvt/kvt_api.h>

#include <algorithm>
#include <thread>

#include "api/api_object.h"
#include "api/objects_fixture.h"
#include "session/session_config.h"

namespace kvt::testing_support {
namespace {

using Lifecycle = ApiAgainstStandIn;

/// Index of a call in the record; the size when it is missing.
size_t indexOf(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

TEST_F(Lifecycle, TheRoadFromStartToStop) {
  make();
  ASSERT_EQ(api->start(&spi), 0);
  ASSERT_TRUE(spi.await("start 0 1"));
  EXPECT_EQ(api->getInstrumentCount(), -20005);
  ASSERT_EQ(api->login("880001", "Trade1234"), 0);
  ASSERT_TRUE(spi.await("login 0 2"));
  ASSERT_TRUE(spi.await("ready"));
  EXPECT_NE(api->getAccount(), nullptr);
  EXPECT_EQ(api->getExchangeCount(), 2);
  EXPECT_EQ(api->getInstrumentCount(), 3);
  EXPECT_EQ(api->login("880001", "Trade1234"), -20009);

  ASSERT_EQ(api->logout(), 0);
  ASSERT_TRUE(spi.await("logout 0"));
  EXPECT_EQ(api->getInstrumentCount(), -20005);
  EXPECT_EQ(api->logout(), -20005);

  ASSERT_EQ(api->stop(), 0);
  // Reported before stop returns, and nothing after it.
  const auto atStop = spi.calls();
  EXPECT_EQ(atStop.back(), "stop 1001");
  EXPECT_EQ(api->stop(), -20004);
  EXPECT_EQ(api->login(), -20004);
  EXPECT_EQ(spi.calls(), atStop);
}

TEST_F(Lifecycle, RefusalsBeforeAStart) {
  make();
  EXPECT_EQ(api->stop(), -20004);
  EXPECT_EQ(api->login(), -20004);
  EXPECT_EQ(api->login("880001", "Trade1234"), -20004);
  EXPECT_EQ(api->logout(), -20004);
  EXPECT_EQ(api->changePassword("Trade1234", "Abc123!x"), -20004);
  EXPECT_EQ(api->syncFunds(100), -20004);
  EXPECT_EQ(api->getInstrumentCount(), -20004);
  EXPECT_EQ(api->getAccount(), nullptr);
  EXPECT_EQ(api->start(nullptr), -10001);
}

TEST_F(Lifecycle, StartNeedsBothServersBeforeAnySessionExists) {
  const struct {
    const char* key;
    const char* value;
    int result;
  } cases[] = {
      {"TRADE_SERVER_IP", "0.0.0.0", -11005},
      {"TRADE_SERVER_PORT", "0", -11006},
      {"QUERY_SERVER_IP", "0.0.0.0", -11007},
      {"QUERY_SERVER_PORT", "0", -11008},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    make();
    ASSERT_EQ(api->setConfig(c.key, c.value), 0);
    EXPECT_EQ(api->start(&spi), c.result);
    EXPECT_EQ(api->stop(), -20004);  // no session was made
  }
  EXPECT_EQ(standIn.connections(), 0u);
}

class VersionedSpi : public RecordingSpi {
 public:
  explicit VersionedSpi(const char* version) : version_(version) {}
  const char* getVersion() override { return version_; }

 private:
  const char* version_;
};

TEST_F(Lifecycle, TheVersionCheckIgnoresCaseAndRefusesAnotherVersion) {
  make("CHECK_VERSION_ENABLED=true\n");
  VersionedSpi other("4.1.1361-c492dfca");
  EXPECT_EQ(api->start(&other), -10007);
  VersionedSpi missing(nullptr);
  EXPECT_EQ(api->start(&missing), -10007);
  VersionedSpi upper("4.1.1360-C492DFCA");
  EXPECT_EQ(api->start(&upper), 0);
  EXPECT_TRUE(upper.await("start 0 1"));
  // The default version is the library's own.
  ASSERT_EQ(api->stop(), 0);
  EXPECT_EQ(api->start(&spi), 0);
}

TEST_F(Lifecycle, ALoginFromInsideOnStartGoesThrough) {
  make();
  int loginResult = 1;
  spi.startHook = [&] { loginResult = api->login("880001", "Trade1234"); };
  ASSERT_EQ(api->start(&spi), 0);
  ASSERT_TRUE(spi.await("ready"));
  EXPECT_EQ(loginResult, 0);
}

TEST_F(Lifecycle, TheLoginsStoreTheirTextsAsTheyStand) {
  make();
  ASSERT_EQ(api->setConfig("ACCOUNT_ID", "880001"), 0);
  ASSERT_EQ(api->setConfig("ACCOUNT_PWD", "Trade1234"), 0);
  ASSERT_EQ(api->start(&spi), 0);
  // An empty password replaces the one before and is refused.
  EXPECT_EQ(api->login("880001", ""), -11002);
  EXPECT_EQ(api->login(), -11002);
  EXPECT_EQ(api->login("", "Trade1234"), -11001);
  EXPECT_EQ(api->login("880001", "Trade1234", "", kTestAuthCode), -11003);
  EXPECT_EQ(api->login("880001", "Trade1234", kTestAppId, ""), -11004);
  EXPECT_EQ(api->login(nullptr, "Trade1234"), -10001);
  EXPECT_EQ(api->login("880001", nullptr), -10001);
  EXPECT_EQ(api->login("880001", "Trade1234", nullptr, kTestAuthCode), -10001);
  EXPECT_EQ(standIn.requestsOf(standin::tid::kLogin).size(), 0u);
  EXPECT_EQ(api->login("880001", "Trade1234", kTestAppId, kTestAuthCode), 0);
  EXPECT_TRUE(spi.await("ready"));
  EXPECT_EQ(api->getConfig("ACCOUNT_ID"), std::string("880001"));
}

TEST_F(Lifecycle, ARepeatedStartKeepsTheCallbackObject) {
  make();
  ready();
  RecordingSpi other;
  EXPECT_EQ(api->start(&other), -20007);
  ASSERT_EQ(api->stop(), 0);
  EXPECT_TRUE(spi.has("stop 1001"));
  EXPECT_TRUE(other.calls().empty());
}

// While logging in the session neither opens again nor changes whom it reports to: the
// program may free the object it offered.
TEST_F(Lifecycle, AStartWhileLoggingInKeepsTheCallbackObject) {
  make();
  ASSERT_EQ(api->start(&spi), 0);
  standIn.holdOutput();
  ASSERT_EQ(api->login("880001", "Trade1234"), 0);
  ASSERT_TRUE(standIn.await([&] { return standIn.requestsOf(standin::tid::kLogin).size() == 1; }));
  {
    RecordingSpi other;
    EXPECT_EQ(api->start(&other), -10002);
    EXPECT_TRUE(other.calls().empty());
  }
  standIn.resumeOutput();
  EXPECT_TRUE(spi.await("ready"));
  ASSERT_EQ(api->stop(), 0);
  EXPECT_EQ(spi.calls().back(), "stop 1001");
  EXPECT_EQ(spi.count("start 0 1"), 1u);
}

TEST_F(Lifecycle, AReopeningIsNotTheFirstAndNeedsANewLogin) {
  make("TCP_RECONNECT_ENABLED=true\nTCP_RETRY_INTERVAL=10\nTCP_RETRY_INTERVAL_MAX=20\n");
  ready();
  standIn.dropConnection();
  ASSERT_TRUE(spi.await("start 0 0"));
  EXPECT_EQ(api->getInstrumentCount(), -20005);
  EXPECT_EQ(api->insertOrder(KVTOrderRequest{}), -20005);
  ASSERT_EQ(api->login("880001", "Trade1234"), 0);
  EXPECT_TRUE(spi.awaitCount("ready", 2));
  EXPECT_EQ(spi.count("start 0 1"), 1u);
}

TEST_F(Lifecycle, AFailedOpeningLeavesAClosedSessionThatOnlyTheDestructorReleases) {
  pointAtRefusingPort();
  make();
  EXPECT_NE(api->start(&spi), 0);
  EXPECT_EQ(api->stop(), -20008);
  EXPECT_EQ(api->stop(), -20008);
  api.reset();
  EXPECT_FALSE(spi.has("stop 1001"));
}

// --- Ending the session while the library is busy ---

enum class Ending { Stop, Delete };

class EndingWhileBusy : public ApiAgainstStandIn, public ::testing::WithParamInterface<Ending> {
 protected:
  /// Stops or deletes the object on a thread of its own; "returned" marks the end.
  std::thread end() {
    return std::thread([this] {
      if (GetParam() == Ending::Stop) {
        EXPECT_EQ(api->stop(), 0);
      } else {
        api.reset();
      }
      spi.add("returned");
    });
  }
};

TEST_P(EndingWhileBusy, ABlockedCallbackEndsBeforeTheEndReturnsAndNothingFollows) {
  make();
  Latch latch;
  spi.readyHook = [&] { latch.wait(); };
  ASSERT_EQ(api->start(&spi), 0);
  ASSERT_EQ(api->login("880001", "Trade1234"), 0);
  ASSERT_TRUE(latch.awaitEntered());
  std::thread ending = end();
  // The close shuts the link before it waits for the blocked network thread.
  ASSERT_TRUE(standIn.await([&] { return !standIn.linked(); }));
  EXPECT_FALSE(spi.has("returned"));
  latch.open();
  ending.join();
  const auto calls = spi.calls();
  ASSERT_EQ(calls.back(), "returned");
  EXPECT_LT(indexOf(calls, "ready"), indexOf(calls, "stop 1001"));
  EXPECT_EQ(indexOf(calls, "stop 1001") + 1, calls.size() - 1);
}

TEST_P(EndingWhileBusy, LoggingInIsCutShort) {
  make();
  ASSERT_EQ(api->start(&spi), 0);
  standIn.holdOutput();
  ASSERT_EQ(api->login("880001", "Trade1234"), 0);
  ASSERT_TRUE(standIn.await([&] { return standIn.requestsOf(standin::tid::kLogin).size() == 1; }));
  std::thread ending = end();
  ending.join();
  standIn.resumeOutput();
  const auto calls = spi.calls();
  EXPECT_EQ(calls, (std::vector<std::string>{"start 0 1", "stop 1001", "returned"}));
}

INSTANTIATE_TEST_SUITE_P(StopAndDelete, EndingWhileBusy,
                         ::testing::Values(Ending::Stop, Ending::Delete));

/// Holds the task service until the test opens the latch.
struct HoldingTask : Task {
  explicit HoldingTask(Latch& latch) : latch(latch) {}
  int doTask() override {
    latch.wait();
    return 0;
  }
  Latch& latch;
};

// The end closes the link itself and waits for the network thread: it never leaves the close
// to the task service, which may be busy for longer than any fixed pause (deleting another
// session, say). Otherwise the network thread would go on past the end, read the reports still
// on their way and call into the object the end has freed (the address sanitizer watches).
TEST_P(EndingWhileBusy, TheLinkIsClosedBeforeTheEndReturnsWhileTheTaskServiceIsBusy) {
  make();
  ready();
  const KVTInstrument* copper = api->getInstrumentByID("cu2606");
  ASSERT_NE(copper, nullptr);
  standIn.holdOutput();
  KVTOrderRequest order{};
  order.localOrderID = 1;
  order.direction = KVT_DIRECTION_BUY;
  order.price = 70'000.0;  // at the stand-in's price: it fills
  order.volume = 1;
  order.minVolume = 1;
  order.instrument = copper;
  ASSERT_EQ(api->insertOrder(order), 0);
  ASSERT_TRUE(standIn.await([&] { return standIn.fastMessages().size() == 1; }));

  Latch busy;
  TaskService::getInstance()->postTask(std::make_unique<HoldingTask>(busy));
  ASSERT_TRUE(busy.awaitEntered());
  end().join();
  // The order's reports go out now, to a link that is already closed.
  standIn.resumeOutput();
  EXPECT_TRUE(standIn.await([&] { return !standIn.linked(); }));
  busy.open();
  drainTaskService();
  const auto calls = spi.calls();
  EXPECT_EQ(indexOf(calls, "stop 1001") + 1, indexOf(calls, "returned"));
  EXPECT_EQ(calls.back(), "returned");
}

TEST_F(Lifecycle, AStopFromInsideACallbackNeitherWaitsNorReportsItsOwnStop) {
  make();
  int stopResult = 1;
  spi.readyHook = [&] { stopResult = api->stop(); };
  ready();
  EXPECT_EQ(stopResult, 0);
  ASSERT_TRUE(standIn.await([&] { return !standIn.linked(); }));
  EXPECT_EQ(api->stop(), -20004);
  // A new session serves the next start.
  spi.readyHook = nullptr;
  ASSERT_EQ(api->start(&spi), 0);
  ASSERT_TRUE(spi.awaitCount("start 0 1", 2));
  EXPECT_FALSE(spi.has("stop 1001"));
}

TEST_F(Lifecycle, ADeleteFromInsideACallbackLeavesNothingBehind) {
  make();
  spi.loginHook = [&] { api.reset(); };
  ASSERT_EQ(api->start(&spi), 0);
  ASSERT_EQ(api->login("880001", "Trade1234"), 0);
  ASSERT_TRUE(spi.await("login 0 2"));
  ASSERT_TRUE(standIn.await([&] { return !standIn.linked(); }));
  drainTaskService();
  EXPECT_FALSE(spi.has("stop 1001"));
  EXPECT_FALSE(spi.has("ready"));
}

TEST_F(Lifecycle, ADeleteFromInsideOnStopLeavesTheObjectUntouched) {
  // The object forgets its session before the callback, as nothing of it may be written once
  // the program has deleted it there; the address sanitizer watches.
  make();
  // Set before the session's threads start, so that the hook is theirs to read.
  spi.stopHook = [&] { api.reset(); };
  ready();
  standIn.dropConnection();
  ASSERT_TRUE(spi.await("stop 1004"));
  drainTaskService();
  EXPECT_EQ(api, nullptr);
}

// --- The base object's order entry ---

TEST_F(Lifecycle, TheBaseObjectRefusesOrderEntry) {
  SessionConfig config;
  ASSERT_TRUE(SessionConfigLoader::loadConfig(writeConfig().c_str(), config));
  KVTMMDaveriRer base;
  base.applyConfig(config);
  EXPECT_EQ(base.insertOrder(KVTOrderRequest{}), -20004);
  ASSERT_EQ(base.start(&spi), 0);
  EXPECT_EQ(base.cancelOrder(nullptr), -20005);
  ASSERT_EQ(base.login("880001", "Trade1234"), 0);
  ASSERT_TRUE(spi.await("ready"));
  EXPECT_EQ(base.insertOrder(KVTOrderRequest{}), -10002);
  EXPECT_EQ(base.cancelQuote(1, 7), -10002);
  EXPECT_EQ(base.combinePositions(KVTCombPositionRequest{}), -10002);
  char buffer[64];
  EXPECT_EQ(base.buildWarmOrder(buffer, sizeof(buffer), nullptr), -10002);
}

}  // namespace
}  // namespace kvt::testing_support
