// The API object's account requests, local queries and configuration, against the stand-in's
// sample day: SHFE and CFFEX, instruments cu2606, cu2606C72000 and IF2606.
#include <kvt/kvt_api.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "api/objects_fixture.h"
#include "support/process_log.h"
#include "wire/ftd_fields.h"

namespace kvt::testing_support {
namespace {

class Queries : public ApiAgainstStandIn {
 protected:
  void SetUp() override {
    ApiAgainstStandIn::SetUp();
    make();
    ready();
  }
};

TEST_F(Queries, RecordsByIndexAndById) {
  EXPECT_EQ(api->getExchangeCount(), 2);
  const KVTExchange* shfe = api->getExchange(0);
  ASSERT_NE(shfe, nullptr);
  EXPECT_STREQ(shfe->exchangeID, "SHFE");
  EXPECT_EQ(api->getExchange(-1), nullptr);
  EXPECT_EQ(api->getExchange(2), nullptr);

  EXPECT_EQ(api->getInstrumentCount(), 3);
  const KVTInstrument* future = api->getInstrumentByID("cu2606");
  ASSERT_NE(future, nullptr);
  EXPECT_EQ(api->getInstrumentByID("cu2607"), nullptr);
  EXPECT_EQ(api->getInstrumentByID(nullptr), nullptr);
  EXPECT_EQ(api->getInstrument(-1), nullptr);
  EXPECT_NE(api->getProductByID("IF"), nullptr);
  EXPECT_EQ(api->getProductByID(nullptr), nullptr);
  EXPECT_EQ(api->getQuoteCount(), 0);
  EXPECT_EQ(api->getQuote(0), nullptr);
  // A bad argument is logged; an index past the count or an unknown ID finds nothing quietly.
  EXPECT_EQ(logCount("getExchange() - "), 1u);
  EXPECT_EQ(logCount("getExchange() - pos invalid: -1"), 1u);
  EXPECT_EQ(logCount("getInstrumentByID() - "), 1u);
  EXPECT_EQ(logCount("getInstrumentByID() - instrument id is null."), 1u);
  EXPECT_EQ(logCount("getQuote() - "), 0u);
}

TEST_F(Queries, ASearchWithoutAnArrayCountsItsMatches) {
  KVTOrderRequest request{};
  request.localOrderID = 1;
  request.direction = KVT_DIRECTION_BUY;
  request.price = 1.0;  // below every price of the day: it rests
  request.volume = 1;
  const KVTInstrument* copper = api->getInstrumentByID("cu2606");
  ASSERT_NE(copper, nullptr);
  request.instrument = copper;
  ASSERT_EQ(api->insertOrder(request), 0);
  ASSERT_TRUE(spi.await("order 1 queuing"));

  KVTOrderFilter orders{};
  std::memset(orders.statuses, 255, sizeof(orders.statuses));
  orders.offsetFlag = 255;
  orders.orderCategory = 255;
  orders.orderType = 255;
  EXPECT_EQ(api->findOrders(orders, 0, nullptr), 1);
  EXPECT_EQ(api->findOrders(orders, 2, nullptr), 1);
  KVTTradeFilter trades{};
  trades.offsetFlag = 255;
  EXPECT_EQ(api->findTrades(trades, 1, nullptr), 0);
  KVTQuoteFilter quotes{};
  std::memset(quotes.statuses, 255, sizeof(quotes.statuses));
  EXPECT_EQ(api->findQuotes(quotes, 1, nullptr), 0);
}

TEST_F(Queries, PasswordChange) {
  // Six characters of two classes; thirteen of all four; a character outside the set.
  for (const char* weak : {"abc123", "Abc123!@#xyzQ", "Abc12 3"}) {
    SCOPED_TRACE(weak);
    EXPECT_EQ(api->changePassword("Trade1234", weak), 1227);
  }
  EXPECT_EQ(api->changePassword(nullptr, "Abc123!x"), -10001);
  EXPECT_EQ(api->changePassword("Trade1234", nullptr), -10001);
  EXPECT_TRUE(standIn.requestsOf(standin::tid::kPasswordChange).empty());
  ASSERT_EQ(api->changePassword("Trade1234", "Abc123!x"), 0);
  EXPECT_TRUE(spi.await("password 0"));
}

TEST_F(Queries, FundsAreAskedForAndAwaited) {
  EXPECT_EQ(api->syncFunds(2000), 0);
  EXPECT_EQ(standIn.requestsOf(standin::tid::kAccountQuery).size(), 1u);
}

// A callback may trade and read the mirror. The funds' answer would come in on the thread the
// callback holds: a wait without limit is refused instead of hanging the session, and a limited
// one runs out.
TEST_F(ApiAgainstStandIn, ACallbackTradesAndQueriesButCannotAwaitTheFunds) {
  make();
  int unlimited = 0, limited = 0, inserted = -1;
  const KVTAccount* account = nullptr;
  spi.readyHook = [&] {
    unlimited = api->syncFunds(0);
    limited = api->syncFunds(20);
    account = api->getAccount();
    KVTOrderRequest request{};
    request.localOrderID = 7;
    request.direction = KVT_DIRECTION_BUY;
    request.price = 1.0;  // below every price of the day: it rests
    request.volume = 1;
    request.instrument = api->getInstrumentByID("cu2606");
    inserted = api->insertOrder(request);
  };
  ready();
  EXPECT_EQ(unlimited, -10002);
  EXPECT_EQ(limited, ETIMEDOUT);
  EXPECT_NE(account, nullptr);
  EXPECT_EQ(inserted, 0);
  EXPECT_TRUE(spi.await("order 7 queuing"));
  EXPECT_EQ(standIn.requestsOf(standin::tid::kAccountQuery).size(), 1u);  // the limited one
}

TEST_F(Queries, BookUpdatesReachOnlySubscribedInstruments) {
  const KVTInstrument* future = api->getInstrumentByID("cu2606");
  const KVTInstrument* index = api->getInstrumentByID("IF2606");
  ASSERT_NE(future, nullptr);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(api->updateBook(nullptr, 1, 1, 1, 1, 1), -10001);
  // Updates run on the session's thread in the order given, and the subscription is read
  // there: it changes only after a callback, when every earlier update has been taken. An
  // update of an unsubscribed instrument runs, but the program hears nothing of it.
  ASSERT_EQ(api->subscribe(future), 0);
  ASSERT_EQ(api->updateBook(index, 3'900, 3'899, 1, 3'901, 1), 0);
  ASSERT_EQ(api->updateBook(future, 70'010, 70'000, 3, 70'020, 4), 0);
  ASSERT_TRUE(spi.awaitCount("book", 1));
  ASSERT_EQ(api->subscribe(nullptr), 0);
  ASSERT_EQ(api->updateBook(index, 3'902, 3'901, 1, 3'903, 1), 0);
  ASSERT_TRUE(spi.awaitCount("book", 2));
  ASSERT_EQ(api->unsubscribe(index), 0);
  ASSERT_EQ(api->updateBook(index, 3'904, 3'903, 1, 3'905, 1), 0);
  ASSERT_EQ(api->updateBook(future, 70'030, 70'020, 3, 70'040, 4), 0);
  ASSERT_TRUE(spi.awaitCount("book", 3));
  const std::vector<double> prices = spi.bookPrices();
  EXPECT_EQ(std::vector<double>(prices.begin(), prices.begin() + 3),
            (std::vector<double>{70'010, 3'902, 70'030}));
}

TEST_F(Queries, ChannelPrioritiesGoOutForTheExchangesChannels) {
  const int priorities[] = {10, 20, 30};
  const KVTExchange* shfe = api->getExchange(0);
  ASSERT_NE(shfe, nullptr);
  EXPECT_EQ(api->setChannelPriorities(shfe, priorities, 3, 3), -10001);
  EXPECT_EQ(api->setChannelPriorities(shfe, nullptr, 3, 1), -10001);
  // Two exchanges: which one is meant must be said.
  EXPECT_EQ(api->setChannelPriorities(nullptr, priorities, 3, 1), -10001);
  EXPECT_TRUE(standIn.requestsOf(standin::tid::kInvoke).empty());

  ASSERT_EQ(api->setChannelPriorities(shfe, priorities, 3, 2), 0);
  const auto invokes = standIn.requestsOf(standin::tid::kInvoke);
  ASSERT_EQ(invokes.size(), 1u);
  const auto record = invokes[0].read<FtdInvokeSync>();
  ASSERT_TRUE(record.has_value());
  const uint8_t* bytes = record->bytes;
  const int channels = shfe->getChannelCount();
  ASSERT_GE(channels, 1);
  ASSERT_LE(channels, 2);
  EXPECT_EQ(bytes[4], 2);  // mode
  uint16_t entries = 0;
  std::memcpy(&entries, bytes + 5, sizeof(entries));
  EXPECT_EQ(entries, channels);
  for (int i = 0; i < channels; ++i) {
    EXPECT_EQ(bytes[7 + i], shfe->getChannel(i));
    int32_t priority = 0;
    std::memcpy(&priority, bytes + 23 + 4 * i, sizeof(priority));
    EXPECT_EQ(priority, priorities[i]);
  }
  int32_t beyond = 1;
  std::memcpy(&beyond, bytes + 23 + 4 * channels, sizeof(beyond));
  EXPECT_EQ(beyond, 0);
}

// --- Configuration at run time ---

using Configuration = ApiAgainstStandIn;

TEST_F(Configuration, ValuesAsTextsInARingOfThirtyTwoPerThread) {
  api.reset(makeKVTApi(nullptr));
  ASSERT_NE(api, nullptr);
  EXPECT_STREQ(api->getConfig("HEARTBEAT_INTERVAL"), "6000");
  ASSERT_EQ(api->setConfig("ACCOUNT_PWD", "Trade1234"), 0);
  EXPECT_STREQ(api->getConfig("ACCOUNT_PWD"), "");
  EXPECT_STREQ(api->getConfig(nullptr), "");

  const char* first = api->getConfig("HEARTBEAT_INTERVAL");
  for (int i = 0; i < 31; ++i) api->getConfig("HEARTBEAT_INTERVAL");
  EXPECT_STREQ(first, "6000");
  api->getConfig("RUN_MODE");  // the 33rd call takes the first one's place
  EXPECT_STREQ(first, "0");
}

TEST_F(Configuration, ABadValueChangesNothing) {
  api.reset(makeKVTApi(nullptr));
  ASSERT_NE(api, nullptr);
  const std::string before = api->getConfig("COMBINATION_TYPES");
  EXPECT_EQ(api->setConfig("COMBINATION_TYPES", "1,x"), -11009);
  EXPECT_EQ(api->getConfig("COMBINATION_TYPES"), before);
  EXPECT_EQ(api->setConfig(nullptr, "1"), -10001);
  EXPECT_EQ(api->setConfig("RUN_MODE", nullptr), -10001);
  api->enableAutoCombinePosition(true);
  EXPECT_STREQ(api->getConfig("COMBINATION_ENABLED"), "true");
  EXPECT_STREQ(api->getConfig("combinedContractAuthorize"), "1");
}

TEST_F(Configuration, TheReportFilterPassesAllUntilSetAndReachesTheSession) {
  make();
  EXPECT_EQ(api->getReportFilter(nullptr), -10001);
  KVTReportFilter filter;
  std::memset(&filter, 0x5a, sizeof(filter));
  ASSERT_EQ(api->getReportFilter(&filter), 0);
  EXPECT_EQ(filter.productFilter, 0xFFFF);
  EXPECT_EQ(filter.instrumentFilter[0], '\0');
  EXPECT_EQ(filter.orderGroupEnabled, 0);

  KVTReportFilter wanted{};
  wanted.productFilter = 3;
  std::strcpy(wanted.instrumentFilter, "cu");
  ASSERT_EQ(api->setReportFilter(wanted), 0);
  ASSERT_EQ(api->start(&spi), 0);
  KVTReportFilter inForce{};
  ASSERT_EQ(api->getReportFilter(&inForce), 0);
  EXPECT_EQ(inForce.productFilter, 3);
  EXPECT_STREQ(inForce.instrumentFilter, "cu");
}

// Inside onStop the filter is still the session's, as the trading system answered it at login
// (an order-group switch of 5 answers as 1); once onStop has returned it is the one set.
TEST_F(Configuration, InsideOnStopTheReportFilterIsStillTheSessions) {
  make();
  KVTReportFilter wanted{};
  wanted.productFilter = 3;
  wanted.orderGroupEnabled = 5;
  ASSERT_EQ(api->setReportFilter(wanted), 0);
  std::atomic<int> insideOnStop{-1};
  spi.stopHook = [&] {
    KVTReportFilter heard{};
    if (api->getReportFilter(&heard) == 0) insideOnStop = heard.orderGroupEnabled;
  };
  ready();
  KVTReportFilter inForce{};
  ASSERT_EQ(api->getReportFilter(&inForce), 0);
  EXPECT_EQ(inForce.orderGroupEnabled, 1);
  standIn.dropConnection();
  ASSERT_TRUE(spi.await("stop 1004"));
  EXPECT_EQ(insideOnStop.load(), 1);
  ASSERT_EQ(api->getReportFilter(&inForce), 0);
  EXPECT_EQ(inForce.orderGroupEnabled, 5);
  EXPECT_EQ(inForce.productFilter, 3);
}

TEST_F(Configuration, TheFactoryNeedsAReadableFile) {
  EXPECT_EQ(makeKVTApi("no-such-file.ini"), nullptr);
  api.reset(makeKVTApi(nullptr));
  ASSERT_NE(api, nullptr);
  EXPECT_STREQ(api->getConfig("TRADE_SERVER_IP"), "0.0.0.0");
  EXPECT_STREQ(api->getVersion(), getKVTVersion());
}

}  // namespace
}  // namespace kvt::testing_support
