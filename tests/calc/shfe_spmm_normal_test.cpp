#include <gtest/gtest.h>

#include <string>

#include "model/pre_position.h"
#include "shfe_portfolio_day.h"

namespace kvt {
namespace {

using calc_test::OrderTerms;
using calc_test::PortfolioRates;
using calc_test::ShfePortfolioDay;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;
constexpr uint8_t kCloseToday = KVT_OFFSET_FLAG_CLOSE_TODAY;
using calc_test::kCents;
constexpr PortfolioRates kRates{0.5, 0.2, 0.8, 0.5};

void expectMargins(const KvtAccount& account, double margin, double frozenMargin) {
  EXPECT_NEAR(account.margin, margin, kCents);
  EXPECT_NEAR(account.frozenMargin, frozenMargin, kCents);
}

TEST(SpmmNormal, EachOrderAndTradeIsChargedOnItsOwn) {
  // 2 lots bought at 4,000 and traded at 3,990; multiple 10, pre-settlement 4,050, investor
  // ratio 0.1, exchange ratio 0.08, portfolio margin ratio 1.1.
  struct Case {
    uint8_t type;
    double frozenAfterReport;
    double marginAfterReport;
    double marginAfterTrade;
    double tradeMargin;
  };
  const Case cases[] = {
      // Investor terms at the order and trade prices, frozen as frozen margin, unscaled.
      {4, 8000, 0, 7980, 7980},
      // Exchange terms at no less than 4,050, all as margin, times 1.1:
      // 2 x 0.08 x 4,050 x 10 = 6,480.
      {1, 0, 7128, 7128, 6480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(+c.type);
    ShfePortfolioDay day;
    KVTInstrumentInternal* rb = day.futures("rb2510", "rb", nullptr, 10, 0.08, 0.1, 4050);
    day.parameter(rb, c.type, kRates);
    day.account().portfolioMarginRatio = 1.1;
    KvtOrderHandle* buy = day.order(rb, {kBuy, kOpen, 2, 4000});
    day.report(buy);
    expectMargins(day.account(), c.marginAfterReport, c.frozenAfterReport);
    KVTTradeInternal* trade = day.trade(buy, 2, 3990);
    expectMargins(day.account(), c.marginAfterTrade, 0);
    EXPECT_DOUBLE_EQ(+trade->margin, c.tradeMargin);
    EXPECT_DOUBLE_EQ(+rb->longPosition->positionCost, 7980);
    // No total of instrument, product or exchange is written.
    EXPECT_DOUBLE_EQ(rb->totals.longMargin, 0);
    EXPECT_DOUBLE_EQ(+rb->longPosition->margin, 0);
  }
}

TEST(SpmmNormal, FuturesCloseOrdersLeaveTheBitClearOptionsCloseOrdersSetIt) {
  ShfePortfolioDay day;
  KVTInstrumentInternal* rb = day.futures("rb2510", "rb", nullptr, 10, 0.08, 0.1, 4050);
  KVTInstrumentInternal* call =
      day.option("rb2510C", "rb_o", nullptr, KVT_OPTIONS_TYPE_CALL, 10, {200, 150, 300}, {}, 5);
  day.parameter(rb, 1, kRates);
  day.parameter(call, 1, kRates);
  KvtOrderHandle* futuresClose = day.order(rb, {kSell, kCloseToday, 1, 4000});
  KvtOrderHandle* optionsClose = day.order(call, {kSell, kCloseToday, 1, 8});
  day.report(futuresClose);
  day.report(optionsClose);
  EXPECT_EQ(futuresClose->record()->calcFlags & kCalcMarginFrozen, 0);
  EXPECT_NE(optionsClose->record()->calcFlags & kCalcMarginFrozen, 0);
  expectMargins(day.account(), 0, 0);
}

/// A call under type 1 (multiple 10, pre-settlement 5, the exchange's seller margin 200 a
/// lot) with a portfolio margin ratio of 1.1: every amount is margin, scaled.
TEST(SpmmNormal, AnOptionsDayOfTypeOneKeepsEveryAmountInMargin) {
  ShfePortfolioDay day;
  KVTInstrumentInternal* call =
      day.option("cu2506C", "cu_o", nullptr, KVT_OPTIONS_TYPE_CALL, 10, {200, 150, 300}, {}, 5);
  day.parameter(call, 1, kRates);
  day.account().portfolioMarginRatio = 1.1;

  // Yesterday's short lot at max(0, 5): 5 x 10 + 200.
  KvtPrePositionGroup yesterday;
  EXPECT_EQ(day.holdYesterday(yesterday, call, 0, 1), 0);
  expectMargins(day.account(), 275, 0);

  KvtOrderHandle* sell = day.order(call, {kSell, kOpen, 2, 8});
  day.report(sell);
  expectMargins(day.account(), 275 + 550, 0);  // 2 x 250, scaled

  // At 7, even under the exchange's pre-settlement price type, the short lot moves by
  // 1 x 10 x 2 and the frozen lots by 2 x 10 x 2; the frozen part stays margin too.
  day.priceTypes(kPreSettlementPrice, kPreSettlementPrice);
  day.price(call, 7);
  expectMargins(day.account(), 825 + 22 + 44, 0);
  EXPECT_DOUBLE_EQ(call->optionPositionPrice, 7);
  EXPECT_DOUBLE_EQ(call->frozenMarginPrice, 7);

  // One lot trades at 8: 7 x 10 + 200 leaves the frozen lots and joins the position.
  day.trade(sell, 1, 8);
  expectMargins(day.account(), 891, 0);
  // The rest is canceled: its 270 leaves margin, and nothing is left frozen.
  day.cancel(sell, 1);
  expectMargins(day.account(), 594, 0);

  // Buying back both lots releases 2 x 270.
  KvtOrderHandle* buyBack = day.order(call, {kBuy, kCloseToday, 2, 6});
  day.report(buyBack);
  expectMargins(day.account(), 594, 0);
  day.trade(buyBack, 1, 6);
  expectMargins(day.account(), 297, 0);
  EXPECT_NEAR(day.account().premium, 80 - 60, kCents);
}

TEST(SpmmNormal, RepricedFrozenLotsAreReleasedWhereTheyWereBooked) {
  // Two lots sold at 8 with pre-settlement 5 and no last price; the price moves to 7 and the
  // order is canceled. Type 4 holds the investor's seller margin 100 a lot as frozen margin,
  // type 1 the exchange's 200, scaled by 1.1, as margin.
  struct Case {
    uint8_t type;
    double margin;  // after the price
    double frozen;
  };
  const Case cases[] = {{4, 0, 2 * (50 + 100) + 40}, {1, (2 * (50 + 200) + 40) * 1.1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(+c.type);
    ShfePortfolioDay day;
    KVTInstrumentInternal* call = day.option("cu2506C", "cu_o", nullptr, KVT_OPTIONS_TYPE_CALL, 10,
                                             {200, 150, 300}, {100, 80, 150}, 5);
    day.parameter(call, c.type, kRates);
    day.account().portfolioMarginRatio = 1.1;
    KvtOrderHandle* sell = day.order(call, {kSell, kOpen, 2, 8});
    day.report(sell);
    day.price(call, 7);
    expectMargins(day.account(), c.margin, c.frozen);
    day.cancel(sell);
    expectMargins(day.account(), 0, 0);
    // The model keeps no amounts on positions, re-pricing included.
    EXPECT_DOUBLE_EQ(+call->shortPosition->frozenMargin, 0);
  }
}

TEST(SpmmNormal, AnExerciseIsReleasedOnceByItsOrderWhateverTradesNameIt) {
  // Type 4: the investor's exercise margin 150 a lot is frozen for 2 lots. An exercise keeps
  // no traded volume, so the cancel releases both lots; a trade that names the exercise
  // releases nothing, whatever offset the trading system gave it.
  for (const uint8_t offset : {kOpen, uint8_t{KVT_OFFSET_FLAG_CLOSE}}) {
    SCOPED_TRACE(+offset);
    ShfePortfolioDay day;
    KVTInstrumentInternal* call = day.option("cu2506C", "cu_o", nullptr, KVT_OPTIONS_TYPE_CALL, 10,
                                             {200, 150, 300}, {100, 80, 150}, 5);
    day.parameter(call, 4, kRates);
    KvtOrderHandle* exercise =
        day.order(call, {kBuy, offset, 2, 0, KVT_ORDER_TYPE_LIMIT, kOrderFlagExercise});
    day.report(exercise);
    expectMargins(day.account(), 0, 300);
    KVTTradeInternal* trade = day.day.trade(exercise, 1, 0);
    exercise->record()->volumeTraded = 0;
    EXPECT_EQ(day.money->unfreezeMargin(trade), 0);
    expectMargins(day.account(), 0, 300);
    day.cancel(exercise);
    expectMargins(day.account(), 0, 0);
  }
}

}  // namespace
}  // namespace kvt
