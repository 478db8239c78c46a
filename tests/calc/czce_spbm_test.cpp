// CZCE's portfolio margin (SPBM) through the exchange's money calculator.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "czce_money_day.h"
#include "every_ordering.h"
#include "model/account.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using calc_test::CzceMoneyDay;
using calc_test::OrderTerms;
using calc_test::SpbmBlock;
using testing_support::eventually;
using testing_support::LogWatch;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;
constexpr uint8_t kClose = KVT_OFFSET_FLAG_CLOSE;
constexpr double kCents = 1e-6;

/// Futures rates of the worked example: base 0.1, locked 0.5, add-on 0.02, add-on locked 0.5,
/// family lock 0.3, family add-on lock 0.2.
SpbmBlock futuresBlock(uint8_t timeRange = 1) {
  SpbmBlock b;
  b.timeRange = timeRange;
  b.baseRate = 0.1;
  b.lockedFactor = 0.5;
  b.addonRate = 0.02;
  b.addonLockedFactor = 0.5;
  b.familyLockRate = 0.3;
  b.familyAddonLockRate = 0.2;
  return b;
}

/// An option block: 10 underlying units a lot, delta -0.5, floor rate 0.3, the same lock rates.
SpbmBlock optionsBlock() {
  SpbmBlock b;
  b.lotFactor = 10;
  b.delta = -0.5;
  b.floorRate = 0.3;
  b.familyLockRate = 0.3;
  b.familyAddonLockRate = 0.2;
  return b;
}

/// Cotton futures CF505 (multiple 10, pre-settlement 5,000) in their own family and cluster.
struct CzceSpbm : ::testing::Test {
  void SetUp() override {
    cf = d.futures("CF505", "CF", 10, 0.1, 0.1, 5000);
    family = d.family("CF", {cf});
    d.cluster({family});
  }

  CzceMoneyDay d;
  KVTInstrumentInternal* cf = nullptr;
  KvtProductFamily* family = nullptr;
};

TEST_F(CzceSpbm, TheWorkedExampleOfOneInstrument) {
  d.spbm(cf, futuresBlock());
  EXPECT_EQ(d.holdYesterday(cf, 3, 1), 0);
  // Locked 1 x 10 x 5,000 x 0.1 x 0.5, long 2 x 5,000, add-on locked 0.5 x 1,000, add-on long
  // 3 x 1,000 - 1,000.
  EXPECT_DOUBLE_EQ(d.account().margin, 15000);
  const SpbmFamilySums& sums = CzceMoneyDay::sums(family);
  EXPECT_DOUBLE_EQ(sums.base.lockedValue, 2500);
  EXPECT_DOUBLE_EQ(sums.base.remaining, 10000);
  EXPECT_DOUBLE_EQ(sums.addon.lockedValue, 500);
  EXPECT_DOUBLE_EQ(sums.addon.remaining, 2000);
  EXPECT_DOUBLE_EQ(+cf->longPosition->positionCost, 15000);

  // An order of 2 lots adds 10,000 of buy-order value and 2,000 of add-on: margin, not frozen.
  KvtOrderHandle* buy = d.order(cf, {kBuy, kOpen, 2, 5100});
  d.report(buy);
  EXPECT_DOUBLE_EQ(d.account().margin, 27000);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 0);
  // A traded lot counts as it did in the order.
  d.trade(buy, 1, 5100);
  EXPECT_DOUBLE_EQ(d.account().margin, 27000);
  // The canceled lot leaves: long 3 x 5,000, add-on long 4 x 1,000 - 1,000.
  d.cancel(buy, 1);
  d.cancel(buy, 1);
  EXPECT_DOUBLE_EQ(d.account().margin, 21000);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 0);
}

TEST_F(CzceSpbm, TheSingleSideTimeRangeChargesTheLargerSide) {
  d.spbm(cf, futuresBlock(3));
  d.holdYesterday(cf, 3, 1);
  EXPECT_DOUBLE_EQ(d.account().margin, 15000);  // max(1 x 5,000, 3 x 5,000)
  d.report(d.order(cf, {kBuy, kOpen, 2, 5100}));
  EXPECT_DOUBLE_EQ(d.account().margin, 25000);  // 3 x 5,000 + 2 x 5,000
  d.report(d.order(cf, {kSell, kOpen, 4, 5100}));
  EXPECT_DOUBLE_EQ(d.account().margin, 25000);  // 1 x 5,000 + 4 x 5,000 is not larger

  // Any other time range computes nothing.
  KVTInstrumentInternal* other = d.futures("CF509", "CF", 10, 0.1, 0.1, 5000);
  SpbmBlock none = futuresBlock(4);
  d.spbm(other, none);
  d.holdYesterday(other, 3, 0);
  EXPECT_DOUBLE_EQ(d.account().margin, 25000);
}

TEST(CzceSpbmRules, AHedgeRuleLocksWhatTwoFamiliesLeaveUnlocked) {
  struct Case {
    const char* name;
    uint8_t ruleType;
    double baseRate;
    double addonRate;
    bool firstFirst;  // which family trades first
  };
  const Case cases[] = {
      {"base rule", 1, 0.1, 0, true},
      {"base rule, other order", 1, 0.1, 0, false},
      {"add-on rule", kAddonHedgeRule, 0, 0.1, true},
      {"add-on rule, other order", kAddonHedgeRule, 0, 0.1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CzceMoneyDay d;
    // Cotton and cotton yarn, 1,000 of value a lot at the rate.
    KVTInstrumentInternal* cf = d.futures("CF505", "CF", 10, 0.1, 0.1, 1000);
    KVTInstrumentInternal* cy = d.futures("CY505", "CY", 10, 0.1, 0.1, 1000);
    SpbmBlock block;
    block.baseRate = c.baseRate;
    block.addonRate = c.addonRate;
    d.spbm(cf, block);
    d.spbm(cy, block);
    KvtProductFamily* first = d.family("CF", {cf});
    KvtProductFamily* second = d.family("CY", {cy});
    KvtProductCluster* cluster = d.cluster({first, second});
    KVTProductHedgeRuleInternal rule;
    rule.leftFamily = first;
    rule.rightFamily = second;
    rule.ruleType = c.ruleType;
    rule.priority = 1;
    rule.rate = 0.4;
    cluster->addHedgeRule(rule);

    // Remaining long 8,000 against remaining short 5,000: 5,000 locked, 2,000 charged on
    // each family; 3,000 stays with the first.
    if (c.firstFirst) d.holdYesterday(cf, 8, 0);
    d.holdYesterday(cy, 0, 5);
    if (!c.firstFirst) d.holdYesterday(cf, 8, 0);
    EXPECT_DOUBLE_EQ(d.account().margin, 7000);
    const SpbmTierSums& a = c.ruleType == kAddonHedgeRule ? CzceMoneyDay::sums(first).addon
                                                          : CzceMoneyDay::sums(first).base;
    const SpbmTierSums& b = c.ruleType == kAddonHedgeRule ? CzceMoneyDay::sums(second).addon
                                                          : CzceMoneyDay::sums(second).base;
    EXPECT_DOUBLE_EQ(a.interFamilyLockCharge, 2000);
    EXPECT_DOUBLE_EQ(b.interFamilyLockCharge, 2000);
    EXPECT_DOUBLE_EQ(a.remaining, 3000);
    EXPECT_DOUBLE_EQ(b.remaining, 0);
  }
}

TEST(CzceSpbmRules, ARuleAddedDuringTheDayLocksAtTheNextEventOfAnyFamily) {
  CzceMoneyDay d;
  // Cotton, cotton yarn and apples, 1,000 of base value a lot; no add-on value.
  KVTInstrumentInternal* cf = d.futures("CF505", "CF", 10, 0.1, 0.1, 1000);
  KVTInstrumentInternal* cy = d.futures("CY505", "CY", 10, 0.1, 0.1, 1000);
  KVTInstrumentInternal* ap = d.futures("AP505", "AP", 10, 0.1, 0.1, 1000);
  SpbmBlock block;
  block.baseRate = 0.1;
  for (KVTInstrumentInternal* instrument : {cf, cy, ap}) d.spbm(instrument, block);
  KvtProductFamily* cotton = d.family("CF", {cf});
  KvtProductFamily* yarn = d.family("CY", {cy});
  KvtProductCluster* cluster = d.cluster({cotton, yarn, d.family("AP", {ap})});
  d.holdYesterday(cf, 8, 0);
  d.holdYesterday(cy, 0, 5);
  EXPECT_DOUBLE_EQ(d.account().margin, 13000);

  KVTProductHedgeRuleInternal rule;
  rule.leftFamily = cotton;
  rule.rightFamily = yarn;
  rule.priority = 1;
  rule.rate = 0.4;
  cluster->addHedgeRule(rule);
  // Apples are in no rule, yet their next event locks cotton against yarn under the new
  // rule: 5,000 locked, 2,000 charged on each, 3,000 left with cotton, 1,000 of apples.
  d.holdYesterday(ap, 1, 0);
  EXPECT_DOUBLE_EQ(d.account().margin, 8000);
  EXPECT_DOUBLE_EQ(CzceMoneyDay::sums(cotton).base.interFamilyLockCharge, 2000);
  EXPECT_DOUBLE_EQ(CzceMoneyDay::sums(yarn).base.interFamilyLockCharge, 2000);
}

TEST(CzceSpbmRules, RulesOfSeparateFamiliesLockApartInOneCluster) {
  CzceMoneyDay d;
  // Four families of one cluster, 1,000 of base value a lot; cotton with yarn at 0.4, sugar
  // with apples at 0.5.
  KVTInstrumentInternal* cf = d.futures("CF505", "CF", 10, 0.1, 0.1, 1000);
  KVTInstrumentInternal* cy = d.futures("CY505", "CY", 10, 0.1, 0.1, 1000);
  KVTInstrumentInternal* sr = d.futures("SR505", "SR", 10, 0.1, 0.1, 1000);
  KVTInstrumentInternal* ap = d.futures("AP505", "AP", 10, 0.1, 0.1, 1000);
  SpbmBlock block;
  block.baseRate = 0.1;
  for (KVTInstrumentInternal* instrument : {cf, cy, sr, ap}) d.spbm(instrument, block);
  const std::vector<KvtProductFamily*> families = {d.family("CF", {cf}), d.family("CY", {cy}),
                                                   d.family("SR", {sr}), d.family("AP", {ap})};
  KvtProductCluster* cluster = d.cluster({families[0], families[1], families[2], families[3]});
  for (size_t n : {0, 2}) {
    KVTProductHedgeRuleInternal rule;
    rule.leftFamily = families[n];
    rule.rightFamily = families[n + 1];
    rule.priority = static_cast<int32_t>(n + 1);
    rule.rate = n == 0 ? 0.4 : 0.5;
    cluster->addHedgeRule(rule);
  }

  struct Step {
    const char* what;
    KVTInstrumentInternal* instrument;
    uint32_t longLots, shortLots;
    double margin;
  };
  const Step steps[] = {
      {"cotton long", cf, 8, 0, 8000},
      {"sugar long", sr, 3, 0, 11000},
      // 5,000 of cotton locked against yarn: 2,000 on each, 3,000 left with cotton.
      {"yarn short", cy, 0, 5, 3000 + 5000 + 2000},
      // 3,000 of sugar locked against apples: 1,500 on each, 1,000 left with apples.
      {"apples short", ap, 0, 4, 7000 + 1500 + 2500},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    d.holdYesterday(step.instrument, step.longLots, step.shortLots);
    EXPECT_NEAR(d.account().margin, step.margin, kCents);
  }
  // Buying 2 lots of sugar: 4,000 locked against apples, 2,000 on each, 1,000 left with
  // sugar; cotton and yarn keep their locks.
  d.report(d.order(sr, {kBuy, kOpen, 2, 1000}));
  EXPECT_NEAR(d.account().margin, 7000 + 5000, kCents);
  const double charges[] = {2000, 2000, 2000, 2000};
  for (size_t n = 0; n < families.size(); ++n) {
    EXPECT_DOUBLE_EQ(CzceMoneyDay::sums(families[n]).base.interFamilyLockCharge, charges[n])
        << families[n]->familyID;
  }
}

TEST_F(CzceSpbm, AFamilyWithoutClusterIsWarnedAboutInBothPassesAndBooksItsOwnRequirement) {
  KVTInstrumentInternal* lone = d.futures("AP505", "AP", 10, 0.1, 0.1, 5000);
  d.spbm(lone, futuresBlock());
  d.family("AP", {lone});
  LogWatch watch;
  d.holdYesterday(lone, 3, 0);
  EXPECT_DOUBLE_EQ(d.account().margin, 18000);  // 3 x 5,000 and 3 x 1,000 of add-on
  EXPECT_TRUE(
      eventually([&] { return watch.count("product cluster invalid, instrument-id=AP505") == 2; }));
}

/// Sugar futures SR505 (multiple 10, pre-settlement 5,000) and a call on them (multiple 10,
/// pre-settlement 120), one family.
struct CzceSpbmOptions : ::testing::Test {
  void SetUp() override {
    sr = d.futures("SR505", "SR", 10, 0.1, 0.1, 5000);
    call = d.option("SR505C5000", "SR_o", KVT_OPTIONS_TYPE_CALL, 10, 120, sr);
    d.spbm(sr, futuresBlock());
    d.spbm(call, optionsBlock());
    family = d.family("SR", {sr, call});
    d.cluster({family});
  }

  CzceMoneyDay d;
  KVTInstrumentInternal* sr = nullptr;
  KVTInstrumentInternal* call = nullptr;
  KvtProductFamily* family = nullptr;
};

TEST_F(CzceSpbmOptions, SoldCallsAgainstTheirUnderlying) {
  // 2 sold calls, each 10 x 0.5 x 10 x 5,000 = 250,000 of underlying: 25,000 of base value on
  // the short side, 5,000 of add-on, a floor of 15,000, and 2 x 10 x 10 x 120 sold options
  // value: max(30,000, 50,000 + 10,000) + 24,000.
  KvtOrderHandle* sell = d.order(call, {kSell, kOpen, 2, 100});
  d.report(sell);
  EXPECT_DOUBLE_EQ(d.account().margin, 84000);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 0);
  const SpbmFamilySums& sums = CzceMoneyDay::sums(family);
  EXPECT_DOUBLE_EQ(sums.optionsFloor, 30000);
  EXPECT_DOUBLE_EQ(sums.netOptionsValue, -24000);
  d.trade(sell, 2, 100);
  EXPECT_DOUBLE_EQ(d.account().margin, 84000);
  EXPECT_DOUBLE_EQ(d.account().premium, 2000);

  // A long future locks 5,000 of the short value at 0.3 and 1,000 of add-on at 0.2:
  // max(30,000, 1,500 + 45,000 + 200 + 9,000) + 24,000.
  KvtOrderHandle* buy = d.order(sr, {kBuy, kOpen, 1, 5000});
  d.report(buy);
  EXPECT_DOUBLE_EQ(d.account().margin, 79700);
  d.trade(buy, 1, 5000);
  EXPECT_DOUBLE_EQ(d.account().margin, 79700);
  EXPECT_DOUBLE_EQ(sums.base.familyLockCharge, 1500);
  EXPECT_DOUBLE_EQ(sums.addon.familyLockCharge, 200);

  // Buying the calls back leaves the future alone: 5,000 long and 1,000 of add-on.
  d.trade(d.order(call, {kBuy, kClose, 2, 90}), 2, 90);
  EXPECT_NEAR(d.account().margin, 6000, kCents);
  EXPECT_DOUBLE_EQ(d.account().premium, 2000 - 1800);
}

TEST_F(CzceSpbmOptions, AnOptionWithoutUnderlyingBooksPremiumAndCostButNoMargin) {
  KVTInstrumentInternal* orphan = d.option("SR505P5000", "SR_o", KVT_OPTIONS_TYPE_PUT, 10, 80);
  d.spbm(orphan, optionsBlock());
  LogWatch watch;
  d.trade(d.order(orphan, {kSell, kOpen, 2, 70}), 2, 70);
  EXPECT_DOUBLE_EQ(d.account().premium, 1400);
  EXPECT_DOUBLE_EQ(+orphan->shortPosition->positionCost, 140);
  EXPECT_DOUBLE_EQ(d.account().margin, 0);
  EXPECT_TRUE(eventually([&] { return watch.count("underlying instrument invalid.") >= 1; }));
}

TEST_F(CzceSpbmOptions, AnExerciseFreezesItsMarginOnceAndMovesTheRequirementOnce) {
  d.account().portfolioMarginRatio = 0.8;
  SpbmBlock options = optionsBlock();
  options.longOptionsFactor = 50;
  d.spbm(call, options);
  call->optionsMargin.shortMarginPlusOtm2[1] = 650;
  // 4 short futures, 20,000 of value and 4,000 of add-on; 3 long calls worth
  // 3 x 10 x 10 x 50 = 15,000 as credit.
  d.holdYesterday(sr, 0, 4);
  d.holdYesterday(call, 3, 0);
  EXPECT_NEAR(d.account().margin, (24000 - 15000) * 0.8, kCents);

  for (const bool remainderFirst : {false, true}) {
    SCOPED_TRACE(remainderFirst ? "canceled" : "released whole");
    KvtOrderHandle* exercise =
        d.order(call, {kBuy, kClose, 2, 0, KVT_ORDER_TYPE_LIMIT, kOrderFlagExercise});
    d.report(exercise);
    d.report(exercise);
    // 2 x 650 x 0.8 frozen; the 2 lots under exercise no longer count as credit.
    EXPECT_NEAR(d.account().frozenMargin, 1040, kCents);
    EXPECT_NEAR(d.account().margin, (24000 - 5000) * 0.8, kCents);
    // Whichever release comes first gives both back, once.
    if (remainderFirst) d.cancel(exercise);
    d.release(exercise);
    d.release(exercise);
    EXPECT_NEAR(d.account().frozenMargin, 0, kCents);
    EXPECT_NEAR(d.account().margin, (24000 - 15000) * 0.8, kCents);
  }
}

TEST_F(CzceSpbm, VolumeProductsDoNotWrap) {
  // 300,000 lots of 10,000 units: 3,000,000,000 units, beyond 32 bits.
  KVTInstrumentInternal* big = d.futures("ZC505", "ZC", 10000, 0.1, 0.1, 1);
  SpbmBlock block;
  block.baseRate = 1;
  d.spbm(big, block);
  d.family("ZC", {big});
  d.cluster({big->product->family});
  d.holdYesterday(big, 300000, 0);
  EXPECT_DOUBLE_EQ(d.account().margin, 3e9);
}

TEST(CzceSpbmOrderings, EveryOrderingOfReportTradeAndCancelsEndsWithTheSameFunds) {
  const int orderings = calc_test::forEveryOrdering([](const calc_test::Ordering& events) {
    CzceMoneyDay day;
    KVTInstrumentInternal* sr = day.futures("SR505", "SR", 10, 0.1, 0.1, 5000);
    KVTInstrumentInternal* call =
        day.option("SR505C5000", "SR_o", KVT_OPTIONS_TYPE_CALL, 10, 120, sr);
    day.spbm(sr, futuresBlock());
    day.spbm(call, optionsBlock());
    day.cluster({day.family("SR", {sr, call})});
    calc_test::playOrdering(
        day,
        {day.order(sr, {kBuy, kOpen, 5, 5000}), day.order(call, {kSell, kOpen, 5, 60}),
         day.order(call, {kBuy, kOpen, 5, 50})},
        events);
    // Long 2 futures (10,000, add-on 2,000) against 2 sold calls (50,000, add-on 10,000):
    // 10,000 locked at 0.3 and 2,000 of add-on at 0.2; floor 30,000; 2 sold calls worth
    // 24,000 against 2 long calls worth nothing: max(30,000, 3,000 + 40,000 + 400 + 8,000)
    // + 24,000.
    EXPECT_NEAR(day.account().margin, 75400, kCents);
    EXPECT_NEAR(day.account().frozenMargin, 0, kCents);
    EXPECT_NEAR(day.account().frozenPremium, 0, kCents);
    EXPECT_NEAR(day.account().premium, 2 * 60 * 10 - 2 * 50 * 10, kCents);
    EXPECT_NEAR(day.account().frozenCommission, 0, kCents);
    EXPECT_NEAR(day.account().commission, 4, kCents);
  });
  EXPECT_EQ(orderings, 24);
}

}  // namespace
}  // namespace kvt
