// DCE commission and premium: orders freeze at the open rates, closes are charged by the
// volume the closed position opened today, and premium is frozen once per buy order.
#include <gtest/gtest.h>

#include "calc/dce/dce_commission_calculator.h"
#include "calc/dce/dce_premium_calculator.h"
#include "calc_fixture.h"
#include "model/position.h"

namespace kvt {
namespace {

using calc_test::OrderTerms;
using calc_test::TradingDay;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;

/// m2509, multiple 10: open (0.0003, 2), close (0.0001, 1), close today (0.0002, 3),
/// exercise (0, 4), all for hedge flag 1.
struct CommissionDay {
  CommissionDay() : day(kExchangeDce) {
    m = day.instrument("m2509", "m");
    KVTCommissionRatioInternal& rates = m->commissionRatios[1];
    rates.openRatioByMoney = 0.0003;
    rates.openRatioByVolume = 2;
    rates.closeRatioByMoney = 0.0001;
    rates.closeRatioByVolume = 1;
    rates.closeTodayRatioByMoney = 0.0002;
    rates.closeTodayRatioByVolume = 3;
    rates.execRatioByVolume = 4;
  }
  TradingDay day;
  KVTInstrumentInternal* m = nullptr;
  KvtDceCommissionCalculator commission;
};

// A close uses up the lots opened today first, at the close-today rates, and the rest pays the
// close rates. The rates are averaged over the trade: closing 5 lots with 2 opened today costs
// 0.00014 x 5,000 + 5 x 1.8 = 9.7. A close-yesterday offset pays close-today rates while such lots
// are left.
TEST(DceCommission, ClosesPayCloseTodayRatesForTheVolumeOpenedTodayWhateverTheirOffset) {
  const struct {
    const char* name;
    uint8_t direction, offset;
    uint32_t volume;
    int32_t openedToday;  // of the position the trade closes
    double commission;
    int32_t todayLeft;
  } rows[] = {
      // (0.0002 x 2 + 0.0001 x 3) / 5 = 0.00014 and (3 x 2 + 1 x 3) / 5 = 1.8.
      {"blended", kBuy, KVT_OFFSET_FLAG_CLOSE, 5, 2, 0.00014 * 5 * 100 * 10 + 5 * 1.8, 0},
      {"all today", kBuy, KVT_OFFSET_FLAG_CLOSE, 2, 3, 0.0002 * 2 * 1000 + 2 * 3, 1},
      {"close yesterday", kSell, KVT_OFFSET_FLAG_CLOSE_YESTERDAY, 1, 4, 0.0002 * 1000 + 3, 3},
      {"none today", kSell, KVT_OFFSET_FLAG_CLOSE_TODAY, 2, 0, 0.0001 * 2 * 1000 + 2 * 1, 0},
      {"open", kBuy, KVT_OFFSET_FLAG_OPEN, 2, 0, 0.0003 * 2 * 1000 + 2 * 2, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A new day for each row, so the account and instrument totals start at zero and can be
    // compared with one trade's commission.
    CommissionDay d;
    // A buy closes the short position and a sell the long one. In the open row this position
    // merely has to stay untouched.
    KVTPositionInternal* closed = row.direction == kBuy ? d.m->shortPosition : d.m->longPosition;
    closed->openedVolume = row.openedToday;
    OrderTerms terms;
    terms.direction = row.direction;
    terms.offset = row.offset;
    terms.volume = row.volume;
    KVTTradeInternal* trade = d.day.trade(d.day.order(d.m, terms), row.volume, 100);
    // Besides charging the trade, the call takes the closed lots off openedVolume, stopping at
    // zero, so a second call would find fewer lots opened today.
    d.commission.updateCommission(trade);
    EXPECT_NEAR(trade->commission, row.commission, 1e-9);
    EXPECT_NEAR(d.day.account.commission, row.commission, 1e-9);
    EXPECT_NEAR(d.m->totals.commission, row.commission, 1e-9);
    EXPECT_EQ(closed->openedVolume, row.todayLeft);
  }
}

TEST(DceCommission, RatesAreTheOrdersHedgeFlagsAndATradeWithoutOrderPaysNothing) {
  CommissionDay d;
  // Flag 3 gets a flat 7 a lot, against 0.0003 x 1,000 + 2 = 2.3 under flag 1, so the result shows
  // which flag was used.
  d.m->commissionRatios[3].openRatioByVolume = 7;
  OrderTerms hedge;
  hedge.hedgeFlag = KVT_HEDGE_FLAG_HEDGE;
  KVTTradeInternal* trade = d.day.trade(d.day.order(d.m, hedge), 1, 100);
  // The trade now disagrees with its order, and the order's flag has to win.
  trade->hedgeFlag = 1;
  d.commission.updateCommission(trade);
  EXPECT_EQ(double{trade->commission}, 7);

  KVTTradeInternal orphan;
  orphan.volume = 1;
  orphan.price = 100;
  EXPECT_EQ(d.commission.updateCommission(&orphan), 0);
  EXPECT_EQ(double{d.day.account.commission}, 7);
}

// A closing order freezes 0.6 + 4 = 4.6 at the open rates, where the close rates would give 0.2 +
// 2 = 2.2. The second freeze must add nothing.
TEST(DceCommission, OrdersFreezeAtTheOpenRatesAndExerciseAtItsOwn) {
  CommissionDay d;
  OrderTerms sellClose;
  sellClose.direction = kSell;
  sellClose.offset = KVT_OFFSET_FLAG_CLOSE;
  sellClose.volume = 2;
  sellClose.price = 100;
  KvtOrderHandle* close = d.day.order(d.m, sellClose);
  d.commission.freezeCommission(close);
  d.commission.freezeCommission(close);
  EXPECT_NEAR(d.day.account.frozenCommission, 0.0003 * 2 * 1000 + 2 * 2, 1e-9);
  d.commission.unfreezeRemainCommission(close);
  EXPECT_NEAR(d.day.account.frozenCommission, 0, 1e-9);

  OrderTerms exercise = sellClose;
  exercise.direction = kBuy;
  exercise.orderFlag = kOrderFlagExercise;
  // The exercise flag outranks the close offset: 2 lots at 4 each, with no part by money. The
  // earlier order was released in full, so the account shows this freeze alone.
  d.commission.freezeCommission(d.day.order(d.m, exercise));
  EXPECT_NEAR(d.day.account.frozenCommission, 2 * 4, 1e-9);
}

TEST(DcePremium, BuyOptionsOrdersFreezeOnceAndTradesAfterACancelStillRelease) {
  TradingDay day(kExchangeDce);
  KVTInstrumentInternal* call = day.instrument("m2509-C-3000", "m_o", KVT_PRODUCT_CLASS_OPTIONS);
  call->optionsType = KVT_OPTIONS_TYPE_CALL;
  KvtDcePremiumCalculator premium;
  OrderTerms buy;
  buy.volume = 3;
  buy.price = 5;
  KvtOrderHandle* order = day.order(call, buy);
  premium.freezePremium(order);
  premium.freezePremium(order);
  EXPECT_NEAR(day.account.frozenPremium, 3 * 5 * 10, 1e-9);

  // Two lots trade before the cancel; the second trade's report comes after it.
  KVTTradeInternal* first = day.trade(order, 1, 5);
  // Both trades exist before the cancel is handled, which leaves one lot of the three to cancel.
  KVTTradeInternal* late = day.trade(order, 1, 5);
  premium.unfreezePremium(first);
  premium.updatePremium(first);
  // This releases the canceled lot alone: 150 less 50 for the first trade and 50 here leaves 50
  // for the late trade.
  premium.unfreezeRemainPremium(order);
  EXPECT_NEAR(day.account.frozenPremium, 1 * 5 * 10, 1e-9);
  // The order must not be marked as released yet, or the late trade could not give back its 50.
  EXPECT_EQ(order->record()->calcFlags & kCalcPremiumUnfrozen, 0);
  premium.unfreezePremium(late);
  premium.updatePremium(late);
  EXPECT_NEAR(day.account.frozenPremium, 0, 1e-9);
  // Bought premium is booked as negative: two lots at 5 x 10 make -100.
  EXPECT_NEAR(day.account.premium, -2 * 5 * 10, 1e-9);

  OrderTerms sell = buy;
  sell.direction = kSell;
  KvtOrderHandle* sold = day.order(call, sell);
  premium.freezePremium(sold);
  // A sell order never gets the frozen mark, since selling an option brings premium in.
  EXPECT_EQ(sold->record()->calcFlags & kCalcPremiumFrozen, 0);
}

}  // namespace
}  // namespace kvt
