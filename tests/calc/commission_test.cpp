/*
 * Checks the SHFE commission calculator, and the formula that splits a close between today's and
 * older lots, against amounts worked out by hand. The fixture puts one futures instrument on a
 * trading day, and the tests drive the calculator directly: an order freezes commission, a trade
 * or the untraded remainder releases it, and a trade then charges the real amount. Each step must
 * move the sums of the instrument, its product, the exchange and the account alike. The formula
 * test needs no trading day, only a set of rates.
 */
#include <gtest/gtest.h>

#include "calc/common/commission_formula.h"
#include "calc/shfe/shfe_commission_calculator.h"
#include "calc_fixture.h"
#include "model/exchange.h"
#include "model/product.h"

namespace kvt {
namespace {

using calc_test::OrderTerms;
using calc_test::TradingDay;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;

/// Distinct rates per pair, so that a wrong pair shows: open (0.0001, 2), close (0.0002, 3),
/// close today (0.0003, 4), exercise (0, 1.5).
void setRates(KVTInstrumentInternal* instrument, uint8_t hedgeFlag = 1) {
  // The orders in this file name no hedge flag and are charged from block 1, hence the default.
  KVTCommissionRatioInternal& ratio = instrument->commissionRatios[hedgeFlag];
  ratio.openRatioByMoney = 0.0001;
  ratio.openRatioByVolume = 2;
  ratio.closeRatioByMoney = 0.0002;
  ratio.closeRatioByVolume = 3;
  ratio.closeTodayRatioByMoney = 0.0003;
  ratio.closeTodayRatioByVolume = 4;
  ratio.execRatioByMoney = 0;
  ratio.execRatioByVolume = 1.5;
}

struct ShfeCommission : ::testing::Test {
  void SetUp() override {
    rb = day.instrument("rb2510", "rb", KVT_PRODUCT_CLASS_FUTURES, 10);
    setRates(rb);
  }
  // The four levels can be equal only because rb is the one instrument with frozen commission; a
  // second one would raise the account's sum above rb's.
  double frozenEverywhere() {
    EXPECT_DOUBLE_EQ(rb->totals.frozenCommission, rb->product->totals.frozenCommission);
    EXPECT_DOUBLE_EQ(rb->totals.frozenCommission, day.exchange->totals.frozenCommission);
    EXPECT_DOUBLE_EQ(rb->totals.frozenCommission, day.account.frozenCommission);
    return day.account.frozenCommission;
  }
  TradingDay day;
  KVTInstrumentInternal* rb = nullptr;
  KvtShfeCommissionCalculator commission;
};

TEST_F(ShfeCommission, OrdersFreezeAtTheOpenRatesOnTheirSide) {
  KvtOrderHandle* buy = day.order(rb, {kBuy, KVT_OFFSET_FLAG_OPEN, 5, 4000});
  commission.freezeCommission(buy);
  // Freezing the same order again must add nothing: the sum stays 30, not 60.
  commission.freezeCommission(buy);
  // 5 x 0.0001 x 4,000 x 10 + 5 x 2.
  EXPECT_DOUBLE_EQ(frozenEverywhere(), 30);
  EXPECT_DOUBLE_EQ(+rb->longPosition->frozenCommission, 30);

  // A sell that closes reduces the long side, so its commission is frozen there. It also uses the
  // open rates, 5 x 0.0001 x 4,000 x 10 + 5 x 2 = 30; the close rates would give 55.
  KvtOrderHandle* sellClose = day.order(rb, {kSell, KVT_OFFSET_FLAG_CLOSE, 5, 4000});
  commission.freezeCommission(sellClose);
  EXPECT_DOUBLE_EQ(+rb->longPosition->frozenCommission, 60);
  EXPECT_DOUBLE_EQ(+rb->shortPosition->frozenCommission, 0);

  // A market order is frozen at the upper limit price, not at its own 3,900, which would give 5.9.
  rb->marketData.upperLimitPrice = 4400;
  KvtOrderHandle* market =
      day.order(rb, {kSell, KVT_OFFSET_FLAG_OPEN, 1, 3900, KVT_ORDER_TYPE_MARKET});
  commission.freezeCommission(market);
  // 1 x 0.0001 x 4,400 x 10 + 2.
  EXPECT_DOUBLE_EQ(+rb->shortPosition->frozenCommission, 6.4);

  // An exercise takes the exercise rates, 2 x 1.5 = 3, and with a buy direction it lands on the
  // short position, on top of the 6.4.
  KvtOrderHandle* exercise =
      day.order(rb, {kBuy, KVT_OFFSET_FLAG_CLOSE, 2, 0, KVT_ORDER_TYPE_LIMIT, kOrderFlagExercise});
  commission.freezeCommission(exercise);
  EXPECT_DOUBLE_EQ(+rb->shortPosition->frozenCommission, 6.4 + 3);
}

TEST_F(ShfeCommission, ACanceledPartialFillReleasesExactlyWhatWasFrozen) {
  KvtOrderHandle* order = day.order(rb, {kBuy, KVT_OFFSET_FLAG_OPEN, 5, 4000});
  commission.freezeCommission(order);
  // The fill price differs from the order price on purpose: a release at 3,990 would take back
  // 11.98 and leave 0.02 frozen for good.
  KVTTradeInternal* first = day.trade(order, 2, 3990);
  commission.unfreezeCommission(first);
  // 2 lots at the frozen price: 2 x 0.0001 x 4,000 x 10 + 2 x 2 = 12 of 30.
  EXPECT_DOUBLE_EQ(frozenEverywhere(), 18);
  // The three untraded lots hold the rest: 3 x 0.0001 x 4,000 x 10 + 3 x 2 = 18.
  commission.unfreezeRemainCommission(order);
  EXPECT_DOUBLE_EQ(frozenEverywhere(), 0);
  // Releasing the remainder leaves this flag clear; the release of a whole order sets it, as the
  // second order shows.
  EXPECT_EQ(order->record()->calcFlags & kCalcCommissionUnfrozen, 0);
  EXPECT_DOUBLE_EQ(+rb->longPosition->frozenCommission, 0);

  KvtOrderHandle* canceled = day.order(rb, {kBuy, KVT_OFFSET_FLAG_OPEN, 5, 4000});
  commission.freezeCommission(canceled);
  commission.unfreezeRemainCommission(canceled);
  // Nothing is left to release, so the flag is set but the sum must stay 0 instead of falling to
  // -30.
  commission.unfreezeCommission(canceled);
  EXPECT_EQ(canceled->record()->calcFlags & kCalcCommissionUnfrozen, kCalcCommissionUnfrozen);
  EXPECT_DOUBLE_EQ(frozenEverywhere(), 0);
}

TEST_F(ShfeCommission, TradesPayTheRatesOfTheirOffset) {
  struct Case {
    uint8_t offset;
    double commission;  // 2 lots at 4,000, multiple 10
  };
  // The amounts are 12 for the open, 22 for each of the three closes at the plain close rates, 32
  // for close today, and 0 for an offset that matches no pair: 110 in all.
  const Case cases[] = {
      {KVT_OFFSET_FLAG_OPEN, 2 * 0.0001 * 4000 * 10 + 2 * 2.0},
      {KVT_OFFSET_FLAG_CLOSE, 2 * 0.0002 * 4000 * 10 + 2 * 3.0},
      {KVT_OFFSET_FLAG_FORCE_CLOSE, 2 * 0.0002 * 4000 * 10 + 2 * 3.0},
      {KVT_OFFSET_FLAG_CLOSE_YESTERDAY, 2 * 0.0002 * 4000 * 10 + 2 * 3.0},
      {KVT_OFFSET_FLAG_CLOSE_TODAY, 2 * 0.0003 * 4000 * 10 + 2 * 4.0},
      {9, 0},
  };
  double total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.offset));
    KVTTradeInternal* trade = day.trade(day.order(rb, {kSell, c.offset, 2, 4000}), 2, 4000);
    commission.updateCommission(trade);
    EXPECT_DOUBLE_EQ(+trade->commission, c.commission);
    total += c.commission;
  }
  EXPECT_DOUBLE_EQ(rb->totals.commission, total);
  EXPECT_DOUBLE_EQ(day.exchange->totals.commission, total);
  EXPECT_DOUBLE_EQ(day.account.commission, total);
  // Only commission has been booked here, no profit or premium, so the balance is exactly the
  // charge below zero.
  EXPECT_DOUBLE_EQ(day.account.balance, -total);
}

TEST(CommissionFormula, ClosesSplitByTheVolumeOpenedToday) {
  KVTCommissionRatio ratio{};
  ratio.closeRatioByMoney = 0.0001;
  ratio.closeRatioByVolume = 1;
  ratio.closeTodayRatioByMoney = 0.000345;
  ratio.closeTodayRatioByVolume = 6;

  // Three of the five closed lots were opened today, so each rate is an average weighted 3 to 2.
  // By volume that is (18 + 2) / 5 = 4 a lot.
  const TodaySplit blend = splitByTodayVolume(ratio, 3, 5);
  EXPECT_EQ(blend.todayVolumeLeft, 0);
  EXPECT_DOUBLE_EQ(blend.pair.byMoney, (3 * 0.000345 + 2 * 0.0001) / 5);
  EXPECT_DOUBLE_EQ(blend.pair.byVolume, (3 * 6.0 + 2 * 1.0) / 5);
  // The blend charges 3 lots at close-today rates and 2 at close rates.
  EXPECT_DOUBLE_EQ(commissionOf(blend.pair, 5, 4000, 300),
                   3 * 0.000345 * 4000 * 300 + 3 * 6.0 + 2 * 0.0001 * 4000 * 300 + 2 * 1.0);

  // Ten lots opened today cover the whole close of 2: the pair is purely close today, and 8 lots
  // stay available to later closes. With none opened today the plain close rates apply unchanged.
  const TodaySplit covered = splitByTodayVolume(ratio, 10, 2);
  EXPECT_EQ(covered.todayVolumeLeft, 8);
  EXPECT_DOUBLE_EQ(covered.pair.byMoney, 0.000345);
  const TodaySplit none = splitByTodayVolume(ratio, 0, 2);
  EXPECT_EQ(none.todayVolumeLeft, 0);
  EXPECT_DOUBLE_EQ(none.pair.byVolume, 1);

  // Close today at 0.000345, multiple 300: 1 lot at 4,000 costs 414.
  ratio.closeTodayRatioByVolume = 0;
  EXPECT_DOUBLE_EQ(commissionOf(splitByTodayVolume(ratio, 1, 1).pair, 1, 4000, 300), 414);
}

}  // namespace
}  // namespace kvt
