// The local-ID table is sized by the object's own MAX_ALLOWED_LOCAL_ORDER_ID, whatever the
// login announces, and a maximum whose table cannot be allocated shuts order entry.
#include <sys/resource.h>

#include <cstdint>
#include <string>

#include "api/fast_fixture.h"
#include "foundation/child_process.h"
#include "mirror/session_storage.h"
#include "support/process_log.h"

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

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KVT_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KVT_SANITIZED_BUILD 1
#endif
#endif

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
