// The local-ID table is sized by the object's own MAX_ALLOWED_LOCAL_ORDER_ID, whatever the
// login announces; order entry sends any local ID and records only those within the table; a
// maximum whose table cannot be allocated shuts order entry.
#include <sys/resource.h>

#include <cstdint>
#include <string>

#include "api/fast_fixture.h"
#include "foundation/child_process.h"
#include "mirror/session_storage.h"
#include "protocol/kvt_trade_session_imp.h"
#include "support/process_log.h"
#include "support/sanitizers.h"

namespace kvt::testing_support {
namespace {

constexpr int32_t kHighestLocalIdOnTheWire = INT32_MAX;

standin::TradingDay announcingTheHighestId() {
  standin::TradingDay day = standin::TradingDay::sample();
  day.investorFeatures.cancelOrderByLocalID = 1;
  day.investorFeatures.maxAllowedLocalOrderID = kHighestLocalIdOnTheWire;
  return day;
}

class LocalIdTable : public FastApiAgainstStandIn {
 protected:
  LocalIdTable() : FastApiAgainstStandIn(announcingTheHighestId()) {}

  SessionConfig withMaximum(uint32_t highest) const {
    SessionConfig values = config();
    values.maxAllowedLocalOrderId = highest;
    return values;
  }
};

TEST_F(LocalIdTable, IsSizedByTheObjectsOwnMaximumNotByTheAnnouncedOne) {
  loggedIn(withMaximum(1000));
  const KvtInputOrderCache& table = api->mirror()->inputOrderCache();
  EXPECT_EQ(table.allocatedSize(), 1000u);
  EXPECT_EQ(table.maxLocalID(), 1000);
  EXPECT_EQ(std::string(api->getConfig("MAX_ALLOWED_LOCAL_ORDER_ID")), "1000");

  const KVTExchange* shfe = exchange(0);
  ASSERT_NE(shfe, nullptr);
  EXPECT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_LOCAL, 1001, shfe), -21101);
  EXPECT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_LOCAL, 1000, shfe), 0);
  const auto messages = awaitMessages(1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(valueOf(std::get<KvtOrderActionMessage>(messages[0]).localOrderNo), 1000u);
}

// Run alone in a child process whose address space is 4 GB: a table for 2^31 - 1 ids (some
// 19 GB) cannot be had there.
TEST_F(LocalIdTable, DISABLED_TooLargeForThisProcess) {
  const rlimit limit{4ull << 30, 4ull << 30};
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
  loggedIn(withMaximum(static_cast<uint32_t>(kHighestLocalIdOnTheWire)));
  const KVTInstrument* copper = instrument("cu2606");
  ASSERT_NE(copper, nullptr);
  KVTOrderRequest order{};
  order.localOrderID = 1;
  order.direction = 1;
  order.price = 1.0;
  order.volume = 1;
  order.instrument = copper;
  EXPECT_EQ(api->insertOrder(order), -10004);
  EXPECT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_SYSTEM, 1, exchange(0)), -10004);
  EXPECT_EQ(logCount("local order id table for MAX_ALLOWED_LOCAL_ORDER_ID=2147483647 cannot be "
                     "allocated, order entry refused."),
            1u);
  EXPECT_EQ(logCount("kvt trade session error: session-id="), 1u);
  EXPECT_TRUE(standIn.fastMessages().empty());
}

standin::TradingDay cancellingByLocalIdOnTwoExchanges() {
  standin::TradingDay day = standin::TradingDay::sample();
  day.investorFeatures.cancelOrderByLocalID = 1;
  return day;
}

class LocalIdTableAcrossANewDay : public FastApiAgainstStandIn {
 protected:
  LocalIdTableAcrossANewDay() : FastApiAgainstStandIn(cancellingByLocalIdOnTwoExchanges()) {}
};

TEST_F(LocalIdTableAcrossANewDay, OrderEntrySendsAnyLocalIdAndRecordsOnlyThoseWithinTheTable) {
  SessionConfig values = config();
  values.maxAllowedLocalOrderId = 1000;
  loggedIn(values);
  const KVTInstrument* index = instrument("IF2606");
  ASSERT_NE(index, nullptr);
  struct Case {
    int32_t localID;
    uint32_t onTheWire;
    bool recorded;
  };
  const Case cases[] = {{0, 0, false},
                        {-7, 4294967289u, false},
                        {1001, 1001, false},
                        {1000, 1000, true},
                        {1, 1, true}};
  for (const Case& c : cases) ASSERT_EQ(api->insertOrder(buyOpen(index, c.localID)), 0);
  const auto messages = awaitMessages(std::size(cases));
  ASSERT_EQ(messages.size(), std::size(cases));
  const KvtInputOrderCache& table = api->mirror()->inputOrderCache();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].localID);
    EXPECT_EQ(valueOf(std::get<KvtOrderInsertMessage>(messages[i]).localOrderNo),
              cases[i].onTheWire);
    EXPECT_EQ(table.instrumentOf(cases[i].localID) != nullptr, cases[i].recorded);
  }
  // The cancels by local ID follow the same range.
  EXPECT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_LOCAL, 1001), -21101);
  EXPECT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_LOCAL, 0), -21101);
}

// A new trading day (or a reboot of the trading system) empties the mirror and its instruments
// go; a cancel that names a local ID of the day before must not follow the table to one of
// them (the address sanitizer reports the freed instrument if the table kept it).
TEST_F(LocalIdTableAcrossANewDay, ACancelByALocalIdOfTheDayBeforeFindsNoInstrumentOfIt) {
  SessionConfig values = config();
  values.maxAllowedLocalOrderId = 1000;
  values.tcpReconnectEnabled = true;
  values.tcpRetryInterval = 10;
  values.tcpRetryIntervalMax = 20;
  loggedIn(values);
  const KVTInstrument* index = instrument("IF2606");
  ASSERT_NE(index, nullptr);
  constexpr int kLocal = 7;
  ASSERT_EQ(api->insertOrder(buyOpen(index, kLocal)), 0);
  ASSERT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_LOCAL, kLocal), 0);
  ASSERT_EQ(awaitMessages(2).size(), 2u);
  // The local ID leads the cancel to the order's exchange.
  EXPECT_EQ(valueOf(standin::headOf(standIn.fastMessages()[1]).clientIndex), kCffexClient);

  standIn.restart({.runtimeID = {}, .tradingDay = "20260313"});
  const auto reopened = [&] {
    const KvtTradeSessionImp* session = api->trade();
    return session != nullptr && session->state() == TradeSessionState::Openned;
  };
  ASSERT_TRUE(eventually(reopened));
  ASSERT_EQ(api->login("880001", "Trade1234"), 0);
  ASSERT_TRUE(user.awaitReady(2));

  // The new day knows no order of the ID: the cancel goes out on the first exchange.
  ASSERT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_LOCAL, kLocal), 0);
  const auto messages = awaitMessages(3);
  ASSERT_EQ(messages.size(), 3u);
  const FastHead& head = standin::headOf(messages[2]);
  EXPECT_EQ(valueOf(head.clientIndex), kShfeClient);
  EXPECT_EQ(valueOf(std::get<KvtOrderActionMessage>(messages[2]).localOrderNo),
            static_cast<uint32_t>(kLocal));
}

TEST(LocalIdTableLimit, AMaximumWhoseTableCannotBeAllocatedShutsOrderEntry) {
#ifdef KVT_SANITIZED_BUILD
  GTEST_SKIP() << "the sanitizers' own reservations need more than the address-space limit";
#else
  const ChildResult child = runTestInChild("LocalIdTable", "DISABLED_TooLargeForThisProcess");
  ASSERT_TRUE(child.exited) << child.output;
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
#endif
}

}  // namespace
}  // namespace kvt::testing_support
