#include <kvt/kvt_records.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* function;
  const char* actual;
  const char* expected;
};

TEST(CodeNames, NameKnownValuesAndTellUnknownFromInvalid) {
  const Case cases[] = {
      {"product class 6", getKVTProductClassName(6), "spot-options"},
      {"product class 0", getKVTProductClassName(0), "unknown"},
      {"product class 4", getKVTProductClassName(4), "unknown"},
      {"product class 5", getKVTProductClassName(5), "unknown"},
      {"options type 2", getKVTOptionsTypeName(2), "put"},
      {"options type 0", getKVTOptionsTypeName(0), "not-options"},
      {"options type 3", getKVTOptionsTypeName(3), "not-options"},
      {"action type 0", getKVTActionTypeName(0), "unknown"},
      {"action type 9", getKVTActionTypeName(9), "return"},
      {"action type 9, capitalised", getKVTActionTypeCapitalName(9), "Unknown"},
      {"action type 5, capitalised", getKVTActionTypeCapitalName(5), "Update"},
      {"action type 7", getKVTActionTypeName(7), "unknown"},
      {"action type 10, capitalised", getKVTActionTypeCapitalName(10), "Unknown"},
      {"action type 255, capitalised", getKVTActionTypeCapitalName(255), "Invalid"},
      {"order id type 2", getKVTOrderIDTypeName(2), "exchange-order-id"},
      {"direction 0", getKVTDirectionName(0), "unknown"},
      {"direction -1", getKVTDirectionName(-1), "invalid"},
      {"direction '1'", getKVTWireDirectionName('1'), "sell"},
      {"position direction 2", getKVTPositionDirectionName(2), "short"},
      {"position date type 2", getKVTPositionDateTypeName(2), "history"},
      {"hedge flag 0", getKVTHedgeFlagName(0), "invalid"},
      {"hedge flag 4", getKVTHedgeFlagName(4), "unknown"},
      {"cash direction 2", getKVTCashDirectionName(2), "cash-out"},
      {"offset flag 4", getKVTOffsetFlagName(4), "close-yesterday"},
      {"offset flag 255", getKVTOffsetFlagName(255), "invalid"},
      {"offset flag '2'", getKVTWireOffsetFlagName('2'), "force-close"},
      {"order type 4", getKVTOrderTypeName(4), "unknown"},
      {"order status 7", getKVTOrderStatusName(7), "received"},
      {"order status 8", getKVTOrderStatusName(8), "unknown"},
      {"order status 254", getKVTOrderStatusName(254), "unknown"},
      {"order status 255", getKVTOrderStatusName(255), "invalid"},
      {"order status '2'", getKVTWireOrderStatusName('2'), "part-traded-not-queuing"},
      {"order status '6'", getKVTWireOrderStatusName('6'), "unknown"},
      {"order flag -2", getKVTOrderFlagName(-2), "warm"},
      {"order flag 4", getKVTOrderFlagName(4), "unknown"},
      {"channel selection 2", getKVTChannelSelectionTypeName(2), "fixed-then-auto"},
      {"instrument status 10", getKVTInstrumentStatusName(10), "alarm"},
      {"instrument status 11", getKVTInstrumentStatusName(11), "unknown"},
      {"margin price 7", getKVTMarginPriceTypeName(7), "limit-price"},
      {"margin price 255", getKVTMarginPriceTypeName(255), "unknown"},
      {"exec result '9'", getKVTExecResultName('9'), "exec-no-enough-history-trade"},
      {"exec result '5'", getKVTExecResultName('5'), "unknown"},
      {"exec result 'n'", getKVTExecResultName('n'), "no-exec"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(c.actual), c.expected) << c.function;
}

TEST(CodeNames, APositionsSideIsNamedFromTheRecord) {
  KVTPosition position{};
  position.direction = KVT_POSITION_DIRECTION_LONG;
  EXPECT_STREQ(getKVTPositionDirectionNameOf(&position), "long");
  position.direction = 3;
  EXPECT_STREQ(getKVTPositionDirectionNameOf(&position), "unknown");
  EXPECT_STREQ(getKVTPositionDirectionNameOf(nullptr), "unknown");
}

}  // namespace
