#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "every_ordering.h"
#include "model/pre_position.h"
#include "shfe_portfolio_day.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using calc_test::OptionsLot;
using calc_test::OrderTerms;
using calc_test::PortfolioRates;
using calc_test::ShfePortfolioDay;
using testing_support::logCount;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;
constexpr uint8_t kClose = KVT_OFFSET_FLAG_CLOSE;
constexpr uint8_t kCloseToday = KVT_OFFSET_FLAG_CLOSE_TODAY;
constexpr uint8_t kSpmm = 3;
using calc_test::kCents;

/// Options risk rate 0.5, floor 0.2, family offset 0.8, cluster offset 0.5.
constexpr PortfolioRates kRates{0.5, 0.2, 0.8, 0.5};

/// The account's margin and premium after an event (no commission, no floating profit), and
/// the funds rule.
struct Funds {
  double margin;
  double frozenMargin;
  double frozenPremium;
  double premium;
  double closeProfit = 0;
};

void expectFunds(const KvtAccount& account, const Funds& want) {
  calc_test::expectFunds(account, {want.margin, want.frozenMargin, want.frozenPremium, 0,
                                   want.premium, 0, want.closeProfit, 0});
}

/// One copper family in the metals cluster: cu2506 (pre-settlement 90) and cu2507 (70) at
/// multiple 10 and exchange ratio 0.1 (the investor's 0.2 is not used), and a put on copper
/// (multiple 10, pre-settlement 5; per lot the exchange's seller margin 200, capped value 150
/// and exercise margin 300). Every instrument is under the portfolio model.
struct Spmm : ::testing::Test {
  void SetUp() override {
    metals = d.cluster("metals");
    cu = d.family("cu", metals);
    a = d.futures("cu2506", "cu", cu, 10, 0.1, 0.2, 90);
    b = d.futures("cu2507", "cu", cu, 10, 0.1, 0.2, 70);
    put = d.option("cu2506P", "cu_o", cu, KVT_OPTIONS_TYPE_PUT, 10, {200, 150, 300}, {}, 5);
    for (KVTInstrumentInternal* instrument : {a, b, put}) d.parameter(instrument, kSpmm, kRates);
  }
  KvtShfeSpmmFamilySums& family() { return ShfePortfolioDay::sumsOf(cu); }
  KvtShfeSpmmClusterSums& cluster() { return ShfePortfolioDay::sumsOf(metals); }

  ShfePortfolioDay d;
  KvtProductCluster* metals = nullptr;
  KvtProductFamily* cu = nullptr;
  KVTInstrumentInternal* a = nullptr;
  KVTInstrumentInternal* b = nullptr;
  KVTInstrumentInternal* put = nullptr;
};

TEST_F(Spmm, AFamilyNetsBullAgainstBearRiskAfterEveryEvent) {
  // Buying cu2506 at 100 freezes 0.1 x 100 x 10 = 100 with a bull risk of 0.1 x 90 x 10 = 90;
  // nothing offsets it, and the frozen amount is charged as margin.
  KvtOrderHandle* buyA = d.order(a, {kBuy, kOpen, 1, 100});
  d.report(buyA);
  expectFunds(d.account(), {100, 0, 0, 0});
  EXPECT_DOUBLE_EQ(+a->longPosition->frozenMargin, 100);
  EXPECT_DOUBLE_EQ(a->totals.longFrozenMargin, 100);
  EXPECT_DOUBLE_EQ(family().bullFrozenRisk, 90);
  EXPECT_DOUBLE_EQ(cluster().floor, 20);

  // The trade moves the same amounts from frozen to held; an open trade keeps margin 0.
  KVTTradeInternal* tradeA = d.trade(buyA, 1, 100);
  expectFunds(d.account(), {100, 0, 0, 0});
  EXPECT_DOUBLE_EQ(+a->longPosition->margin, 100);
  EXPECT_DOUBLE_EQ(+a->longPosition->frozenMargin, 0);
  EXPECT_DOUBLE_EQ(+tradeA->margin, 0);
  EXPECT_DOUBLE_EQ(ShfePortfolioDay::sumsOf(a).longRisk, 90);

  // Selling cu2507 at 80 freezes 80 with a bear risk of 70, which the bull risk absorbs as a
  // frozen lock: 100 + 80 - 70.
  KvtOrderHandle* sellB = d.order(b, {kSell, kOpen, 1, 80});
  d.report(sellB);
  expectFunds(d.account(), {110, 0, 0, 0});
  EXPECT_DOUBLE_EQ(family().frozenLock, 70);
  EXPECT_DOUBLE_EQ(cluster().unlockedBullRisk, 20);
  EXPECT_DOUBLE_EQ(cluster().unlockedBearRisk, 0);

  // Traded: locked risk 70, family credit 56, floor 36, requirement max(36, 180 - 56).
  d.trade(sellB, 1, 80);
  expectFunds(d.account(), {124, 0, 0, 0});
  EXPECT_DOUBLE_EQ(family().lockedRisk, 70);
  EXPECT_DOUBLE_EQ(family().familyCredit, 56);
  EXPECT_DOUBLE_EQ(cluster().floor, 36);
  EXPECT_DOUBLE_EQ(cluster().clusterCredit, 0);
  EXPECT_DOUBLE_EQ(cluster().requirement, 124);

  // A bought put is bear exposure and freezes premium, no margin: its risk
  // 2 x 0.5 x min(10 x 12, 150) = 120 locks the 20 of bull risk left, and margin falls.
  KvtOrderHandle* buyPut = d.order(put, {kBuy, kOpen, 2, 12});
  d.report(buyPut);
  expectFunds(d.account(), {104, 0, 240, 0});
  EXPECT_DOUBLE_EQ(family().frozenLock, 20);
  EXPECT_DOUBLE_EQ(cluster().unlockedBearRisk, 100);

  // Held, the puts risk 2 x 0.5 x 150: bear risk 220 locks all 90 of bull (credit 72).
  d.trade(buyPut, 2, 12);
  expectFunds(d.account(), {108, 0, 0, -240});
  EXPECT_DOUBLE_EQ(family().bearRisk, 220);
  EXPECT_DOUBLE_EQ(family().familyCredit, 72);

  // A price of 6 leaves nothing to re-price but is remembered for the next sale. Selling a
  // put is bull exposure: 1 x (6 x 10 + 200) frozen, risk 0.5 x 200 locked against bear;
  // 440 - 72 - 100.
  d.price(put, 6);
  expectFunds(d.account(), {108, 0, 0, -240});
  KvtOrderHandle* sellPut = d.order(put, {kSell, kOpen, 1, 8});
  d.report(sellPut);
  expectFunds(d.account(), {268, 0, 0, -240});
  EXPECT_DOUBLE_EQ(+put->shortPosition->frozenMargin, 260);
  EXPECT_DOUBLE_EQ(cluster().floor, 88);

  // At 7 the open-frozen lot is re-priced by 1 x 10 x 1.
  d.price(put, 7);
  expectFunds(d.account(), {278, 0, 0, -240});
  EXPECT_DOUBLE_EQ(put->frozenMarginPrice, 7);

  // The sale trades at 8: the short put holds 7 x 10 + 200 with risk 100; bull risk 190 is all
  // locked (credit 152): 450 - 152.
  d.trade(sellPut, 1, 8);
  expectFunds(d.account(), {298, 0, 0, -160});
  EXPECT_DOUBLE_EQ(+put->shortPosition->margin, 270);
  EXPECT_DOUBLE_EQ(+put->shortPosition->frozenMargin, 0);
  EXPECT_DOUBLE_EQ(put->optionPositionPrice, 7);
  EXPECT_DOUBLE_EQ(put->totals.chargedMargin, 270);

  // Closing today's cu2506 freezes no margin; its risk of 90 is bull closing risk, and its
  // term (0.8 - 1) x max(90 - max(190 - 220, 0), 0) stays below the bear side's 0.
  KvtOrderHandle* closeA = d.order(a, {kSell, kCloseToday, 1, 95});
  d.report(closeA);
  expectFunds(d.account(), {298, 0, 0, -160});
  EXPECT_NE(closeA->record()->calcFlags & kCalcMarginFrozen, 0);
  EXPECT_DOUBLE_EQ(family().bullClosingRisk, 90);
  EXPECT_DOUBLE_EQ(family().bullClosingTerm, -18);
  EXPECT_DOUBLE_EQ(cluster().bullClosingTerms, -18);

  // The close releases the lot at its open price of 100 and its risk: bull risk 100 (credit
  // 80) against margin 350.
  KVTTradeInternal* closing = d.trade(closeA, 1, 95);
  expectFunds(d.account(), {270, 0, 0, -160, -50});  // closed 10 x (95 - 100)
  EXPECT_DOUBLE_EQ(+closing->margin, -100);
  EXPECT_DOUBLE_EQ(+a->longPosition->margin, 0);
  EXPECT_DOUBLE_EQ(family().bullClosingTerm, 0);
  EXPECT_DOUBLE_EQ(cluster().margin, 350);
  EXPECT_DOUBLE_EQ(cluster().requirement, 270);
  // The model books on the instrument only, never on product, group or exchange.
  EXPECT_DOUBLE_EQ(d.day.exchange->totals.chargedMargin, 0);
}

TEST_F(Spmm, ThePortfolioMarginRatioScalesEveryChange) {
  for (const double ratio : {1.0, 1.2}) {
    SCOPED_TRACE(ratio);
    ShfePortfolioDay day;
    KvtProductFamily* family = day.family("cu", day.cluster("metals"));
    KVTInstrumentInternal* longs = day.futures("cu2506", "cu", family, 10, 0.1, 0.2, 90);
    KVTInstrumentInternal* shorts = day.futures("cu2507", "cu", family, 10, 0.1, 0.2, 70);
    day.parameter(longs, kSpmm, kRates);
    day.parameter(shorts, kSpmm, kRates);
    day.account().portfolioMarginRatio = ratio;
    day.trade(day.order(longs, {kBuy, kOpen, 1, 100}), 1, 100);
    day.trade(day.order(shorts, {kSell, kOpen, 1, 80}), 1, 80);
    EXPECT_NEAR(day.account().margin, 124 * ratio, kCents);  // 148.8 at 1.2
  }
}

TEST_F(Spmm, FamiliesOfOneClusterOffsetTheirUnlockedRisk) {
  // The short leg in a family of its own: nothing locks inside a family, the cluster credits
  // 0.5 x min(90, 70); floor 36, requirement max(36, 180 - 35).
  KvtProductFamily* al = d.family("al", metals);
  KVTInstrumentInternal* other = d.futures("al2506", "al", al, 10, 0.1, 0.2, 70);
  d.parameter(other, kSpmm, kRates);
  d.trade(d.order(a, {kBuy, kOpen, 1, 100}), 1, 100);
  d.trade(d.order(other, {kSell, kOpen, 1, 80}), 1, 80);
  EXPECT_DOUBLE_EQ(family().lockedRisk, 0);
  EXPECT_DOUBLE_EQ(cluster().unlockedBullRisk, 90);
  EXPECT_DOUBLE_EQ(cluster().unlockedBearRisk, 70);
  EXPECT_DOUBLE_EQ(cluster().clusterCredit, 35);
  expectFunds(d.account(), {145, 0, 0, 0});
}

TEST_F(Spmm, ClosingOrdersOnBothSidesLowerTheRequirementByTheSmallerTerm) {
  d.trade(d.order(a, {kBuy, kOpen, 1, 100}), 1, 100);
  d.trade(d.order(b, {kSell, kOpen, 1, 80}), 1, 80);
  // Bull closing 90 beyond a net bull of 20: -0.2 x 70; bear closing 70, no net bear:
  // -0.2 x 70. Each alone leaves the other side's 0 in charge.
  KvtOrderHandle* closeA = d.order(a, {kSell, kClose, 1, 95});
  d.report(closeA);
  EXPECT_DOUBLE_EQ(family().bullClosingTerm, -14);
  expectFunds(d.account(), {124, 0, 0, 0});
  KvtOrderHandle* closeB = d.order(b, {kBuy, kClose, 1, 75});
  d.report(closeB);
  EXPECT_DOUBLE_EQ(family().bearClosingTerm, -14);
  expectFunds(d.account(), {110, 0, 0, 0});
  d.cancel(closeA);
  d.cancel(closeB);
  expectFunds(d.account(), {124, 0, 0, 0});
  EXPECT_DOUBLE_EQ(family().bullClosingRisk, 0);
  EXPECT_DOUBLE_EQ(family().bearClosingRisk, 0);
}

TEST_F(Spmm, YesterdaysHoldingsEnterTheSums) {
  // cu2506 long 1 at 90: margin and risk 10 x 90 x 0.1. The put short 1 at max(0, 5):
  // 5 x 10 + 200 with risk 0.5 x 200 (bull), long 1 with risk 0.5 x 150 (bear).
  KvtPrePositionGroup futures;
  EXPECT_EQ(d.holdYesterday(futures, a, 1, 0), 0);
  expectFunds(d.account(), {90, 0, 0, 0});
  KvtPrePositionGroup options;
  EXPECT_EQ(d.holdYesterday(options, put, 1, 1), 0);
  EXPECT_DOUBLE_EQ(+put->shortPosition->margin, 250);
  EXPECT_DOUBLE_EQ(family().bullRisk, 190);
  EXPECT_DOUBLE_EQ(family().bearRisk, 75);
  // max(0.2 x 340, 340 - 0.8 x 75).
  expectFunds(d.account(), {280, 0, 0, 0});
  EXPECT_DOUBLE_EQ(+put->shortPosition->positionCost, 5);
}

TEST_F(Spmm, AnExerciseTakesItsRiskOffTheLongSideAndFreezesItsMargin) {
  d.trade(d.order(a, {kBuy, kOpen, 1, 100}), 1, 100);
  d.trade(d.order(put, {kBuy, kOpen, 2, 12}), 2, 12);
  // Bull 90 against bear 150: locked 90, requirement 100 - 72.
  expectFunds(d.account(), {28, 0, 0, -240});
  d.account().portfolioMarginRatio = 1.1;
  // Exercising one put: bear risk less 0.5 x 150, its exercise margin 300 x 1.1 frozen;
  // bear risk 75 locks only 75 of the bull (credit 60): 100 - 60, scaled.
  KvtOrderHandle* exercise = d.order(put, {kBuy, kClose, 1, 0, KVT_ORDER_TYPE_LIMIT, 2});
  d.report(exercise);
  EXPECT_DOUBLE_EQ(family().bearRisk, 75);
  expectFunds(d.account(), {28 + 12 * 1.1, 330, 0, -240});
  // Its untraded rest is not the cancel's to release; the exercise's own release is.
  EXPECT_EQ(d.money->unfreezeRemainMargin(exercise), 0);
  EXPECT_EQ(logCount("options execute order should not be at here."), 1u);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 330);
  // Nor a trade's: an exercise books no margin a trade could take back.
  EXPECT_EQ(d.money->unfreezeMargin(d.day.trade(exercise, 1, 0)), 0);
  expectFunds(d.account(), {28 + 12 * 1.1, 330, 0, -240});
  d.positions->unfreezePosition(exercise);
  d.money->unfreezeMargin(exercise);
  EXPECT_DOUBLE_EQ(family().bearRisk, 150);
  expectFunds(d.account(), {28, 0, 0, -240});
}

TEST_F(Spmm, AnOrderOrTradeWithoutADirectionIsRefusedAndBooksNothing) {
  KvtMarginCalculator* model = d.modelFor(a, 1);
  KvtOrderHandle* sideless = d.order(a, {0, kOpen, 1, 100});
  EXPECT_EQ(model->freezeMargin(sideless), -2);
  EXPECT_EQ(model->updateMargin(d.day.trade(sideless, 1, 100)), -2);
  expectFunds(d.account(), {0, 0, 0, 0});
  EXPECT_DOUBLE_EQ(family().bullFrozenRisk, 0);
  EXPECT_DOUBLE_EQ(family().bearRisk, 0);
  EXPECT_DOUBLE_EQ(cluster().floor, 0);
}

TEST_F(Spmm, AMissingPieceBooksNoMargin) {
  struct Case {
    const char* what;
    void (*breakIt)(KVTInstrumentInternal*, KvtProductFamily*);
    const char* line;
  };
  const Case cases[] = {
      {"family", [](KVTInstrumentInternal* i, KvtProductFamily*) { i->product->family = nullptr; },
       "has no product family."},
      {"cluster", [](KVTInstrumentInternal*, KvtProductFamily* f) { f->cluster = nullptr; },
       "has no product cluster."},
      {"cluster sums",
       [](KVTInstrumentInternal*, KvtProductFamily* f) { f->cluster->accumulator.object.reset(); },
       "has no portfolio sums of its cluster."},
      {"speculation parameter",
       [](KVTInstrumentInternal* i, KvtProductFamily*) { i->combMarginParams[1].ruleFlag = 0; },
       "has no combination-margin parameter of speculation."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShfePortfolioDay day;
    KvtProductFamily* family = day.family("cu", day.cluster("metals"));
    KVTInstrumentInternal* cu = day.futures("cu2506", "cu", family, 10, 0.1, 0.2, 90);
    // The model is chosen by hedge flag 2; the closing term reads speculation's rates.
    day.parameter(cu, kSpmm, kRates, '1');
    day.parameter(cu, kSpmm, kRates, '2');
    c.breakIt(cu, family);
    const size_t before = logCount(c.line);
    KvtOrderHandle* buy =
        day.order(cu, {kBuy, kOpen, 1, 100, KVT_ORDER_TYPE_LIMIT, 0, /*hedgeFlag=*/2});
    EXPECT_EQ(day.modelFor(cu, 2)->freezeMargin(buy), -1);
    EXPECT_EQ(buy->record()->calcFlags & kCalcMarginFrozen, 0);
    // The trade's report freezes and books through the money front, which answers 0.
    day.trade(buy, 1, 100);
    EXPECT_EQ(logCount(c.line), before + 3);
    EXPECT_DOUBLE_EQ(day.account().margin, 0);
    EXPECT_DOUBLE_EQ(+cu->longPosition->margin, 0);
    EXPECT_DOUBLE_EQ(+cu->longPosition->positionCost, 100);  // cost stays the position's
  }
}

TEST_F(Spmm, ARepeatedParameterMidDayChangesNoFigure) {
  d.trade(d.order(a, {kBuy, kOpen, 1, 100}), 1, 100);
  KvtOrderHandle* sellB = d.order(b, {kSell, kOpen, 1, 80});
  d.report(sellB);
  expectFunds(d.account(), {110, 0, 0, 0});
  const KvtShfeSpmmFamilySums* sums = &family();
  for (KVTInstrumentInternal* instrument : {a, b, put}) d.parameter(instrument, kSpmm, kRates);
  EXPECT_EQ(&family(), sums);
  EXPECT_DOUBLE_EQ(ShfePortfolioDay::sumsOf(a).longRisk, 90);
  expectFunds(d.account(), {110, 0, 0, 0});
  // The day goes on from the sums it had.
  d.trade(sellB, 1, 80);
  expectFunds(d.account(), {124, 0, 0, 0});
}

TEST(PortfolioModels, EveryOrderingOfReportTradeAndCancelsEndsWithTheSameFunds) {
  // Each order: 5 lots, 2 trade at the order price, the rest is canceled. Held at the end:
  // futures 2 lots bought at 100 (pre-settlement 90), 2 calls bought at 12 and 2 sold at 8
  // (pre-settlement 5, no last price); portfolio margin ratio 1.1.
  struct Model {
    uint8_t type;
    double margin;
  };
  const Model models[] = {
      // Futures 2 x 0.1 x 100 x 10 = 200 (bull risk 180), long calls risk 2 x 0.5 x 150
      // (bull), short calls 2 x (5 x 10 + 200) = 500 (bear risk 200); locked 200, credit 160:
      // max(0.2 x 700, 700 - 160), scaled.
      {kSpmm, 540 * 1.1},
      // The same terms charged one by one, scaled.
      {1, 700 * 1.1},
      // The investor's terms: 2 x 0.2 x 100 x 10 and 2 x (5 x 10 + 100), unscaled.
      {4, 700},
  };
  for (const Model& model : models) {
    SCOPED_TRACE(::testing::Message() << "model " << +model.type);
    const int orderings = calc_test::forEveryOrdering([&model](const calc_test::Ordering& events) {
      ShfePortfolioDay day;
      KvtProductFamily* family = day.family("cu", day.cluster("metals"));
      KVTInstrumentInternal* cu = day.futures("cu2506", "cu", family, 10, 0.1, 0.2, 90);
      KVTInstrumentInternal* call = day.option("cu2506C", "cu_o", family, KVT_OPTIONS_TYPE_CALL, 10,
                                               {200, 150, 300}, {100, 80, 150}, 5);
      day.parameter(cu, model.type, kRates);
      day.parameter(call, model.type, kRates);
      day.account().portfolioMarginRatio = 1.1;
      calc_test::playOrdering(
          day,
          {day.order(cu, {kBuy, kOpen, 5, 100}), day.order(call, {kBuy, kOpen, 5, 12}),
           day.order(call, {kSell, kOpen, 5, 8})},
          events);
      expectFunds(day.account(), {model.margin, 0, 0, 2 * 10 * (8 - 12)});
      const auto& sums = ShfePortfolioDay::sumsOf(family);
      EXPECT_NEAR(sums.bullFrozenRisk + sums.bearFrozenRisk + sums.frozenMargin, 0, kCents);
      for (KVTPositionInternal* side :
           {cu->longPosition, call->longPosition, call->shortPosition}) {
        EXPECT_EQ(+side->position, 2);
        EXPECT_EQ(+side->frozenOpenVolume, 0u);
        EXPECT_NEAR(+side->frozenMargin, 0, kCents);
      }
    });
    EXPECT_EQ(orderings, 24);
  }
}

}  // namespace
}  // namespace kvt
