/*
 * Checks single-side margin, where a product's long and short margins are summed apart and the
 * account pays for the larger sum only. The first tests call the booking templates directly with
 * plain amounts and compare product, exchange, account and position figures. The later ones send
 * orders and trades through a position calculator and then the margin calculator, covering
 * futures, short options under several price types, exercises and refusals. Both calculators work
 * on the same positions of one trading day, so volumes are booked before the margin that depends
 * on them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calc/common/larger_side_booking.h"
#include "calc/shfe/shfe_mssm_margin_calculator.h"
#include "calc_fixture.h"
#include "model/exchange.h"
#include "model/pre_position.h"
#include "model/product.h"
#include "model/product_group.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using calc_test::OrderTerms;
using calc_test::TradingDay;
using testing_support::LogWatch;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;
constexpr uint8_t kClose = KVT_OFFSET_FLAG_CLOSE;
// Tolerance for sums through ratios such as 0.1, which binary floating point cannot hold exactly,
// and for amounts added and taken back. The ratios 0.125 and 0.25 are exact, which suits
// EXPECT_DOUBLE_EQ.
constexpr double kCents = 1e-6;

struct SingleSideRule : ::testing::Test {
  // Instruments made here share the product rb, so their margins meet in one pair of long and
  // short totals. With singleSide 1 an instrument adds to its own side only, with 0 to both.
  KVTInstrumentInternal* instrument(const char* id, uint8_t singleSide) {
    KVTInstrumentInternal* made = day.instrument(id, "rb");
    made->singleSideMargin = singleSide;
    return made;
  }
  Totals& product() { return day.products.find("rb")->totals; }
  TradingDay day;
};

// Long 100 on one contract against short 80 on another charges max(100, 80) = 100. The whole
// charge sits on the positions of the larger side, and those of the smaller side show a charge of
// 0.
TEST_F(SingleSideRule, TheLargerSideIsChargedAndCarriesTheChargedAmounts) {
  KVTInstrumentInternal* first = instrument("rb2505", 1);
  KVTInstrumentInternal* second = instrument("rb2510", 1);
  addLargerSideMargin<kLargerSideByProduct>(*first, Side::kLong, 100);
  addLargerSideMargin<kLargerSideByProduct>(*second, Side::kShort, 80);
  EXPECT_DOUBLE_EQ(product().chargedMargin, 100);
  EXPECT_DOUBLE_EQ(day.account.margin, 100);
  // The unary plus hands the macro the field's value as a temporary, so its reference parameter
  // does not bind to the field itself.
  EXPECT_DOUBLE_EQ(+first->longPosition->chargedMargin, 100);
  EXPECT_DOUBLE_EQ(+second->shortPosition->chargedMargin, 0);

  // The short total becomes 80 + 40 = 120 and overtakes the long 100, so the charge changes sides:
  // the first contract's 100 is cleared and the second takes its full 120, not just the 40 added.
  // The totals rise by 20 only.
  addLargerSideMargin<kLargerSideByProduct>(*second, Side::kShort, 40);
  EXPECT_DOUBLE_EQ(product().chargedMargin, 120);
  EXPECT_DOUBLE_EQ(day.exchange->totals.chargedMargin, 120);
  EXPECT_DOUBLE_EQ(day.account.margin, 120);
  EXPECT_DOUBLE_EQ(+first->longPosition->chargedMargin, 0);
  EXPECT_DOUBLE_EQ(+second->shortPosition->chargedMargin, 120);
  EXPECT_DOUBLE_EQ(second->totals.chargedMargin, 120);

  // Equal sides: the short side carries.
  addLargerSideMargin<kLargerSideByProduct>(*first, Side::kLong, 20);
  EXPECT_DOUBLE_EQ(product().chargedMargin, 120);
  EXPECT_DOUBLE_EQ(+first->longPosition->chargedMargin, 0);
  EXPECT_DOUBLE_EQ(+second->shortPosition->chargedMargin, 120);
}

// The plain contract's long 50 goes into the long total and also on top of the short 70, so the
// short side wins with 120. Nothing of it is netted against the other contract.
TEST_F(SingleSideRule, AnInstrumentWithoutTheFlagCountsOnBothSides) {
  KVTInstrumentInternal* first = instrument("rb2505", 1);
  KVTInstrumentInternal* plain = instrument("rb2510", 0);
  addLargerSideMargin<kLargerSideByProduct>(*first, Side::kShort, 70);
  addLargerSideMargin<kLargerSideByProduct>(*plain, Side::kLong, 50);
  EXPECT_DOUBLE_EQ(product().longMargin, 50);
  EXPECT_DOUBLE_EQ(product().shortMargin, 120);
  EXPECT_DOUBLE_EQ(product().chargedMargin, 120);
  EXPECT_DOUBLE_EQ(day.account.margin, 120);
  // The plain contract carries its 50 on the long position although the short side is the larger.
  // The matching 50 on the short side exists in the product total only, so the short position's
  // margin stays 0.
  EXPECT_DOUBLE_EQ(+plain->longPosition->chargedMargin, 50);
  EXPECT_DOUBLE_EQ(+plain->shortPosition->margin, 0);
}

// Frozen margin is what the orders add to the larger side, beyond the margin already charged. With
// 100 long and 120 short, the first 20 of a long order's 30 cost nothing and only the last 10 are
// frozen.
TEST_F(SingleSideRule, OrdersFreezeWhatTheyAddToTheLargerSide) {
  KVTInstrumentInternal* first = instrument("rb2505", 1);
  addLargerSideMargin<kLargerSideByProduct>(*first, Side::kLong, 100);
  addLargerSideMargin<kLargerSideByProduct>(*first, Side::kShort, 120);
  addLargerSideFrozenMargin<kLargerSideByProduct>(*first, Side::kLong, 30);
  EXPECT_DOUBLE_EQ(product().frozenMargin, 10);  // max(120, 130) - 120
  EXPECT_DOUBLE_EQ(day.account.frozenMargin, 10);
  addLargerSideFrozenMargin<kLargerSideByProduct>(*first, Side::kShort, 15);
  EXPECT_DOUBLE_EQ(product().frozenMargin, 15);  // max(135, 130) - 120
  EXPECT_DOUBLE_EQ(day.exchange->totals.frozenMargin, 15);
  EXPECT_DOUBLE_EQ(day.account.frozenMargin, 15);
  // The position keeps the order's full 30 while the account shows the netted figure. Later
  // comparisons need the unreduced amount: the 130 below is 100 + 30.
  EXPECT_DOUBLE_EQ(+first->longPosition->frozenMargin, 30);
  // A charge that grows the larger side takes the frozen part with it.
  addLargerSideMargin<kLargerSideByProduct>(*first, Side::kShort, 15);
  EXPECT_DOUBLE_EQ(day.account.margin, 135);
  EXPECT_DOUBLE_EQ(day.account.frozenMargin, 15);  // max(150, 130) - 135
}

/// The single-side model on its own, with the position calculator for the volumes.
struct ShfeSingleSide : ::testing::Test {
  void SetUp() override { positions = day.exchange->positionCalculator(); }

  // Makes a put whose seller margin per lot is price x multiple + base: a price of 100, a multiple
  // of 10 and a base of 500 give 1,500.
  KVTInstrumentInternal* options(const char* id, int32_t multiple, double base) {
    KVTInstrumentInternal* made = day.instrument(id, "cu_o", KVT_PRODUCT_CLASS_OPTIONS, multiple);
    made->optionsType = KVT_OPTIONS_TYPE_PUT;
    made->optionsMargin.shortMarginFixed[1] = base;
    return made;
  }
  // Held lots and frozen sell orders are valued by separate price types, so a test can set them
  // apart.
  void priceTypes(uint8_t position, uint8_t frozen) {
    KvtMarginFeatures features;
    features.optionsPositionMarginPriceType = position;
    features.optionsFrozenMarginPriceType = frozen;
    margin.applyMarginFeatures(features);
  }
  /// The position steps of a trade, then its margin.
  KVTTradeInternal* trade(KvtOrderHandle* order, uint32_t volume, double price) {
    KVTTradeInternal* made = day.trade(order, volume, price);
    positions->unfreezePosition(made);
    // Any offset other than a plain open takes the closing branch, force closes included.
    if (made->offsetFlag == kOpen) {
      positions->openPosition(made);
      positions->openPositionDetail(made);
    } else {
      positions->closePosition(made);
      positions->closePositionDetail(made);
    }
    // Margin comes after the position steps because updateMargin works from the volumes the trade
    // leaves behind: with 3 lots held and 2 sold, the re-pricing covers 5. The frozen part is
    // released before the trade's own margin is booked.
    margin.unfreezeMargin(made);
    margin.updateMargin(made);
    return made;
  }
  // The result of freezeMargin is dropped here, so a test that expects a refusal calls the
  // calculator itself.
  KvtOrderHandle* frozenOrder(KVTInstrumentInternal* instrument, const OrderTerms& terms) {
    KvtOrderHandle* order = day.order(instrument, terms);
    positions->freezePosition(order);
    margin.freezeMargin(order);
    return order;
  }

  TradingDay day;
  KvtPositionCalculator* positions = nullptr;
  KvtShfeMssmMarginCalculator margin;
};

// Each closed lot gives back margin at the price it was opened at, so the 3,600 of the order and
// trade plays no part. Yesterday's lots were set up without margin, which is why the released
// amount shows as a negative balance.
TEST_F(ShfeSingleSide, AFuturesCloseReleasesTheOpenPricesOfItsDetails) {
  KVTInstrumentInternal* rb = day.instrument("rb2510", "rb", KVT_PRODUCT_CLASS_FUTURES, 10);
  rb->marginRatios[1].longMarginRatioByMoney = 0.1;
  day.holdYesterday(rb, kLongSide, 2, 3500);
  day.holdYesterday(rb, kLongSide, 1, 3520);

  KvtOrderHandle* close = frozenOrder(rb, {kSell, kClose, 3, 3600});
  // A futures close leaves the frozen bit clear, unlike an options close, which sets it while
  // freezing nothing.
  EXPECT_EQ(close->record()->calcFlags & kCalcMarginFrozen, 0);
  EXPECT_DOUBLE_EQ(day.account.frozenMargin, 0);
  KVTTradeInternal* made = trade(close, 3, 3600);
  EXPECT_NEAR(+made->margin, -10520, kCents);  // (2 x 3,500 + 3,520) x 0.1 x 10
  EXPECT_NEAR(+rb->longPosition->margin, -10520, kCents);
  // Cost is price x lots without the multiple. It equals the margin here only because the ratio
  // 0.1 times the multiple 10 is 1.
  EXPECT_NEAR(+rb->longPosition->positionCost, -(2 * 3500.0 + 3520), kCents);
}

TEST_F(ShfeSingleSide, FuturesOpensFreezeAtTheOrderPriceAndChargeAtTheTradePrice) {
  KVTInstrumentInternal* rb = day.instrument("rb2510", "rb", KVT_PRODUCT_CLASS_FUTURES, 10);
  rb->singleSideMargin = 1;
  rb->marginRatios[1].longMarginRatioByMoney = 0.125;
  rb->marginRatios[1].shortMarginRatioByMoney = 0.25;
  KvtOrderHandle* buy = frozenOrder(rb, {kBuy, kOpen, 4, 4000});
  EXPECT_DOUBLE_EQ(day.account.frozenMargin, 20000);  // 4 x 0.125 x 4,000 x 10
  KvtOrderHandle* sell = frozenOrder(rb, {kSell, kOpen, 1, 4000});
  EXPECT_DOUBLE_EQ(day.account.frozenMargin, 20000);  // the short 10,000 hides under the long
  // Three of the four lots leave the frozen side at the order's 4,000, which is 15,000, while
  // 14,925 is charged at the trade's 3,980. The untraded lot keeps its 5,000.
  KVTTradeInternal* made = trade(buy, 3, 3980);
  EXPECT_DOUBLE_EQ(+made->margin, 14925);  // 3 x 0.125 x 3,980 x 10
  EXPECT_DOUBLE_EQ(day.account.margin, 14925);
  EXPECT_DOUBLE_EQ(day.account.frozenMargin, 5000);  // max(10,000, 14,925 + 5,000) - 14,925
  EXPECT_DOUBLE_EQ(+rb->longPosition->positionCost, 3 * 3980.0);
  margin.unfreezeRemainMargin(buy);
  margin.unfreezeMargin(sell);
  // The second release must do nothing. The account alone could miss a double release, because the
  // smaller side is hidden under the larger one, so the product's separate frozen totals are
  // checked too.
  margin.unfreezeMargin(sell);
  EXPECT_DOUBLE_EQ(day.account.frozenMargin, 0);
  EXPECT_DOUBLE_EQ(day.products.find("rb")->totals.longFrozenMargin, 0);
  EXPECT_DOUBLE_EQ(day.products.find("rb")->totals.shortFrozenMargin, 0);
}

TEST_F(ShfeSingleSide, ShortOptionsAreRepricedAtTheMarket) {
  KVTInstrumentInternal* put = options("cu2506P70000", 10, 500);
  put->marketData.preSettlementPrice = 100;
  KvtPrePositionGroup yesterday;
  yesterday.setInstrument(put);
  yesterday.getRecord(1)->shortYdPosition = 3;
  // The lots must be in the position before their margin is computed from the same group.
  positions->openPrePosition(1, &yesterday);
  ASSERT_EQ(margin.updateMarginByPrePosition(1, &yesterday), 0);
  EXPECT_DOUBLE_EQ(+put->shortPosition->margin, 4500);  // 3 x (100 x 10 + 500)
  EXPECT_DOUBLE_EQ(+put->shortPosition->positionCost, 300);
  EXPECT_DOUBLE_EQ(put->optionPositionPrice, 100);

  priceTypes(kMaxOfLastAndPreSettlement, kPreSettlementPrice);
  put->marketData.preSettlementPrice = 105;
  put->marketData.lastPrice = 110;
  // The trade price of 108 does not enter the margin. The two new lots are booked at the
  // remembered 100, then all five move to max(110, 105) = 110.
  trade(day.order(put, {kSell, kOpen, 2, 108}), 2, 108);
  // 5 x 10 x (110 - 100) + (100 x 10 + 500) x 2 = 3,500: the position is worth 5 x 1,600.
  EXPECT_DOUBLE_EQ(+put->shortPosition->margin, 8000);
  EXPECT_DOUBLE_EQ(day.account.margin, 8000);
  EXPECT_DOUBLE_EQ(put->optionPositionPrice, 110);

  // The price passed in is used, not the stored last price, which is still 110. The move is 5 x 10
  // x (105 - 110) = -250.
  margin.updateOptionsMargin(put, 104);  // at least the pre-settlement price of 105
  EXPECT_DOUBLE_EQ(+put->shortPosition->margin, 7750);
  EXPECT_DOUBLE_EQ(+put->shortPosition->chargedMargin, 7750);
  EXPECT_DOUBLE_EQ(day.account.margin, 7750);
  // From here the instrument's total is 250 above the position's margin, so the two cannot be
  // compared after a re-pricing.
  EXPECT_DOUBLE_EQ(put->totals.shortMargin, 8000);  // re-pricing skips the totals
  EXPECT_DOUBLE_EQ(put->optionPositionPrice, 105);

  // A buy-close of no lots closes nothing but values the lots held, at 108: 5 x 10 x 3.
  put->marketData.lastPrice = 108;
  trade(day.order(put, {kBuy, kClose, 1, 108}), 0, 108);
  EXPECT_DOUBLE_EQ(+put->shortPosition->margin, 7900);
  EXPECT_DOUBLE_EQ(day.account.margin, 7900);
  EXPECT_DOUBLE_EQ(put->optionPositionPrice, 108);
}

TEST_F(ShfeSingleSide, SellOpenOrdersFreezeTheSellerMarginAndAreReprized) {
  KVTInstrumentInternal* put = options("cu2506P70000", 10, 500);
  priceTypes(kPreSettlementPrice, kMaxOfLastAndPreSettlement);
  put->marketData.preSettlementPrice = 105;
  put->marketData.lastPrice = 110;
  // The order price of 90 is not used under this price type; the higher of 110 and 105 is.
  KvtOrderHandle* first = frozenOrder(put, {kSell, kOpen, 2, 90});
  EXPECT_DOUBLE_EQ(day.account.frozenMargin, 3200);  // 2 x (110 x 10 + 500)
  KvtOrderHandle* second = frozenOrder(put, {kSell, kOpen, 1, 90});
  EXPECT_DOUBLE_EQ(day.account.frozenMargin, 4800);
  // The first order's lots leave the frozen volume here, so the re-pricing below moves one lot and
  // not three.
  positions->unfreezePosition(first);
  margin.unfreezeMargin(first);
  EXPECT_DOUBLE_EQ(day.account.frozenMargin, 1600);
  margin.updateOptionsMargin(put, 120);
  EXPECT_DOUBLE_EQ(+put->shortPosition->frozenMargin, 1700);  // 1 x 10 x (120 - 110) more
  EXPECT_DOUBLE_EQ(day.account.frozenMargin, 1700);
  EXPECT_DOUBLE_EQ(put->frozenMarginPrice, 120);

  // Buyers and closing sellers freeze no margin; the bit is set all the same.
  for (const OrderTerms& terms :
       {OrderTerms{kBuy, kOpen, 2, 90}, OrderTerms{kSell, kClose, 1, 90}}) {
    KvtOrderHandle* order = frozenOrder(put, terms);
    EXPECT_EQ(order->record()->calcFlags & kCalcMarginFrozen, kCalcMarginFrozen);
  }
  EXPECT_DOUBLE_EQ(day.account.frozenMargin, 1700);
  positions->unfreezePosition(second);
  // This order froze 1,600 at a price of 110 but must release 1 x (120 x 10 + 500) = 1,700, the
  // amount after re-pricing. Releasing at the original price would leave 100 behind.
  margin.unfreezeMargin(second);
  EXPECT_NEAR(day.account.frozenMargin, 0, kCents);
}

// A NaN or infinite last price must not reach a margin, since it would spoil the running sums for
// good. Each pass releases its order so that the next starts from 0.
TEST_F(ShfeSingleSide, ALastPriceThatIsNoNumberIsPassedOverForThePreSettlementPrice) {
  KVTInstrumentInternal* put = options("cu2506P70000", 10, 500);
  priceTypes(kMaxOfLastAndPreSettlement, kMaxOfLastAndPreSettlement);
  put->marketData.preSettlementPrice = 105;
  for (const double broken :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(broken);
    put->marketData.lastPrice = broken;
    KvtOrderHandle* sell = frozenOrder(put, {kSell, kOpen, 2, 90});
    EXPECT_DOUBLE_EQ(day.account.frozenMargin, 3100);  // 2 x (105 x 10 + 500)
    EXPECT_DOUBLE_EQ(put->frozenMarginPrice, 105);
    positions->unfreezePosition(sell);
    margin.unfreezeMargin(sell);
    EXPECT_NEAR(day.account.frozenMargin, 0, kCents);
  }
  // 2 lots at 105 from a remembered price of 0: 2 x 10 x 105 + (0 x 10 + 500) x 2.
  trade(day.order(put, {kSell, kOpen, 2, 90}), 2, 90);
  EXPECT_DOUBLE_EQ(day.account.margin, 3100);
  EXPECT_DOUBLE_EQ(put->optionPositionPrice, 105);
  // The NaN falls back to 105, which is already the remembered price, so the move is 0.
  margin.updateOptionsMargin(put, std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(day.account.margin, 3100);
}

TEST_F(ShfeSingleSide, OrderPriceTypeReleasesAtThePricesOfTheOpeningOrders) {
  KVTInstrumentInternal* put = options("cu2506P70000", 10, 500);
  priceTypes(kOrderPrice, kOrderPrice);
  put->marketData.preSettlementPrice = 105;
  day.holdYesterday(put, kShortSide, 2, 105);
  KvtOrderHandle* sell = frozenOrder(put, {kSell, kOpen, 1, 60});
  EXPECT_DOUBLE_EQ(day.account.frozenMargin, 1100);  // 60 x 10 + 500
  // The lot is recorded for margin at the order's 60, not the trade's 62, and the average taken by
  // the close below relies on that.
  trade(sell, 1, 62);
  EXPECT_DOUBLE_EQ(day.account.frozenMargin, 0);
  EXPECT_DOUBLE_EQ(day.account.margin, 1100);  // at the order's price, not the trade's

  KVTTradeInternal* close =
      trade(day.order(put, {kBuy, KVT_OFFSET_FLAG_FORCE_CLOSE, 3, 70}), 3, 70);
  // (2 x 105 + 1 x 60) / 3 = 90: 3 x (90 x 10 + 500) = 4,200 released.
  EXPECT_DOUBLE_EQ(put->optionPositionPrice, 90);
  // The balance goes negative because yesterday's two lots never had margin booked, while all
  // three are released.
  EXPECT_DOUBLE_EQ(day.account.margin, 1100 - 4200);
  EXPECT_DOUBLE_EQ(+close->margin, 0);  // options trades keep no margin of their own

  // A trade without lots has no price to average: nothing moves.
  KVTTradeInternal* empty = day.trade(day.order(put, {kBuy, kClose, 1, 70}), 0, 70);
  EXPECT_EQ(margin.updateMargin(empty), 0);
  EXPECT_DOUBLE_EQ(day.account.margin, 1100 - 4200);
  EXPECT_DOUBLE_EQ(put->optionPositionPrice, 90);
  EXPECT_FALSE(std::isnan(put->shortPosition->margin));
}

// An exercise freezes its own rate per lot, 3 x 700 = 2,100, with neither the price nor the base
// of 500 involved. It stays out of the long and short comparison, so the position, product and
// exchange figures remain 0.
TEST_F(ShfeSingleSide, ExerciseFreezesOnTheAccountOnly) {
  KVTInstrumentInternal* put = options("cu2506P70000", 10, 500);
  put->optionsMargin.shortMarginPlusOtm[1] = 700;
  for (const bool remainderFirst : {false, true}) {
    SCOPED_TRACE(remainderFirst ? "remainder first" : "whole");
    KvtOrderHandle* exercise =
        day.order(put, {kBuy, kClose, 3, 0, KVT_ORDER_TYPE_LIMIT, kOrderFlagExercise, 1});
    margin.freezeMargin(exercise);
    EXPECT_DOUBLE_EQ(day.account.frozenMargin, 2100);
    EXPECT_DOUBLE_EQ(put->product->totals.frozenMargin, 0);
    EXPECT_DOUBLE_EQ(day.exchange->totals.frozenMargin, 0);
    EXPECT_DOUBLE_EQ(+put->shortPosition->frozenMargin, 0);
    // Whichever release comes first gives the 2,100 back, once.
    if (remainderFirst) margin.unfreezeRemainMargin(exercise);
    // No lot has traded, so the remainder is the whole order and either release covers all 2,100.
    // The calls that follow the first must find nothing left to give back.
    margin.unfreezeMargin(exercise);
    margin.unfreezeRemainMargin(exercise);
    EXPECT_DOUBLE_EQ(day.account.frozenMargin, 0);
  }
}

TEST_F(ShfeSingleSide, UnknownClassesAndMissingRecordsBookNothing) {
  KVTInstrumentInternal* comb = day.instrument("sp_rb", "sp", KVT_PRODUCT_CLASS_COMBINATION);
  KvtOrderHandle* order = day.order(comb, {kBuy, kOpen, 1, 10});
  LogWatch log;
  EXPECT_EQ(margin.freezeMargin(order), -1);
  EXPECT_EQ(log.count("freeze margin by order failed, order content error: product class "
                      "unknown: 3"),
            1u);
  // An unknown class is refused with the bit already set, whereas a missing position, further
  // down, is refused before the bit is touched.
  EXPECT_EQ(order->record()->calcFlags & kCalcMarginFrozen, kCalcMarginFrozen);
  EXPECT_EQ(margin.updateMargin(day.trade(order, 1, 10)), -1);
  EXPECT_EQ(log.count("update margin by order failed, order content error: product class "
                      "unknown."),
            1u);

  KVTInstrumentInternal* rb = day.instrument("rb2510", "rb", KVT_PRODUCT_CLASS_FUTURES, 10);
  rb->marginRatios[1].longMarginRatioByMoney = 0.125;
  // The order is a buy, yet the absent short position is enough to refuse it: both sides have to
  // be present.
  rb->setShortPosition(nullptr);
  KvtOrderHandle* unlinked = day.order(rb, {kBuy, kOpen, 1, 4000});
  EXPECT_EQ(margin.freezeMargin(unlinked), -1);
  EXPECT_EQ(unlinked->record()->calcFlags, 0);
  EXPECT_EQ(margin.updateMargin(day.trade(unlinked, 1, 4000)), -1);
  // One line comes from the freeze and one from the trade.
  EXPECT_EQ(log.count("has no product or position"), 2u);
  EXPECT_DOUBLE_EQ(day.account.frozenMargin, 0);
  EXPECT_DOUBLE_EQ(day.account.margin, 0);
  EXPECT_DOUBLE_EQ(+rb->longPosition->margin, 0);
}

}  // namespace
}  // namespace kvt
