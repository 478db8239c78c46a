// Refusals, the cancel forms by id type, a re-login's new tokens and order entry from several
// threads, against the stand-in.
#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <thread>

#include "api/fast_fixture.h"
#include "support/process_log.h"

namespace kvt::testing_support {
namespace {

using Refusals = FastApiAgainstStandIn;

TEST_F(Refusals, BeforeStartAndBeforeLoginNothingIsSent) {
  api = std::make_unique<FastApiUnderTest>();
  api->applyConfig(config());
  KVTOrderRequest order{};
  uint8_t buffer[64];
  EXPECT_EQ(api->insertOrder(order), -20004);
  EXPECT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_SYSTEM, 1), -20004);
  EXPECT_EQ(api->cancelOrders("cu", 0), -20004);
  EXPECT_EQ(api->buildWarmOrder(buffer, sizeof buffer, nullptr), -20004);
  ASSERT_EQ(api->start(&user), 0);
  EXPECT_EQ(api->insertOrder(order), -20005);
  EXPECT_EQ(api->cancelQuote(KVT_ORDER_ID_TYPE_LOCAL, 1), -20005);
  EXPECT_EQ(api->buildWarmOrder(buffer, sizeof buffer, nullptr), -20005);
  EXPECT_TRUE(standIn.fastMessages().empty());
}

/// Cancels from inside the login, before the order path has its messages ready: as a thread
/// of the program would that keeps trying until order entry opens.
class EarlyCanceller : public FastApiUnderTest {
 public:
  int early = 1;

 protected:
  bool prepareOrderEntry(KvtTradeSessionImp& trade) override {
    early = cancelOrder(KVT_ORDER_ID_TYPE_SYSTEM, 5, nullptr);
    return FastApiUnderTest::prepareOrderEntry(trade);
  }
};

TEST_F(Refusals, AnOrderBeforeTheLoginHasReadiedTheMessagesIsRefusedAndNothingGoes) {
  auto owned = std::make_unique<EarlyCanceller>();
  EarlyCanceller& canceller = *owned;
  api = std::move(owned);
  api->applyConfig(config());
  ASSERT_EQ(api->start(&user), 0);
  ASSERT_EQ(api->login("880001", "Trade1234"), 0);
  ASSERT_TRUE(user.awaitReady(1));
  EXPECT_EQ(canceller.early, -20005);
  // The first message to go carries the login's identity.
  ASSERT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_SYSTEM, 6, nullptr), 0);
  const auto messages = awaitMessages(1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(valueOf(standin::headOf(messages[0]).token), kShfeToken);
}

TEST_F(Refusals, AStopShutsOrderEntryUntilTheNextSessionLogsIn) {
  loggedIn();
  // The request names no instrument: an order entry left open would answer -23001.
  ASSERT_EQ(api->stop(), 0);
  EXPECT_EQ(api->insertOrder(KVTOrderRequest{}), -20004);
  ASSERT_EQ(api->start(&user), 0);
  EXPECT_EQ(api->insertOrder(KVTOrderRequest{}), -20005);
}

TEST_F(Refusals, ARefusedRequestMovesNoCounterAndSendsNothing) {
  loggedIn();
  const KVTInstrument* copper = instrument("cu2606");
  const KVTExchange* shfe = exchange(0);
  ASSERT_TRUE(copper && shfe);
  const KVTOrderRequest good = buyOpen(copper, 1);
  auto with = [&](auto change) {
    KVTOrderRequest order = good;
    change(order);
    return order;
  };
  const KVTOrderRequest badChannel = with([](auto& o) { o.channelSelectionType = 3; });
  const KVTOrderRequest noInstrument = with([](auto& o) { o.instrument = nullptr; });
  const KVTOrderRequest bigVolume = with([](auto& o) { o.volume = 70'000; });
  const KVTOrderRequest bigMinimum = with([](auto& o) { o.minVolume = 65'536; });
  const KVTOrderRequest seventeen[17] = {};
  const KVTOrderRequest thirdWithout[] = {good, good, noInstrument, good, good};
  const KVTOrderRequest secondTooBig[] = {good, bigVolume};
  KVTCancelRequest kindOne{};
  kindOne.kind = 1;
  kindOne.idType = KVT_ORDER_ID_TYPE_SYSTEM;
  KVTCancelRequest badFront{};
  badFront.kind = 2;
  badFront.idType = KVT_ORDER_ID_TYPE_SYSTEM;
  badFront.channelSelectionType = 3;
  KVTCancelRequest unknownOnBadFront = badFront;
  unknownOnBadFront.orderID = 999'999;
  const int unknownIds[] = {999'999};
  KVTOrder finished{};
  finished.sysOrderID = 77;
  finished.orderStatus = KVT_ORDER_STATUS_ALL_TRADED;
  finished.instrument = copper;
  KVTOrder withoutInstrument = finished;
  withoutInstrument.orderStatus = KVT_ORDER_STATUS_QUEUING;
  withoutInstrument.instrument = nullptr;
  const int seventeenIds[17] = {};
  const uint32_t massIds[301] = {};
  KVTExecOrderRequest exec{};
  exec.direction = 3;
  exec.instrument = copper;
  KVTExecOrderRequest execWithout{};
  execWithout.direction = 1;
  KVTQuoteRequest fakQuote{};
  fakQuote.orderType = 1;
  fakQuote.instrument = copper;
  KVTQuoteRequest bigQuote{};
  bigQuote.askVolume = 70'000;
  bigQuote.instrument = copper;
  KVTCombPositionRequest combine{};
  const std::string longFilter(43, 'c');
  uint8_t buffer[64];

  struct Row {
    const char* what;
    std::function<int()> call;
    int expected;
  };
  const Row rows[] = {
      {"insert, front type 3", [&] { return api->insertOrder(badChannel); }, -10001},
      {"insert, no instrument", [&] { return api->insertOrder(noInstrument); }, -23001},
      {"insert, 70000 lots", [&] { return api->insertOrder(bigVolume); }, -10001},
      {"insert, minimum 65536", [&] { return api->insertOrder(bigMinimum); }, -10001},
      {"batch of 17", [&] { return api->insertOrders(seventeen, 17); }, -21005},
      {"batch, null", [&] { return api->insertOrders(nullptr, 1); }, -10001},
      {"batch, empty", [&] { return api->insertOrders(&good, 0); }, -10001},
      {"batch, third without instrument", [&] { return api->insertOrders(thirdWithout, 5); },
       -23001},
      {"batch, second 70000 lots", [&] { return api->insertOrders(secondTooBig, 2); }, -10001},
      {"cancel, null order", [&] { return api->cancelOrder(nullptr); }, -10001},
      {"cancel, finished order", [&] { return api->cancelOrder(&finished); }, -21005},
      {"cancel, order without instrument", [&] { return api->cancelOrder(&withoutInstrument); },
       -10001},
      {"cancel, local id 0", [&] { return api->cancelOrder(KVT_ORDER_ID_TYPE_LOCAL, 0); }, -21101},
      {"cancel, local id above the object's maximum",
       [&] { return api->cancelOrder(KVT_ORDER_ID_TYPE_LOCAL, 5'000'001); }, -21101},
      {"cancel, unknown system id",
       [&] { return api->cancelOrder(KVT_ORDER_ID_TYPE_SYSTEM, 999'999); }, -21004},
      {"cancel, id type 7", [&] { return api->cancelOrder(7, 1); }, -21004},
      {"cancel, request kind 1", [&] { return api->cancelOrder(kindOne, shfe); }, -10002},
      {"cancel, request front type 3", [&] { return api->cancelOrder(badFront, shfe); }, -10001},
      {"list, no orders", [&] { return api->cancelOrders(nullptr, size_t{1}); }, -10001},
      {"list, none known",
       [&] { return api->cancelOrders(KVT_ORDER_ID_TYPE_SYSTEM, unknownIds, 1); }, -21004},
      {"list, the only front type 3 on an unknown order",
       [&] { return api->cancelOrders(&unknownOnBadFront, 1, shfe); }, -21004},
      {"list, null ids", [&] { return api->cancelOrders(KVT_ORDER_ID_TYPE_SYSTEM, nullptr, 2); },
       -10001},
      {"list, 17 local ids",
       [&] { return api->cancelOrders(KVT_ORDER_ID_TYPE_LOCAL, seventeenIds, 17); }, -21005},
      {"filter, 43 characters", [&] { return api->cancelOrders(longFilter.c_str(), 0); }, -10001},
      {"filter, product filter 4", [&] { return api->cancelOrders("cu", 4); }, -10001},
      {"filter, null", [&] { return api->cancelOrders(static_cast<const char*>(nullptr), 0); },
       -10001},
      {"mass, 301 ids", [&] { return api->cancelMassOrders(1, massIds, 301, shfe); }, -21005},
      {"mass, exchange ids", [&] { return api->cancelMassOrders(2, massIds, 1, shfe); }, -10002},
      {"mass, no exchange on two", [&] { return api->cancelMassQuotes(1, massIds, 1, nullptr); },
       -10001},
      {"mass, null ids", [&] { return api->cancelMassOrders(1, nullptr, 2, shfe); }, -10001},
      {"exec, direction 3", [&] { return api->insertExecOrder(exec); }, -10001},
      {"exec, no instrument", [&] { return api->insertExecOrder(execWithout); }, -23001},
      {"exec cancel, local id 0", [&] { return api->cancelExecOrder(KVT_ORDER_ID_TYPE_LOCAL, 0); },
       -21101},
      {"quote, fak", [&] { return api->insertQuote(fakQuote); }, -10001},
      {"quote, 70000 lots", [&] { return api->insertQuote(bigQuote); }, -10001},
      {"quote cancel, id type 7", [&] { return api->cancelQuote(7, 1); }, -21024},
      {"quote cancel, null", [&] { return api->cancelQuote(nullptr); }, -10001},
      {"demand, no instrument", [&] { return api->demandQuote(nullptr, 1); }, -23001},
      {"combination, not offered", [&] { return api->combinePositions(combine); }, -10002},
      {"warm order, 63 bytes", [&] { return api->buildWarmOrder(buffer, 63, nullptr); }, -10001},
  };
  for (const Row& row : rows) EXPECT_EQ(row.call(), row.expected) << row.what;

  // The first message to go is the next good one, numbered as the first of each counter.
  ASSERT_EQ(api->insertOrder(good), 0);
  ASSERT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_SYSTEM, 1, shfe), 0);
  const auto messages = awaitMessages(2);
  ASSERT_EQ(messages.size(), 2u);
  const FastHead insert = standin::headOf(messages[0]);
  const FastHead cancel = standin::headOf(messages[1]);
  EXPECT_EQ(valueOf(insert.messageId), 'e');
  EXPECT_EQ(valueOf(insert.seqNo), 1u);
  EXPECT_EQ(valueOf(insert.requestID & 0xFFFF), 1u);
  EXPECT_EQ(valueOf(cancel.seqNo), 1u);
  EXPECT_EQ(valueOf(cancel.requestID), insert.requestID + 1);
}

}  // namespace
}  // namespace kvt::testing_support

namespace kvt::testing_support {
namespace {

/// A card that takes every datagram and reports that it sent none of its bytes.
struct SendsNothing : UdpTransporter {
  int load() override { return 0; }
  int unload() override { return 0; }
  int openTransporter() override { return 0; }
  int closeTransporter() override { return 0; }
  int64_t sendData(const char*, size_t, int) override { return 0; }
  int64_t sendRaw(const char*, size_t, int) override { return 0; }
};

// A count short of the message is a failed send, even a count of none, which would otherwise
// read as success.
TEST_F(FastApiAgainstStandIn, ASendThatReportsFewerBytesThanTheMessageIsAFailure) {
  // The card goes in before the login, which chooses the transporter orders go through.
  api = std::make_unique<FastApiUnderTest>();
  api->applyConfig(config());
  ASSERT_EQ(api->start(&user), 0);
  UdpTradeChannel* channel = api->orderChannel();
  ASSERT_NE(channel, nullptr);
  channel->setAcceleratedTransporter(std::make_unique<SendsNothing>());
  ASSERT_EQ(api->login("880001", "Trade1234"), 0);
  ASSERT_TRUE(user.awaitReady(1));
  const KVTInstrument* copper = instrument("cu2606");
  ASSERT_NE(copper, nullptr);
  constexpr int kUdpSendFailed = -13800;
  EXPECT_EQ(api->insertOrder(buyOpen(copper, 1)), kUdpSendFailed);
  const KVTOrderRequest batch[] = {buyOpen(copper, 2), buyOpen(copper, 3)};
  EXPECT_EQ(api->insertOrders(batch, 2), kUdpSendFailed);
  EXPECT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_SYSTEM, 5, exchange(0)), kUdpSendFailed);
}

using Relogin = FastApiAgainstStandIn;

TEST_F(Relogin, EveryOperationCarriesTheNewTokens) {
  loggedIn();
  constexpr uint32_t kNewShfe = 0x51000099;
  constexpr uint32_t kNewCffex = 0x55000099;
  uint8_t probe[64];
  ASSERT_EQ(api->logout(), 0);
  ASSERT_TRUE(eventually([&] { return api->buildWarmOrder(probe, 64, nullptr) == -20005; }));
  standIn.setToken(0, kNewShfe);
  standIn.setToken(1, kNewCffex);
  ASSERT_EQ(api->login("880001", "Trade1234"), 0);
  ASSERT_TRUE(user.awaitReady(2));

  const KVTInstrument* copper = instrument("cu2606");
  const KVTInstrument* call = instrument("cu2606C72000");
  const KVTInstrument* index = instrument("IF2606");
  const KVTExchange* shfe = exchange(0);
  ASSERT_TRUE(copper && call && index && shfe);
  ASSERT_EQ(api->insertOrder(buyOpen(copper, 1)), 0);
  const KVTOrderRequest batch[] = {buyOpen(index, 2), buyOpen(copper, 3)};
  ASSERT_EQ(api->insertOrders(batch, 2), 0);
  ASSERT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_SYSTEM, 5, nullptr), 0);
  ASSERT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_LOCAL, 99), 0);
  KVTExecOrderRequest exec{};
  exec.direction = 1;
  exec.instrument = call;
  ASSERT_EQ(api->insertExecOrder(exec), 0);
  ASSERT_EQ(api->cancelExecOrder(KVT_ORDER_ID_TYPE_LOCAL, 98), 0);
  KVTQuoteRequest quote{};
  quote.instrument = copper;
  ASSERT_EQ(api->insertQuote(quote), 0);
  ASSERT_EQ(api->cancelQuote(KVT_ORDER_ID_TYPE_LOCAL, 97), 0);
  ASSERT_EQ(api->demandQuote(index, 4), 0);
  ASSERT_EQ(api->cancelOrders("", 0), 0);
  const uint32_t ids[] = {1};
  ASSERT_EQ(api->cancelMassOrders(1, ids, 1, shfe), 0);
  ASSERT_EQ(api->cancelMassQuotes(1, ids, 1, shfe), 0);
  uint8_t warm[64];
  ASSERT_EQ(api->buildWarmOrder(warm, sizeof warm, nullptr), 0);

  const auto messages = awaitMessages(13);
  ASSERT_EQ(messages.size(), 13u);
  for (const auto& message : messages) {
    const FastHead head = standin::headOf(message);
    const uint32_t expected = head.clientIndex == kCffexClient ? kNewCffex : kNewShfe;
    EXPECT_EQ(valueOf(head.token), expected) << "kind " << head.messageId;
  }
  KvtOrderInsertMessage warmOrder;
  std::memcpy(&warmOrder, warm, sizeof warmOrder);
  // The warm-up order shows the identity the batch left in its first message.
  EXPECT_EQ(valueOf(warmOrder.head.clientIndex), kCffexClient);
  EXPECT_EQ(valueOf(warmOrder.head.token), kNewCffex);
}

TEST_F(FastApiAgainstStandIn, SeveralThreadsGetUniqueNumbersWithOrderLocking) {
  SessionConfig values = config();
  values.orderMtEnabled = true;
  loggedIn(values);
  const KVTInstrument* copper = instrument("cu2606");
  const KVTExchange* shfe = exchange(0);
  ASSERT_TRUE(copper && shfe);
  constexpr int kThreads = 4;
  constexpr int kEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        EXPECT_EQ(api->insertOrder(buyOpen(copper, t * kEach + i + 1)), 0);
        EXPECT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_SYSTEM, 1, shfe), 0);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  const auto messages = awaitMessages(2 * kThreads * kEach);
  ASSERT_EQ(messages.size(), size_t{2 * kThreads * kEach});
  std::vector<uint32_t> inserts, actions;
  std::set<uint32_t> requests;
  for (const auto& message : messages) {
    const FastHead head = standin::headOf(message);
    (head.messageId == 'e' ? inserts : actions).push_back(valueOf(head.seqNo));
    requests.insert(valueOf(head.requestID));
  }
  std::vector<uint32_t> oneToN(kThreads * kEach);
  std::iota(oneToN.begin(), oneToN.end(), 1u);
  std::sort(inserts.begin(), inserts.end());
  std::sort(actions.begin(), actions.end());
  EXPECT_EQ(inserts, oneToN);
  EXPECT_EQ(actions, oneToN);
  EXPECT_EQ(requests.size(), messages.size());
}

TEST_F(FastApiAgainstStandIn, WarmUpsRunThroughTheInsertCodesAndStopAtLogout) {
  SessionConfig values = config();
  values.warmEnabled = true;
  values.warmInterval = 10;
  loggedIn(values);
  ASSERT_TRUE(standIn.await([&] { return standIn.warmUpsReceived() >= 33; }));
  std::vector<uint8_t> codes;
  for (const auto& message : standIn.fastMessages()) {
    const auto& insert = std::get<KvtOrderInsertMessage>(message);
    EXPECT_EQ(valueOf(insert.head.requestID), kWarmUpRequestId);
    EXPECT_EQ(valueOf(insert.volumeTotalOriginal), 0);
    EXPECT_EQ(valueOf(insert.head.token), kShfeToken);
    codes.push_back(insert.insertType);
  }
  ASSERT_GE(codes.size(), 33u);
  for (size_t i = 0; i < 33; ++i) EXPECT_EQ(codes[i], i % 32 + 1) << "beat " << i;

  ASSERT_EQ(api->logout(), 0);
  uint8_t probe[64];
  ASSERT_TRUE(eventually([&] { return api->buildWarmOrder(probe, 64, nullptr) == -20005; }));
  const size_t afterLogout = standIn.warmUpsReceived();
  // A keep-alive round trip later no beat has followed.
  standIn.sendKeepAlive();
  EXPECT_FALSE(standIn.await([&] { return standIn.warmUpsReceived() > afterLogout; },
                             std::chrono::milliseconds(200)));
}

TEST_F(FastApiAgainstStandIn, WarmUpsGoOnWholeAcrossReconnectsWithNewTokens) {
  SessionConfig values = config();
  values.warmEnabled = true;
  values.warmInterval = 10;
  values.tcpReconnectEnabled = true;
  values.tcpRetryInterval = 10;
  values.tcpRetryIntervalMax = 20;
  loggedIn(values);
  constexpr int kRelogins = 4;
  for (int round = 1; round <= kRelogins; ++round) {
    // Each login re-stamps the messages while the warm runner keeps copying them.
    const uint32_t token = kShfeToken + static_cast<uint32_t>(round);
    standIn.setToken(0, token);
    standIn.dropConnection();
    ASSERT_TRUE(eventually([&] { return api->login("880001", "Trade1234") == 0; }))
        << "round " << round;
    ASSERT_TRUE(user.awaitReady(round + 1)) << "round " << round;
    const size_t before = standIn.warmUpsReceived();
    ASSERT_TRUE(standIn.await([&] { return standIn.warmUpsReceived() >= before + 3; }))
        << "round " << round;
  }
  // Every beat names the exchange by one login's client index and token, never a mix.
  for (const auto& message : standIn.fastMessages()) {
    const FastHead head = standin::headOf(message);
    EXPECT_EQ(valueOf(head.clientIndex), kShfeClient);
    EXPECT_GE(valueOf(head.token), kShfeToken);
    EXPECT_LE(valueOf(head.token), kShfeToken + kRelogins);
  }
}

}  // namespace
}  // namespace kvt::testing_support
