/*
 * Checks margin at two levels. The first group of tests calls the larger-side booking functions
 * directly and watches the charge move between positions, products, the product group, the
 * exchange and the account. The second drives a single-side margin calculator through freezing,
 * trading, re-pricing and start-of-day loading. A product group pays for the larger of its long
 * and short sides, so the amount booked on one position often differs from the change on the
 * account. Where a trade changes a holding, the position is booked before the margin, which is
 * worked out from the updated volumes or closed details.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "calc/cffex/cffex_mssm_margin_calculator.h"
#include "calc/common/larger_side_booking.h"
#include "cffex_day.h"
#include "model/pre_position.h"
#include "model/product_group.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using calc_test::CffexDay;
using calc_test::OrderTerms;
using testing_support::LogWatch;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;

/// Two single-side futures of two products in one product group.
struct GroupRule : ::testing::Test {
  void SetUp() override {
    IH = d.day.instrument("IH2506", "IH", KVT_PRODUCT_CLASS_FUTURES, 300);
    IH->singleSideMargin = 1;
    // These two conditions carry the tests below: different products in one group, so that a long
    // IF amount and a short IH amount are set against each other at group level.
    ASSERT_NE(d.IF->product, IH->product);
    ASSERT_EQ(d.IF->product->group, IH->product->group);
  }
  const Totals& group() const { return d.IF->product->group->totals; }

  CffexDay d;
  KVTInstrumentInternal* IH = nullptr;
};

TEST_F(GroupRule, TheGroupIsChargedForItsLargerSideOnly) {
  addLargerSideMargin<kLargerSideByGroup>(*d.IF, Side::kLong, 100);
  addLargerSideMargin<kLargerSideByGroup>(*IH, Side::kShort, 80);
  EXPECT_DOUBLE_EQ(group().chargedMargin, 100);
  EXPECT_DOUBLE_EQ(d.day.exchange->totals.chargedMargin, 100);
  EXPECT_DOUBLE_EQ(d.funds().margin, 100);
  EXPECT_DOUBLE_EQ(+d.IF->longPosition->chargedMargin, 100);
  EXPECT_DOUBLE_EQ(+IH->shortPosition->chargedMargin, 0);

  // The short side grows to 80 + 40 = 120 and overtakes the long 100. The whole charge moves from
  // the IF position to the IH position, while the account pays just 20 more.
  addLargerSideMargin<kLargerSideByGroup>(*IH, Side::kShort, 40);
  EXPECT_DOUBLE_EQ(group().chargedMargin, 120);
  EXPECT_DOUBLE_EQ(d.day.exchange->totals.chargedMargin, 120);
  EXPECT_DOUBLE_EQ(d.funds().margin, 120);
  EXPECT_DOUBLE_EQ(+IH->shortPosition->chargedMargin, 120);
  EXPECT_DOUBLE_EQ(+d.IF->longPosition->chargedMargin, 0);
  EXPECT_DOUBLE_EQ(IH->product->totals.chargedMargin, 120);

  // Equal sides: the short positions carry the charge.
  addLargerSideMargin<kLargerSideByGroup>(*d.IF, Side::kLong, 20);
  EXPECT_DOUBLE_EQ(group().chargedMargin, 120);
  EXPECT_DOUBLE_EQ(+IH->shortPosition->chargedMargin, 120);
  EXPECT_DOUBLE_EQ(+d.IF->longPosition->chargedMargin, 0);
}

TEST_F(GroupRule, FrozenMarginCountsOnlyWhatGrowsTheLargerSide) {
  addLargerSideMargin<kLargerSideByGroup>(*d.IF, Side::kLong, 100);
  addLargerSideMargin<kLargerSideByGroup>(*IH, Side::kShort, 120);
  addLargerSideFrozenMargin<kLargerSideByGroup>(*d.IF, Side::kLong, 30);
  // max(120, 100 + 30) - 120.
  EXPECT_DOUBLE_EQ(group().frozenMargin, 10);
  EXPECT_DOUBLE_EQ(d.funds().frozenMargin, 10);
  addLargerSideFrozenMargin<kLargerSideByGroup>(*IH, Side::kShort, 15);
  // max(120 + 15, 130) - 120.
  EXPECT_DOUBLE_EQ(group().frozenMargin, 15);
  EXPECT_DOUBLE_EQ(d.day.exchange->totals.frozenMargin, 15);
  EXPECT_DOUBLE_EQ(d.funds().frozenMargin, 15);
  EXPECT_DOUBLE_EQ(d.IF->product->totals.frozenMargin, 0);
  EXPECT_DOUBLE_EQ(IH->product->totals.frozenMargin, 0);
  // The position keeps the full 30 frozen on it, whereas the group, the exchange and the account
  // hold the netted 15.
  EXPECT_DOUBLE_EQ(+d.IF->longPosition->frozenMargin, 30);
}

TEST_F(GroupRule, AnInstrumentOutsideTheRuleCountsOnBothSidesAtOnce) {
  addLargerSideMargin<kLargerSideByGroup>(*IH, Side::kShort, 80);
  KVTInstrumentInternal* IC = d.day.instrument("IC2506", "IC", KVT_PRODUCT_CLASS_FUTURES, 200);
  // IC is not marked single-side, so its 50 lands on both sides: long 50, short 80 + 50 = 130. The
  // group's charge therefore rises by the full 50 although the short side was the larger.
  addLargerSideMargin<kLargerSideByGroup>(*IC, Side::kLong, 50);
  EXPECT_DOUBLE_EQ(IC->product->totals.longMargin, 50);
  EXPECT_DOUBLE_EQ(IC->product->totals.shortMargin, 50);
  EXPECT_DOUBLE_EQ(+IC->longPosition->chargedMargin, 50);
  EXPECT_DOUBLE_EQ(group().chargedMargin, 130);
  EXPECT_DOUBLE_EQ(d.funds().margin, 130);
}

/// The single-side algorithm alone, on the day's records.
struct SingleSide : ::testing::Test {
  // The first type chooses the price for margin on held options, the second the price for margin
  // frozen by orders.
  void features(uint8_t positionType, uint8_t frozenType) {
    KvtMarginFeatures block;
    block.optionsPositionMarginPriceType = positionType;
    block.optionsFrozenMarginPriceType = frozenType;
    margin.applyMarginFeatures(block);
  }
  CffexDay d;
  // Separate from the calculator the exchange got at login, but booking on the same records, so an
  // event sent to both would be counted twice.
  KvtCffexMssmMarginCalculator margin;
};

TEST_F(SingleSide, AFuturesCloseReleasesTheMarginOfTheDetailsItClosed) {
  KVTInstrumentInternal* IC = d.day.instrument("IC2506", "IC", KVT_PRODUCT_CLASS_FUTURES, 10);
  IC->marginRatios[1].longMarginRatioByMoney = 0.1;
  d.day.holdYesterday(IC, kLongSide, 2, 3500);
  d.day.holdYesterday(IC, kLongSide, 1, 3520);
  KvtOrderHandle* close = d.order(IC, {kSell, KVT_OFFSET_FLAG_CLOSE, 3, 3600});
  EXPECT_EQ(margin.freezeMargin(close), 0);
  // A futures close needs no margin, so the freeze succeeds without setting the bit.
  EXPECT_EQ(close->record()->calcFlags & kCalcMarginFrozen, 0);
  KVTTradeInternal* trade = d.day.trade(close, 3, 3600);
  // The details must be closed before updateMargin(), because the release is priced by the lots
  // they closed, at 3,500 and 3,520, and not by the trade's 3,600.
  IC->getPositionCalculator()->closePosition(trade);
  ASSERT_EQ(IC->getPositionCalculator()->closePositionDetail(trade), 0);
  EXPECT_EQ(margin.unfreezeMargin(trade), 0);
  EXPECT_EQ(margin.updateMargin(trade), 0);
  // 2 x 0.1 x 3,500 x 10 + 1 x 0.1 x 3,520 x 10.
  EXPECT_DOUBLE_EQ(+trade->margin, -10520);
  // The holdings were set up without margin on the position, so it starts at 0 and the release
  // takes it below zero.
  EXPECT_DOUBLE_EQ(+IC->longPosition->margin, -10520);
  EXPECT_DOUBLE_EQ(+IC->longPosition->positionCost, -(2 * 3500.0 + 3520));
  EXPECT_DOUBLE_EQ(d.funds().frozenMargin, 0);
}

TEST_F(SingleSide, ShortOptionsFollowTheMarketUnderTheRepricingType) {
  KVTInstrumentInternal* put = d.day.instrument("IO2506-P-3800", "IO", 0, 10);
  put->optionsType = KVT_OPTIONS_TYPE_PUT;
  put->optionsMargin.shortMarginFixed[1] = 500;
  put->marketData.lastPrice = 110;
  put->marketData.preSettlementPrice = 105;
  // The price at which the 3 held lots are already margined; a re-pricing charges the difference
  // from it, here 110 - 100.
  put->optionPositionPrice = 100;
  // 3 lots already held at 100: 3 x (100 x 10 + 500).
  put->addPositionVolume(kShortSide, 3);
  put->shortPosition->margin = 4500;
  features(kMaxOfLastAndPreSettlement, kPreSettlementPrice);

  KVTTradeInternal* trade = d.day.trade(d.order(put, {kSell, kOpen, 2, 108}), 2, 108);
  // This raises the volume to 3 + 2 = 5 before the margin is worked out. The new lots are charged
  // at the old price of 100, and then all 5 are moved to 110.
  put->getPositionCalculator()->openPosition(trade);
  ASSERT_EQ(margin.updateMargin(trade), 0);
  // 5 x 10 x 10 + (100 x 10 + 500) x 2, bringing the position to 5 x (110 x 10 + 500).
  EXPECT_DOUBLE_EQ(d.funds().margin, 3500);
  EXPECT_DOUBLE_EQ(+put->shortPosition->margin, 8000);
  EXPECT_DOUBLE_EQ(put->optionPositionPrice, 110);
  EXPECT_DOUBLE_EQ(+trade->margin, 0);

  // 104 is below the pre-settlement price: 5 x 10 x (105 - 110).
  EXPECT_EQ(margin.updateOptionsMargin(put, 104), 0);
  EXPECT_DOUBLE_EQ(d.funds().margin, 3250);
  EXPECT_DOUBLE_EQ(+put->shortPosition->chargedMargin, 3500 - 250);
  // The instrument's total keeps the 3,500 booked by the trade; the later change of -250 shows on
  // the position and the account.
  EXPECT_DOUBLE_EQ(put->totals.shortMargin, 3500);
  EXPECT_DOUBLE_EQ(put->optionPositionPrice, 105);
}

TEST_F(SingleSide, TheOrderPriceTypeValuesOpensAtTheOrderAndEmptyClosesAtNothing) {
  features(kOrderPrice, kOrderPrice);
  KvtOrderHandle* sell = d.order(d.IO, {kSell, kOpen, 2, 70});
  d.positions()->freezePosition(sell);
  margin.freezeMargin(sell);
  // (100 x 70 + 5,000) x 2, frozen on both sides of the group.
  EXPECT_DOUBLE_EQ(d.funds().frozenMargin, 24000);
  // The trade's price of 65 differs from the order's 70 on purpose: margin at 65 would be 23,000,
  // so the 24,000 below proves that the order price is used.
  KVTTradeInternal* opened = d.day.trade(sell, 2, 65);
  d.positions()->unfreezePosition(opened);
  d.positions()->openPosition(opened);
  margin.unfreezeMargin(opened);
  margin.updateMargin(opened);
  EXPECT_DOUBLE_EQ(d.funds().frozenMargin, 0);
  EXPECT_DOUBLE_EQ(d.funds().margin, 24000);

  // A buy-close report of no volume: no margin, and no price made of 0 / 0.
  KVTTradeInternal* empty = d.day.trade(d.order(d.IO, {kBuy, KVT_OFFSET_FLAG_CLOSE, 1, 60}), 0, 60);
  EXPECT_EQ(margin.updateMargin(empty), 0);
  EXPECT_DOUBLE_EQ(d.funds().margin, 24000);
  EXPECT_DOUBLE_EQ(d.IO->optionPositionPrice, 70);
}

TEST_F(SingleSide, ExerciseOrdersFreezeOnTheAccountAlone) {
  // The order's price of 0 has no effect, since exercise margin is a fixed amount per lot.
  KvtOrderHandle* exercise =
      d.order(d.IO, {kBuy, KVT_OFFSET_FLAG_CLOSE, 3, 0, KVT_ORDER_TYPE_LIMIT, kOrderFlagExercise});
  EXPECT_EQ(margin.freezeMargin(exercise), 0);
  EXPECT_EQ(margin.freezeMargin(exercise), 0);
  // 3 x 800.
  EXPECT_DOUBLE_EQ(d.funds().frozenMargin, 2400);
  EXPECT_DOUBLE_EQ(d.IO->product->totals.shortFrozenMargin, 0);
  EXPECT_DOUBLE_EQ(d.day.exchange->totals.frozenMargin, 0);
  // One of these three releases may take effect; a second would leave the account at -2,400.
  EXPECT_EQ(margin.unfreezeMargin(exercise), 0);
  EXPECT_EQ(margin.unfreezeMargin(exercise), 0);
  EXPECT_EQ(margin.unfreezeRemainMargin(exercise), 0);
  EXPECT_DOUBLE_EQ(d.funds().frozenMargin, 0);

  // The remainder's release, should it come first, gives it back as well, and once.
  KvtOrderHandle* again =
      d.order(d.IO, {kBuy, KVT_OFFSET_FLAG_CLOSE, 3, 0, KVT_ORDER_TYPE_LIMIT, kOrderFlagExercise});
  EXPECT_EQ(margin.freezeMargin(again), 0);
  EXPECT_DOUBLE_EQ(d.funds().frozenMargin, 2400);
  EXPECT_EQ(margin.unfreezeRemainMargin(again), 0);
  EXPECT_EQ(margin.unfreezeMargin(again), 0);
  EXPECT_DOUBLE_EQ(d.funds().frozenMargin, 0);
}

TEST_F(SingleSide, AnUnknownProductClassIsLoggedAndKeepsItsBit) {
  KVTInstrumentInternal* spot = d.day.instrument("SP01", "SP", 9, 10);
  KvtOrderHandle* order = d.order(spot, {kBuy, kOpen, 1, 100});
  LogWatch log;
  EXPECT_EQ(margin.freezeMargin(order), -1);
  EXPECT_EQ(log.count("freeze margin by order failed, order content error: product class "
                      "unknown: 9"),
            1u);
  // The bit stays set although the freeze failed and booked nothing, so it does not by itself
  // prove that money is frozen.
  EXPECT_EQ(order->record()->calcFlags & kCalcMarginFrozen, kCalcMarginFrozen);
  EXPECT_EQ(margin.unfreezeRemainMargin(order), -1);
  EXPECT_EQ(log.count("unfreeze remaining frozen margin by order failed, order instrument "
                      "product class invalid: 9"),
            1u);
  EXPECT_EQ(margin.updateMargin(d.day.trade(order, 1, 100)), -1);
  EXPECT_EQ(log.count("update margin by order failed, order content error: product class "
                      "unknown."),
            1u);
  // None of the three failed calls may have moved an amount on the account.
  EXPECT_DOUBLE_EQ(d.funds().frozenMargin, 0);
}

TEST_F(SingleSide, StartOfDayHoldingsAreChargedAtThePreSettlementPrice) {
  // The day sets no pre-settlement price for IF, and holdings carried over have no trade today to
  // take a price from.
  d.IF->marketData.preSettlementPrice = 4000;
  KvtPrePositionGroup futures;
  futures.setInstrument(d.IF);
  futures.getRecord(1)->longYdPosition = 2;
  EXPECT_EQ(margin.updateMarginByPrePosition(1, &futures), 0);
  // 300 x 4,000 x 2 x 0.10.
  EXPECT_DOUBLE_EQ(+d.IF->longPosition->margin, 240000);
  // The cost is price times lots without the multiple: 4,000 x 2.
  EXPECT_DOUBLE_EQ(+d.IF->longPosition->positionCost, 8000);

  KvtPrePositionGroup options;
  options.setInstrument(d.IO);
  options.getRecord(1)->longYdPosition = 1;
  options.getRecord(1)->shortYdPosition = 1;
  EXPECT_EQ(margin.updateMarginByPrePosition(1, &options), 0);
  // (100 x 50 + 5,000) for the short lot; long options carry none.
  EXPECT_DOUBLE_EQ(+d.IO->shortPosition->margin, 10000);
  EXPECT_DOUBLE_EQ(+d.IO->longPosition->margin, 0);
  EXPECT_DOUBLE_EQ(+d.IO->longPosition->positionCost, 50);
  // The option's 10,000 counts on both sides, so the group compares 240,000 + 10,000 long with
  // 10,000 short and is charged the long side.
  EXPECT_DOUBLE_EQ(d.funds().margin, 250000);
}

}  // namespace
}  // namespace kvt
