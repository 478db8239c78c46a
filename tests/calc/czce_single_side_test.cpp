// CZCE's single-side margin through the exchange's money calculator.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "czce_money_day.h"
#include "model/account.h"

namespace kvt {
namespace {

using calc_test::CzceMoneyDay;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;
constexpr uint8_t kClose = KVT_OFFSET_FLAG_CLOSE;
constexpr double kCents = 1e-6;

struct Funds {
  double margin;
  double frozenMargin;
  double frozenPremium;
  double frozenCommission;
  double premium;
  double commission;
  double positionProfit;
};

void expectFunds(const KvtAccount& account, const Funds& want) {
  EXPECT_NEAR(account.margin, want.margin, kCents);
  EXPECT_NEAR(account.frozenMargin, want.frozenMargin, kCents);
  EXPECT_NEAR(account.frozenPremium, want.frozenPremium, kCents);
  EXPECT_NEAR(account.frozenCommission, want.frozenCommission, kCents);
  EXPECT_NEAR(account.premium, want.premium, kCents);
  EXPECT_NEAR(account.commission, want.commission, kCents);
  EXPECT_NEAR(account.positionProfit, want.positionProfit, kCents);
  // The day started from nothing: the balance is the day's money moves.
  const double balance = want.premium - want.commission + want.positionProfit;
  EXPECT_NEAR(account.balance, balance, kCents);
  EXPECT_NEAR(account.available,
              balance - want.margin - want.frozenMargin - want.frozenPremium -
                  want.frozenCommission - std::max(want.positionProfit, 0.0),
              kCents);
}

/// Sugar futures SR505 (multiple 10, long 0.08, short 0.1 of the value, pre-settlement 6,000)
/// and a call on them (multiple 10, pre-settlement 100, seller base 3,000 a lot, exercise
/// 6,000 a lot by the investor's ratio and 6,500 by the exchange's).
struct CzceSingleSide : ::testing::Test {
  void SetUp() override {
    sr = d.futures("SR505", "SR", 10, 0.08, 0.1, 6000);
    call = d.option("SR505C6000", "SR_o", KVT_OPTIONS_TYPE_CALL, 10, 100, sr);
    call->optionsMargin.shortMarginFixed[1] = 3000;
    call->optionsMargin.shortMarginPlusOtm[1] = 6000;
    call->optionsMargin.shortMarginPlusOtm2[1] = 6500;
  }

  CzceMoneyDay d;
  KVTInstrumentInternal* sr = nullptr;
  KVTInstrumentInternal* call = nullptr;
};

TEST_F(CzceSingleSide, ATradingDayOfFuturesAndOptions) {
  ASSERT_NE(dynamic_cast<KvtCzceMoneyCalculator*>(d.money), nullptr);
  // Yesterday's long calls carry no margin; their cost is 2 x 100.
  EXPECT_EQ(d.holdYesterday(call, 2, 0), 0);
  expectFunds(d.account(), {0, 0, 0, 0, 0, 0, 0});
  EXPECT_DOUBLE_EQ(+call->longPosition->positionCost, 200);

  // 4 x 0.08 x 6,100 x 10 frozen on the long side; commission at the close rate, 3 a lot.
  KvtOrderHandle* buy = d.order(sr, {kBuy, kOpen, 4, 6100});
  d.report(buy);
  expectFunds(d.account(), {0, 19520, 0, 12, 0, 0, 0});
  // 2 x 0.1 x 6,050 x 10 on the short side stays below the long side: nothing more frozen.
  KvtOrderHandle* sell = d.order(sr, {kSell, kOpen, 2, 6050});
  d.report(sell);
  expectFunds(d.account(), {0, 19520, 0, 18, 0, 0, 0});
  EXPECT_DOUBLE_EQ(+sr->shortPosition->frozenMargin, 12100);

  // 3 lots trade at 6,090: 14,640 released at the order price, 14,616 charged; what stays
  // frozen is the larger side beyond the charge, max(12,100, 14,616 + 4,880) - 14,616.
  d.trade(buy, 3, 6090);
  expectFunds(d.account(), {14616, 4880, 0, 9, 0, 6, 0});
  EXPECT_DOUBLE_EQ(+sr->longPosition->chargedMargin, 14616);
  EXPECT_DOUBLE_EQ(+sr->longPosition->positionCost, 18270);
  d.cancel(buy, 3);
  expectFunds(d.account(), {14616, 0, 0, 6, 0, 6, 0});

  // The sale of 2 at 6,040 charges 12,080 on the short side, below the long side's 14,616.
  d.trade(sell, 2, 6040);
  expectFunds(d.account(), {14616, 0, 0, 0, 0, 10, -1500});
  EXPECT_DOUBLE_EQ(+sr->shortPosition->margin, 12080);
  EXPECT_DOUBLE_EQ(+sr->shortPosition->chargedMargin, 0);
  EXPECT_DOUBLE_EQ(sr->totals.chargedMargin, 14616);

  // A buyer of 3 calls at 12.5 freezes 3 x 12.5 x 10 of premium and no margin.
  KvtOrderHandle* buyCalls = d.order(call, {kBuy, kOpen, 3, 12.5});
  d.report(buyCalls);
  expectFunds(d.account(), {14616, 0, 375, 0, 0, 10, -1500});
  d.cancel(buyCalls);
  d.cancel(buyCalls);
  expectFunds(d.account(), {14616, 0, 0, 0, 0, 10, -1500});

  // A seller of 2 calls freezes 2 x (10 x 100 + 3,000), then holds it as margin and receives
  // 2 x 105 x 10.
  KvtOrderHandle* sellCalls = d.order(call, {kSell, kOpen, 2, 110});
  d.report(sellCalls);
  expectFunds(d.account(), {14616, 8000, 0, 0, 0, 10, -1500});
  d.trade(sellCalls, 2, 105);
  expectFunds(d.account(), {22616, 0, 0, 0, 2100, 10, -1500});

  // Closing yesterday's calls: 2 x 10 x 10 received, no margin.
  KvtOrderHandle* closeCalls = d.order(call, {kSell, kClose, 2, 10});
  d.report(closeCalls);
  expectFunds(d.account(), {22616, 0, 0, 0, 2100, 10, -1500});
  d.trade(closeCalls, 2, 10);
  expectFunds(d.account(), {22616, 0, 0, 0, 2300, 10, -1500});

  // The product sees both sides' totals and no charge of its own.
  const Totals& product = d.day.products.find("SR")->totals;
  EXPECT_DOUBLE_EQ(product.longMargin, 14616);
  EXPECT_DOUBLE_EQ(product.shortMargin, 12080);
  EXPECT_DOUBLE_EQ(product.chargedMargin, 0);
  EXPECT_DOUBLE_EQ(d.day.exchange->totals.premium, 2300);
}

TEST_F(CzceSingleSide, EachInstrumentChargesItsOwnLargerSide) {
  // Two instruments of one product: long 10 lots worth 100,000 and short 10 worth 80,000 are
  // both charged; there is no netting across the product.
  KVTInstrumentInternal* other = d.futures("SR509", "SR", 10, 0.1, 0.1, 8000);
  sr->marginRatios[1].longMarginRatioByMoney = 0.1;
  d.trade(d.order(sr, {kBuy, kOpen, 10, 10000}), 10, 10000);
  d.trade(d.order(other, {kSell, kOpen, 10, 8000}), 10, 8000);
  EXPECT_DOUBLE_EQ(d.account().margin, 180000);
  EXPECT_DOUBLE_EQ(sr->totals.chargedMargin, 100000);
  EXPECT_DOUBLE_EQ(other->totals.chargedMargin, 80000);

  // Within one instrument only the larger side is charged, and its position carries it.
  d.trade(d.order(other, {kBuy, kOpen, 10, 10000}), 10, 10000);
  EXPECT_DOUBLE_EQ(d.account().margin, 200000);
  EXPECT_DOUBLE_EQ(+other->longPosition->chargedMargin, 100000);
  EXPECT_DOUBLE_EQ(+other->shortPosition->chargedMargin, 0);
  // A further short trade of 30,000 makes the short side the larger: +10,000.
  d.trade(d.order(other, {kSell, kOpen, 3, 10000}), 3, 10000);
  EXPECT_DOUBLE_EQ(d.account().margin, 210000);
  EXPECT_DOUBLE_EQ(+other->longPosition->chargedMargin, 0);
  EXPECT_DOUBLE_EQ(+other->shortPosition->chargedMargin, 110000);
  // Closing the long side at its open price leaves the short side charged alone.
  d.trade(d.order(other, {kSell, kClose, 10, 10100}), 10, 10100);
  EXPECT_DOUBLE_EQ(d.account().margin, 210000);
  EXPECT_DOUBLE_EQ(+other->longPosition->margin, 0);
  EXPECT_DOUBLE_EQ(+other->shortPosition->chargedMargin, 110000);
}

TEST_F(CzceSingleSide, ExerciseFreezesOnTheAccountByTheRatioItsBlockChooses) {
  // The single-side model itself, as the front hands it exercise orders of either kind.
  KvtCzceMssmMarginCalculator model(&d.day.context);
  d.account().portfolioMarginRatio = 0.8;
  struct Case {
    bool enabled;
    double frozen;  // 2 lots
  };
  for (const Case& c : {Case{false, 2 * 6000}, Case{true, 2 * 6500 * 0.8}}) {
    for (const bool remainderFirst : {false, true}) {
      SCOPED_TRACE(std::to_string(c.enabled) + (remainderFirst ? ", remainder first" : ""));
      call->combMarginParams[1].ruleFlag = c.enabled ? 1 : 0;
      KvtOrderHandle* exercise =
          d.order(call, {kBuy, kClose, 2, 0, KVT_ORDER_TYPE_LIMIT, kOrderFlagExercise});
      EXPECT_EQ(model.freezeMargin(exercise), 0);
      EXPECT_EQ(model.freezeMargin(exercise), 0);
      EXPECT_NEAR(d.account().frozenMargin, c.frozen, kCents);
      // Nothing else moves: no premium, no totals.
      EXPECT_DOUBLE_EQ(d.account().frozenPremium, 0);
      EXPECT_DOUBLE_EQ(d.day.exchange->totals.longFrozenMargin, 0);
      // Whichever release comes first takes it back, once.
      if (remainderFirst) {
        EXPECT_EQ(model.unfreezeRemainMargin(exercise), 0);
      }
      EXPECT_EQ(model.unfreezeMargin(exercise), 0);
      EXPECT_EQ(model.unfreezeRemainMargin(exercise), 0);
      EXPECT_EQ(model.unfreezeMargin(exercise), 0);
      EXPECT_NEAR(d.account().frozenMargin, 0, kCents);
    }
  }
}

TEST_F(CzceSingleSide, RepricingAtTheMarketLeavesNoMarginOnceTheLotsAreGone) {
  d.priceTypes(kMaxOfLastAndPreSettlement, kMaxOfLastAndPreSettlement);
  // Frozen at max(last, 100): 2 x 100 x 10 + 3,000 x 2.
  KvtOrderHandle* sell = d.order(call, {kSell, kOpen, 2, 100});
  d.report(sell);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 8000);
  d.price(call, 120);  // 2 x 10 x 20 more
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 8400);
  EXPECT_DOUBLE_EQ(call->totals.shortFrozenMargin, 8400);
  d.cancel(sell);
  EXPECT_NEAR(d.account().frozenMargin, 0, kCents);
  EXPECT_NEAR(call->totals.shortFrozenMargin, 0, kCents);
  EXPECT_NEAR(+call->shortPosition->frozenMargin, 0, kCents);

  // Held at 120 from the start: 2 x 120 x 10 + 3,000 x 2; then 2 x 10 x 10 more at 130.
  d.trade(d.order(call, {kSell, kOpen, 2, 100}), 2, 100);
  EXPECT_DOUBLE_EQ(d.account().margin, 8400);
  d.price(call, 130);
  EXPECT_DOUBLE_EQ(d.account().margin, 8600);
  EXPECT_DOUBLE_EQ(call->totals.chargedMargin, 8600);
  d.trade(d.order(call, {kBuy, kClose, 2, 130}), 2, 130);
  EXPECT_NEAR(d.account().margin, 0, kCents);
  EXPECT_NEAR(call->totals.shortMargin, 0, kCents);
  EXPECT_NEAR(call->totals.chargedMargin, 0, kCents);
  EXPECT_NEAR(+call->shortPosition->margin, 0, kCents);
  EXPECT_NEAR(+call->shortPosition->chargedMargin, 0, kCents);
}

TEST_F(CzceSingleSide, ATradeWithoutLotsAndAHoldingWithoutPositionsBookNothing) {
  // Sold at the order price: 2 x (110 x 10 + 3,000), and the position is priced at 110.
  d.priceTypes(kOrderPrice, kOrderPrice);
  d.trade(d.order(call, {kSell, kOpen, 2, 110}), 2, 105);
  EXPECT_DOUBLE_EQ(d.account().margin, 8200);
  EXPECT_DOUBLE_EQ(call->optionPositionPrice, 110);
  // A buy-close of no lots has no closed shares to price: nothing moves, not even the price.
  d.trade(d.order(call, {kBuy, kClose, 1, 90}), 0, 90);
  EXPECT_DOUBLE_EQ(d.account().margin, 8200);
  EXPECT_DOUBLE_EQ(+call->shortPosition->margin, 8200);
  EXPECT_DOUBLE_EQ(call->optionPositionPrice, 110);
  EXPECT_DOUBLE_EQ(d.account().premium, 2100);

  // Yesterday's holding of an instrument without its short position is refused, not booked.
  KVTInstrumentInternal* bare = d.futures("SR601", "SR", 10, 0.08, 0.1, 6000);
  bare->setShortPosition(nullptr);
  EXPECT_EQ(d.holdYesterday(bare, 3, 0), kModelFailed);
  EXPECT_DOUBLE_EQ(d.account().margin, 8200);
  EXPECT_DOUBLE_EQ(+bare->longPosition->positionCost, 0);
}

}  // namespace
}  // namespace kvt
