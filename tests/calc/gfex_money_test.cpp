#include <gtest/gtest.h>

#include "calc/common/single_side_margin.h"
#include "calc/gfex/gfex_money_calculator.h"
#include "model/pre_position.h"
#include "model/pre_single_position.h"
#include "money_day.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using calc_test::expectFunds;
using calc_test::kCents;
using calc_test::MoneyDay;
using calc_test::OrderTerms;
using testing_support::LogWatch;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;
constexpr uint8_t kClose = KVT_OFFSET_FLAG_CLOSE;

/// Industrial silicon si2509 (multiple 5, long 0.1 and short 0.12 of the value, pre-settlement
/// 10,000, both sides margined; commission open 1 a lot and 0.0001 of the value, close 2 and
/// close today 3 a lot) and a call on it (multiple 5, pre-settlement 200, seller base 3,000 and
/// exercise 1,500 a lot; commission open and close 2, close today 1, exercise 5 a lot). Short
/// options are re-priced at the market; frozen seller margin is valued at the pre-settlement
/// price.
struct GfexMoney : ::testing::Test {
  void SetUp() override {
    si = d.futures("si2509", "si", 5, 0.1, 0.12, 10000, 0);
    si->commissionRatios[1].openRatioByMoney = 0.0001;
    si->commissionRatios[1].openRatioByVolume = 1;
    si->commissionRatios[1].closeRatioByVolume = 2;
    si->commissionRatios[1].closeTodayRatioByVolume = 3;
    call = d.call("si2509-C-10000", "si_o", 5, 3000, 1500, 200);
    call->commissionRatios[1].openRatioByVolume = 2;
    call->commissionRatios[1].closeRatioByVolume = 2;
    call->commissionRatios[1].closeTodayRatioByVolume = 1;
    call->commissionRatios[1].execRatioByVolume = 5;
    d.priceTypes(kMaxOfLastAndPreSettlement, kPreSettlementPrice);
  }
  const Totals& product(const char* id) { return d.day.products.find(id)->totals; }

  MoneyDay d{kExchangeGfex};
  KVTInstrumentInternal* si = nullptr;
  KVTInstrumentInternal* call = nullptr;
};

TEST_F(GfexMoney, TheExchangeGetsItsMoneyCalculatorWithThePriceTypes) {
  auto* gfex = dynamic_cast<KvtGfexMoneyCalculator*>(d.money);
  ASSERT_NE(gfex, nullptr);
  EXPECT_EQ(gfex->closeCommissionEnabled(), 1);
  const OptionsMarginFormulas& options = gfex->marginModel().formulas().options;
  EXPECT_EQ(options.positionMarginPriceType, kMaxOfLastAndPreSettlement);
  EXPECT_EQ(options.frozenMarginPriceType, kPreSettlementPrice);
}

TEST_F(GfexMoney, ATradingDayOfFuturesAndOptions) {
  // Two lots carried over at 9,900: 5 x 9,900 x 2 x 0.1.
  KvtPreSinglePositionGroup carried;
  EXPECT_EQ(d.holdSingle(carried, si, kPreSingleLong, 2, 9900), 0);
  expectFunds(d.account(), {9900, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_DOUBLE_EQ(+si->longPosition->positionCost, 19800);

  // Buying 3 at 10,000 freezes 15,000 on the long side, and on both sides' totals of an
  // instrument margined on both sides; commission 3 + 0.0001 x 3 x 10,000 x 5.
  KvtOrderHandle* buy = d.order(si, {kBuy, kOpen, 3, 10000});
  d.report(buy);
  expectFunds(d.account(), {9900, 15000, 0, 18, 0, 0, 0, 0});
  EXPECT_DOUBLE_EQ(+si->longPosition->frozenMargin, 15000);
  EXPECT_DOUBLE_EQ(+si->shortPosition->frozenMargin, 0);
  EXPECT_DOUBLE_EQ(product("si").shortFrozenMargin, 15000);
  EXPECT_DOUBLE_EQ(product("si").frozenMargin, 15000);

  // 2 trade at 10,010: 10,000 released at the order price, 10,010 charged at the trade price;
  // commission 2 + 0.0001 x 2 x 10,010 x 5. Open price (19,800 + 20,020) / 4 = 9,955.
  KVTTradeInternal* bought = d.trade(buy, 2, 10010);
  EXPECT_DOUBLE_EQ(+bought->margin, 10010);
  EXPECT_NEAR(+bought->commission, 12.01, kCents);
  expectFunds(d.account(), {19910, 5000, 0, 6, 0, 12.01, 0, 1100});
  EXPECT_DOUBLE_EQ(+si->longPosition->chargedMargin, 19910);

  d.cancel(buy, 2);
  expectFunds(d.account(), {19910, 0, 0, 0, 0, 12.01, 0, 1100});
  EXPECT_EQ(buy->record()->calcFlags & kCalcMarginUnfrozen, 0);  // two lots traded

  // Writing 2 calls at 210 freezes (5 x 200 + 3,000) x 2 on the short side.
  d.price(call, 220);
  KvtOrderHandle* write = d.order(call, {kSell, kOpen, 2, 210});
  d.report(write);
  expectFunds(d.account(), {19910, 8000, 0, 4, 0, 12.01, 0, 1100});
  EXPECT_DOUBLE_EQ(+call->shortPosition->frozenMargin, 8000);

  // The sale receives 2 x 210 x 5; the position is valued at the market: (220 x 5 + 3,000) x 2.
  d.trade(write, 2, 210);
  expectFunds(d.account(), {28110, 0, 0, 0, 2100, 16.01, 0, 1100});
  EXPECT_DOUBLE_EQ(+call->shortPosition->margin, 8200);
  EXPECT_DOUBLE_EQ(call->optionPositionPrice, 220);

  // At 230 the short calls gain 2 x 5 x 10 on the position and the account only.
  d.price(call, 230);
  expectFunds(d.account(), {28210, 0, 0, 0, 2100, 16.01, 0, 1100});
  EXPECT_DOUBLE_EQ(+call->shortPosition->margin, 8300);
  EXPECT_DOUBLE_EQ(product("si_o").shortMargin, 8200);

  // A buyer freezes premium, not margin, and pays it on the trade.
  KvtOrderHandle* buyCall = d.order(call, {kBuy, kOpen, 1, 225});
  d.report(buyCall);
  expectFunds(d.account(), {28210, 0, 1125, 2, 2100, 16.01, 0, 1100});
  d.trade(buyCall, 1, 224);
  expectFunds(d.account(), {28210, 0, 0, 0, 980, 18.01, 0, 1100});

  // Selling 3 to close freezes commission at the open rates but no margin. The walk closes
  // the carried 2 at 9,900 and one of today's at 10,010: 14,905 released; profit 1,500 + 200;
  // 2 of today's lots at 3 and one more at 2.
  KvtOrderHandle* sell = d.order(si, {kSell, kClose, 3, 10050});
  d.report(sell);
  EXPECT_EQ(sell->record()->calcFlags & kCalcMarginFrozen, 0);
  expectFunds(d.account(), {28210, 0, 0, 18.075, 980, 18.01, 0, 1100});
  KVTTradeInternal* sold = d.trade(sell, 3, 10050);
  EXPECT_DOUBLE_EQ(+sold->margin, -14905);
  EXPECT_NEAR(+sold->commission, 8, kCents);
  expectFunds(d.account(), {13305, 0, 0, 0, 980, 26.01, 1700, 200});
  EXPECT_DOUBLE_EQ(+si->longPosition->positionCost, 10010);
  EXPECT_EQ(si->longPosition->openedVolume, 0);

  // Buying back the calls returns their margin at the price it was last valued at.
  KvtOrderHandle* cover = d.order(call, {kBuy, kClose, 2, 215});
  d.report(cover);
  expectFunds(d.account(), {13305, 0, 2150, 4, 980, 26.01, 1700, 200});
  d.trade(cover, 2, 215);
  expectFunds(d.account(), {5005, 0, 0, 0, -1170, 28.01, 1700, 200});
  EXPECT_NEAR(+call->shortPosition->margin, 0, kCents);
  EXPECT_NEAR(+call->shortPosition->chargedMargin, 0, kCents);
  // The totals were never re-priced: they gave up the 8,300 of the last valuation after
  // taking the 8,200 of the first.
  EXPECT_NEAR(product("si_o").shortMargin, -100, kCents);
  EXPECT_NEAR(product("si").chargedMargin, 5005, kCents);
}

TEST_F(GfexMoney, FrozenMarginIsChargedThroughTheLongFrozenTotal) {
  // 2 lots at 100.0, multiple 10, long ratio 0.1.
  KVTInstrumentInternal* lc = d.futures("lc2509", "lc", 10, 0.1, 0.1, 100, 1);
  KvtOrderHandle* buy = d.order(lc, {kBuy, kOpen, 2, 100});
  d.report(buy);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 200);
  KVTTradeInternal* bought = d.trade(buy, 1, 101);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 100);
  EXPECT_DOUBLE_EQ(+bought->margin, 101);
  d.cancel(buy, 1);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 0);
  EXPECT_EQ(buy->record()->calcFlags & kCalcMarginUnfrozen, 0);

  // Margined single-side, a sell-open order reaches only the short totals: the product's
  // charged frozen margin is its long frozen total, and the account's does not move.
  KvtOrderHandle* sell = d.order(lc, {kSell, kOpen, 2, 100});
  d.report(sell);
  EXPECT_DOUBLE_EQ(+lc->shortPosition->frozenMargin, 200);
  EXPECT_DOUBLE_EQ(product("lc").shortFrozenMargin, 200);
  EXPECT_DOUBLE_EQ(product("lc").longFrozenMargin, 0);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 0);
}

TEST_F(GfexMoney, OptionsBuyersFreezePremiumAndExerciseFreezesTheAccountOnly) {
  KvtOrderHandle* exercise =
      d.order(call, {kBuy, kClose, 3, 0, KVT_ORDER_TYPE_LIMIT, kOrderFlagExercise});
  EXPECT_EQ(d.money->freezeMargin(exercise), 0);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 4500);
  EXPECT_DOUBLE_EQ(+call->longPosition->frozenMargin, 0);
  EXPECT_DOUBLE_EQ(product("si_o").longFrozenMargin, 0);
  // Commission at the exercise rates.
  EXPECT_EQ(d.money->freezeCommission(exercise), 0);
  EXPECT_DOUBLE_EQ(d.account().frozenCommission, 15);
  // Released once, by whichever release comes first; it holds no premium to give back.
  EXPECT_EQ(d.money->unfreezeMargin(exercise), 0);
  EXPECT_EQ(d.money->unfreezeRemainMargin(exercise), 0);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 0);
  EXPECT_DOUBLE_EQ(d.account().frozenPremium, 0);

  KvtOrderHandle* again =
      d.order(call, {kBuy, kClose, 2, 0, KVT_ORDER_TYPE_LIMIT, kOrderFlagExercise});
  d.money->freezeMargin(again);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 3000);
  EXPECT_EQ(d.money->unfreezeRemainMargin(again), 0);
  EXPECT_EQ(d.money->unfreezeMargin(again), 0);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 0);
  EXPECT_DOUBLE_EQ(d.account().frozenPremium, 0);
}

TEST_F(GfexMoney, ACloseBeyondTodaysVolumeBlendsTheCloseRates) {
  KvtPreSinglePositionGroup carried;
  d.holdSingle(carried, si, kPreSingleLong, 2, 10000);
  d.trade(d.order(si, {kBuy, kOpen, 3, 10000}), 3, 10000);
  si->commissionRatios[1].closeRatioByMoney = 0.0002;
  si->commissionRatios[1].closeTodayRatioByMoney = 0.0004;
  // 5 lots against 3 opened today: (3 x 3 + 2 x 2) / 5 a lot by volume and
  // (3 x 0.0004 + 2 x 0.0002) / 5 by money, each lot worth 10,000 x 5.
  KVTTradeInternal* sold = d.trade(d.order(si, {kSell, kClose, 5, 10000}), 5, 10000);
  EXPECT_NEAR(+sold->commission, 13 + 0.0016 * 50000, kCents);
  EXPECT_EQ(si->longPosition->openedVolume, 0);
}

TEST_F(GfexMoney, OptionsAreRepricedFromThePreSettlementPriceAtLeast) {
  d.trade(d.order(call, {kSell, kOpen, 2, 210}), 2, 210);
  // No last price yet: valued at the pre-settlement price, 2 x (200 x 5 + 3,000).
  EXPECT_DOUBLE_EQ(+call->shortPosition->margin, 8000);
  d.price(call, 150);
  EXPECT_DOUBLE_EQ(+call->shortPosition->margin, 8000);
  EXPECT_DOUBLE_EQ(call->optionPositionPrice, 200);
  d.price(call, 201);
  EXPECT_DOUBLE_EQ(+call->shortPosition->margin, 8010);
}

TEST_F(GfexMoney, OpenFrozenLotsAreRepricedAsTheCountTheyAre) {
  d.priceTypes(kMaxOfLastAndPreSettlement, kMaxOfLastAndPreSettlement);
  call->frozenMarginPrice = 200;
  // 2^31 lots pending, more than a signed count holds, move by 2^31 x 5 x (201 - 200).
  call->shortPosition->frozenOpenVolume = 0x80000000u;
  d.price(call, 201);
  EXPECT_DOUBLE_EQ(+call->shortPosition->frozenMargin, 2147483648.0 * 5);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 2147483648.0 * 5);
  EXPECT_DOUBLE_EQ(call->frozenMarginPrice, 201);
}

TEST_F(GfexMoney, TheOrderPriceTypeValuesYesterdaysLotsAtThePreSettlementPrice) {
  d.priceTypes(kOrderPrice, kOrderPrice);
  // Two written calls carried over: 2 x (5 x 200 + 3,000).
  KvtPreSinglePositionGroup carried;
  d.holdSingle(carried, call, kPreSingleShort, 2, 200);
  EXPECT_DOUBLE_EQ(+call->shortPosition->margin, 8000);
  // Writing one more at 210 freezes and charges it at its order price: 5 x 210 + 3,000.
  KvtOrderHandle* write = d.order(call, {kSell, kOpen, 1, 210});
  d.report(write);
  EXPECT_DOUBLE_EQ(+call->shortPosition->frozenMargin, 4050);
  d.trade(write, 1, 205);
  EXPECT_DOUBLE_EQ(+call->shortPosition->margin, 12050);
  EXPECT_DOUBLE_EQ(call->optionPositionPrice, 210);
  // A buy-close of no lots has no closed lots to average a price over: nothing moves.
  d.trade(d.order(call, {kBuy, kClose, 1, 150}), 0, 150);
  EXPECT_DOUBLE_EQ(+call->shortPosition->margin, 12050);
  EXPECT_DOUBLE_EQ(call->optionPositionPrice, 210);
  // Buying back the two of yesterday returns them at the pre-settlement price.
  d.trade(d.order(call, {kBuy, kClose, 2, 150}), 2, 150);
  EXPECT_DOUBLE_EQ(+call->shortPosition->margin, 4050);
  EXPECT_DOUBLE_EQ(d.account().margin, 4050);
}

TEST_F(GfexMoney, PrePositionsCarryNoMargin) {
  KvtPrePositionGroup yesterday;
  EXPECT_EQ(d.holdYesterday(yesterday, si, 2, 3), 0);
  expectFunds(d.account(), {0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_DOUBLE_EQ(+si->longPosition->positionCost, 0);
}

TEST_F(GfexMoney, InstrumentsOfAnotherClassFailAndLeaveTheirFlag) {
  LogWatch log;
  KVTInstrumentInternal* spread = d.day.instrument("sp", "sp", KVT_PRODUCT_CLASS_COMBINATION);
  KvtOrderHandle* order = d.order(spread, {kBuy, kOpen, 1, 10});
  EXPECT_EQ(d.money->freezeMargin(order), -1);
  EXPECT_NE(order->record()->calcFlags & kCalcMarginFrozen, 0);
  EXPECT_EQ(
      log.count("freeze margin by order failed, order content error: product class unknown: 3"),
      1u);
  KVTTradeInternal* trade = d.day.trade(order, 1, 10);
  EXPECT_EQ(d.money->updateMargin(trade), -1);
  EXPECT_EQ(log.count("update margin by order failed, order content error: product class unknown."),
            1u);
  EXPECT_DOUBLE_EQ(+spread->longPosition->positionCost, 10);
}

}  // namespace
}  // namespace kvt
