/*
 * Checks what an options order holds back and what its trade then pays or receives. Amounts are
 * volume x price x multiple; freezing and release use the order price, booking uses the trade
 * price. Premium is signed, negative when paid and positive when received, and the balance moves
 * with it.
 */
#include <gtest/gtest.h>

#include "calc/shfe/shfe_premium_calculator.h"
#include "calc_fixture.h"
#include "model/exchange.h"
#include "model/product.h"

namespace kvt {
namespace {

using calc_test::OrderTerms;
using calc_test::TradingDay;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;

struct ShfePremium : ::testing::Test {
  void SetUp() override {
    call = day.instrument("cu2506C72000", "cu_o", KVT_PRODUCT_CLASS_OPTIONS, 10);
    call->optionsType = KVT_OPTIONS_TYPE_CALL;
  }
  /// The frozen premium, the same on every level up to the account.
  double frozen() {
    // These are EXPECT checks because ASSERT cannot be used in a function that returns a value.
    EXPECT_DOUBLE_EQ(call->totals.frozenPremium, call->product->totals.frozenPremium);
    EXPECT_DOUBLE_EQ(call->totals.frozenPremium, day.exchange->totals.frozenPremium);
    EXPECT_DOUBLE_EQ(call->totals.frozenPremium, day.account.frozenPremium);
    return day.account.frozenPremium;
  }
  TradingDay day;
  KVTInstrumentInternal* call = nullptr;
  KvtShfePremiumCalculator premium;
};

TEST_F(ShfePremium, ABuyerHoldsItsOrderPriceBackAndPaysTheTradePrice) {
  KvtOrderHandle* buy = day.order(call, {kBuy, kOpen, 4, 12.5});
  premium.freezePremium(buy);
  premium.freezePremium(buy);
  EXPECT_DOUBLE_EQ(frozen(), 500);  // 4 x 12.5 x 10, once

  KVTTradeInternal* trade = day.trade(buy, 3, 12.0);
  // Releasing 3 lots at the trade price would take off 360 and leave 140 frozen instead of 125.
  premium.unfreezePremium(trade);
  premium.updatePremium(trade);
  EXPECT_DOUBLE_EQ(frozen(), 125);  // 375 released at the order price
  EXPECT_DOUBLE_EQ(call->totals.premium, -360);
  EXPECT_DOUBLE_EQ(day.exchange->totals.premium, -360);
  EXPECT_DOUBLE_EQ(day.account.premium, -360);
  EXPECT_DOUBLE_EQ(day.account.balance, -360);

  // The untraded lot gives back 1 x 12.5 x 10 = 125.
  premium.unfreezeRemainPremium(buy);
  EXPECT_DOUBLE_EQ(frozen(), 0);
  // Part traded: a later trade may still release its share, a repeated full release may not.
  EXPECT_EQ(buy->record()->calcFlags & kCalcPremiumUnfrozen, 0);
  KvtOrderHandle* canceled = day.order(call, {kBuy, kOpen, 2, 10});
  premium.freezePremium(canceled);
  premium.unfreezePremium(canceled);
  // A second full release must not take the same 200 off again.
  premium.unfreezePremium(canceled);
  EXPECT_DOUBLE_EQ(frozen(), 0);
}

// A sell order has no premium to pay, so it is not even marked in calcFlags; its trade brings in 2
// x 8 x 10 = 160.
TEST_F(ShfePremium, SellersFreezeNothingAndReceiveThePremium) {
  KvtOrderHandle* sell = day.order(call, {kSell, kOpen, 2, 8.0});
  premium.freezePremium(sell);
  EXPECT_DOUBLE_EQ(frozen(), 0);
  EXPECT_EQ(sell->record()->calcFlags, 0);
  KVTTradeInternal* trade = day.trade(sell, 2, 8.0);
  premium.unfreezePremium(trade);
  premium.updatePremium(trade);
  EXPECT_DOUBLE_EQ(day.account.premium, 160);
  EXPECT_DOUBLE_EQ(day.account.balance, 160);

  // Closing trades are booked by who pays too.
  KVTTradeInternal* close = day.trade(day.order(call, {kBuy, KVT_OFFSET_FLAG_CLOSE, 1, 9}), 1, 9);
  // Direction sets the sign, not the offset: buying back costs 1 x 9 x 10 = 90, and 160 - 90 = 70.
  premium.updatePremium(close);
  EXPECT_DOUBLE_EQ(day.account.premium, 70);
}

// The same buy-open steps that freeze and book premium on an option leave the amounts and the
// order's flags untouched on a futures instrument.
TEST_F(ShfePremium, FuturesBookNothing) {
  KVTInstrumentInternal* cu = day.instrument("cu2506", "cu", KVT_PRODUCT_CLASS_FUTURES, 5);
  KvtOrderHandle* buy = day.order(cu, {kBuy, kOpen, 2, 70000});
  premium.freezePremium(buy);
  KVTTradeInternal* trade = day.trade(buy, 2, 70000);
  premium.unfreezePremium(trade);
  premium.updatePremium(trade);
  EXPECT_DOUBLE_EQ(day.account.frozenPremium, 0);
  EXPECT_DOUBLE_EQ(day.account.premium, 0);
  EXPECT_EQ(buy->record()->calcFlags, 0);
}

}  // namespace
}  // namespace kvt
