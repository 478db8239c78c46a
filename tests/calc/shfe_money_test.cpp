#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "calc/shfe/shfe_money_calculator.h"
#include "calc/shfe/shfe_mssm_margin_calculator.h"
#include "calc/shfe/shfe_spmm_margin_calculator.h"
#include "calc/shfe/shfe_spmm_normal_margin_calculator.h"
#include "model/model_results.h"
#include "model/pre_position.h"
#include "model/product_group.h"
#include "money_day.h"

namespace kvt {
namespace {

using calc_test::expectFunds;
using calc_test::kCents;
using ShfeMoneyDay = calc_test::MoneyDay;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;
constexpr uint8_t kClose = KVT_OFFSET_FLAG_CLOSE;
/// Copper futures cu2506 and cu2507 (multiple 5, long 0.125, short 0.25 of the value,
/// pre-settlement 70,000, single-side) and a call on them (multiple 5, seller base 2,000 and
/// exercise 3,000 a lot, pre-settlement 1,000). Short options are re-priced at the market;
/// sell-open orders are valued at the pre-settlement price.
struct ShfeMoney : ::testing::Test {
  void SetUp() override {
    a = d.futures("cu2506", "cu", 5, 0.125, 0.25, 70000);
    b = d.futures("cu2507", "cu", 5, 0.125, 0.25, 70000);
    call = d.call("cu2506C72000", "cu_o", 5, 2000, 3000, 1000);
    d.priceTypes(kMaxOfLastAndPreSettlement, 7);  // 7 is kept as the pre-settlement type
  }
  KvtShfeMoneyCalculator& shfe() { return *static_cast<KvtShfeMoneyCalculator*>(d.money); }
  const Totals& product(const char* id) { return d.day.products.find(id)->totals; }

  ShfeMoneyDay d;
  KVTInstrumentInternal* a = nullptr;
  KVTInstrumentInternal* b = nullptr;
  KVTInstrumentInternal* call = nullptr;
};

TEST_F(ShfeMoney, ATradingDayOfFuturesAndOptions) {
  ASSERT_NE(dynamic_cast<KvtShfeMoneyCalculator*>(d.money), nullptr);
  KvtPrePositionGroup yesterday;
  EXPECT_EQ(d.holdYesterday(yesterday, a, 2, 0), 0);
  // 5 x 70,000 x 2 x 0.125.
  expectFunds(d.account(), {87500, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_DOUBLE_EQ(+a->longPosition->chargedMargin, 87500);
  EXPECT_DOUBLE_EQ(+a->longPosition->positionCost, 140000);

  // Selling 4 of cu2507 at 69,000 freezes 345,000 on the short side; only what passes the
  // long 87,500 is frozen: 257,500.
  KvtOrderHandle* sell = d.order(b, {kSell, kOpen, 4, 69000});
  d.report(sell);
  expectFunds(d.account(), {87500, 257500, 0, 8, 0, 0, 0, 0});
  EXPECT_DOUBLE_EQ(+b->shortPosition->frozenMargin, 345000);
  EXPECT_DOUBLE_EQ(product("cu").frozenMargin, 257500);

  // 3 lots trade at 69,100: 258,750 released at the order price, 259,125 charged; the short
  // side is the larger now and carries the charge.
  KVTTradeInternal* first = d.trade(sell, 3, 69100);
  EXPECT_DOUBLE_EQ(+first->margin, 259125);
  expectFunds(d.account(), {259125, 86250, 0, 2, 0, 6, 0, 0});
  EXPECT_DOUBLE_EQ(+a->longPosition->chargedMargin, 0);
  EXPECT_DOUBLE_EQ(+b->shortPosition->chargedMargin, 259125);
  EXPECT_DOUBLE_EQ(+b->shortPosition->positionCost, 207300);

  d.cancel(sell, 3);
  expectFunds(d.account(), {259125, 0, 0, 0, 0, 6, 0, 0});
  EXPECT_EQ(+b->shortPosition->frozenOpenVolume, 0u);
  EXPECT_DOUBLE_EQ(+b->shortPosition->frozenMargin, 0);

  // Options: a buyer freezes premium, a seller the seller margin at the pre-settlement price.
  d.price(call, 1040);
  KvtOrderHandle* buyCall = d.order(call, {kBuy, kOpen, 2, 50});
  d.report(buyCall);
  expectFunds(d.account(), {259125, 0, 500, 2, 0, 6, 0, 0});
  KvtOrderHandle* sellCall = d.order(call, {kSell, kOpen, 3, 60});
  d.report(sellCall);
  d.report(sellCall);
  // 3 x (5 x 1,000 + 2,000), on both sides of the options product.
  expectFunds(d.account(), {259125, 21000, 500, 5, 0, 6, 0, 0});
  EXPECT_DOUBLE_EQ(product("cu_o").shortFrozenMargin, 21000);
  EXPECT_DOUBLE_EQ(product("cu_o").longFrozenMargin, 21000);

  // The sale trades at 62: the position is valued at 1,040: 3 x (1,040 x 5 + 2,000).
  d.trade(sellCall, 3, 62);
  expectFunds(d.account(), {280725, 0, 500, 2, 930, 9, 0, 0});
  EXPECT_DOUBLE_EQ(+call->shortPosition->margin, 21600);
  EXPECT_DOUBLE_EQ(call->optionPositionPrice, 1040);
  EXPECT_DOUBLE_EQ(+call->shortPosition->positionCost, 186);
  EXPECT_DOUBLE_EQ(product("cu_o").chargedMargin, 21600);

  d.trade(buyCall, 2, 48);
  expectFunds(d.account(), {280725, 0, 0, 0, 450, 11, 0, 0});
  EXPECT_EQ(+call->longPosition->position, 2);

  // A price of 1,100 re-prices the short calls: 3 x 5 x 60 more, on the position and the
  // account only.
  d.price(call, 1100);
  expectFunds(d.account(), {281625, 0, 0, 0, 450, 11, 0, 0});
  EXPECT_DOUBLE_EQ(+call->shortPosition->margin, 22500);
  EXPECT_DOUBLE_EQ(product("cu_o").shortMargin, 21600);

  // Selling a yesterday lot of cu2506 freezes commission but no margin; its trade releases
  // the lot at its open price of 70,000, and the short side still decides the charge.
  KvtOrderHandle* close = d.order(a, {kSell, kClose, 1, 69500});
  d.report(close);
  EXPECT_EQ(close->record()->calcFlags & kCalcMarginFrozen, 0);
  expectFunds(d.account(), {281625, 0, 0, 2, 450, 11, 0, 0});
  KVTTradeInternal* closing = d.trade(close, 1, 69500);
  EXPECT_DOUBLE_EQ(+closing->margin, -43750);
  EXPECT_DOUBLE_EQ(+a->longPosition->margin, 43750);
  EXPECT_DOUBLE_EQ(+a->longPosition->positionCost, 70000);
  // Close profit (69,500 - 70,000) x 5; the held lot is revalued at 69,500 as well.
  expectFunds(d.account(), {281625, 0, 0, 0, 450, 14, -2500, -2500});

  d.price(b, 69000);  // the short cu2507 gains (69,100 - 69,000) x 3 x 5
  expectFunds(d.account(), {281625, 0, 0, 0, 450, 14, -2500, -1000});

  // The exchange sums what the products charge; re-pricing reached only the account.
  EXPECT_DOUBLE_EQ(d.day.exchange->totals.chargedMargin, 280725);
  EXPECT_DOUBLE_EQ(d.day.exchange->totals.shortMargin, 259125 + 21600);
  EXPECT_DOUBLE_EQ(d.day.exchange->totals.longMargin, 43750 + 21600);
  EXPECT_DOUBLE_EQ(d.day.exchange->totals.premium, 450);
}

TEST_F(ShfeMoney, TheParameterOfTheHedgeFlagChoosesTheMarginModel) {
  using Front = KvtShfeMarginCalculator;
  const Front& front = shfe().marginCalculator();
  ASSERT_NE(dynamic_cast<KvtShfeMssmMarginCalculator*>(front.model(Front::kSingleSide)), nullptr);
  ASSERT_NE(dynamic_cast<KvtShfeSpmmMarginCalculator*>(front.model(Front::kPortfolio)), nullptr);
  for (const auto& [slot, type] :
       {std::pair{Front::kPortfolioNormalType1, 1}, std::pair{Front::kPortfolioNormalType4, 4}}) {
    const auto* normal = dynamic_cast<KvtShfeSpmmNormalMarginCalculator*>(front.model(slot));
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->type(), type);
  }
  struct Case {
    uint32_t enabled;
    uint8_t type;
    KvtMarginCalculator* model;  // null: no model for the type
  };
  const Case cases[] = {{0, 0, front.model(Front::kSingleSide)},
                        {0, 3, front.model(Front::kSingleSide)},
                        {1, 3, front.model(Front::kPortfolio)},
                        {1, 1, front.model(Front::kPortfolioNormalType1)},
                        {1, 4, front.model(Front::kPortfolioNormalType4)},
                        {1, 2, nullptr},
                        {1, 5, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.enabled) + "/" + std::to_string(c.type));
    a->combMarginParams[1].ruleFlag = c.enabled;
    a->combMarginParams[1].type = c.type;
    EXPECT_EQ(front.modelFor(*a, 1), c.model);
    // No parameter for speculation's neighbour.
    EXPECT_EQ(front.modelFor(*a, 2), front.model(Front::kSingleSide));
  }
}

TEST_F(ShfeMoney, WithoutAModelPremiumIsFrozenOnceAndCostIsStillBooked) {
  for (KVTInstrumentInternal* instrument : {a, call}) {
    instrument->combMarginParams[1].ruleFlag = 1;
    instrument->combMarginParams[1].type = 5;
  }
  KvtOrderHandle* buyCall = d.order(call, {kBuy, kOpen, 4, 50});
  for (int i = 0; i < 3; ++i) d.report(buyCall);
  EXPECT_DOUBLE_EQ(d.account().frozenPremium, 1000);
  d.trade(buyCall, 1, 48);
  EXPECT_DOUBLE_EQ(d.account().frozenPremium, 750);
  d.cancel(buyCall, 1);
  EXPECT_NEAR(d.account().frozenPremium, 0, kCents);
  EXPECT_DOUBLE_EQ(d.account().premium, -240);
  EXPECT_DOUBLE_EQ(+call->longPosition->positionCost, 48);

  KvtOrderHandle* buy = d.order(a, {kBuy, kOpen, 2, 70000});
  d.report(buy);
  EXPECT_EQ(buy->record()->calcFlags & kCalcMarginFrozen, 0);
  d.trade(buy, 2, 70100);
  EXPECT_DOUBLE_EQ(+a->longPosition->positionCost, 140200);
  EXPECT_DOUBLE_EQ(+a->longPosition->margin, 0);
  EXPECT_DOUBLE_EQ(d.account().margin, 0);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 0);
  // The cost gives the open price that the position profit is measured from.
  EXPECT_DOUBLE_EQ(d.account().positionProfit, 0);
  d.price(a, 70200);
  EXPECT_DOUBLE_EQ(d.account().positionProfit, 1000);  // (70,200 - 70,100) x 2 x 5

  KvtPrePositionGroup yesterday;
  EXPECT_EQ(d.holdYesterday(yesterday, a, 0, 3), kErrInvalidArgument);
  EXPECT_DOUBLE_EQ(+a->shortPosition->positionCost, 210000);
  EXPECT_DOUBLE_EQ(d.account().margin, 0);
}

TEST_F(ShfeMoney, OptionsAreRepricedByTheSpeculationParameter) {
  call->optionsMargin.shortMarginFixed[2] = 2000;
  d.price(call, 1000);
  d.trade(d.order(call, {kSell, kOpen, 2, 60, KVT_ORDER_TYPE_LIMIT, 0, 2}), 2, 60);
  EXPECT_DOUBLE_EQ(d.account().margin, 14000);  // 2 x (1,000 x 5 + 2,000), hedge flag 2

  call->combMarginParams[1].ruleFlag = 1;
  call->combMarginParams[1].type = 5;
  EXPECT_EQ(d.money->updateOptionsMargin(call, 1100), kErrInvalidArgument);
  EXPECT_DOUBLE_EQ(d.account().margin, 14000);
  call->combMarginParams[1].ruleFlag = 0;
  EXPECT_EQ(d.money->updateOptionsMargin(call, 1100), 0);
  EXPECT_DOUBLE_EQ(d.account().margin, 15000);  // 2 x 5 x 100
  EXPECT_EQ(d.money->updateOptionsMargin(a, 1100), 0);
}

TEST_F(ShfeMoney, TheExchangeFeaturesReachTheSingleSideModel) {
  const auto* model = dynamic_cast<const KvtShfeMssmMarginCalculator*>(
      shfe().marginCalculator().model(KvtShfeMarginCalculator::kSingleSide));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->optionsPositionPriceType(), kMaxOfLastAndPreSettlement);
  EXPECT_EQ(model->optionsFrozenPriceType(), kPreSettlementPrice);
  d.priceTypes(5, kOrderPrice);
  EXPECT_EQ(model->optionsPositionPriceType(), kPreSettlementPrice);
  EXPECT_EQ(model->optionsFrozenPriceType(), kOrderPrice);
  EXPECT_EQ(shfe().marginCalculator().marginFeatures().optionsFrozenMarginPriceType, kOrderPrice);
}

TEST_F(ShfeMoney, CloseCommissionPassesOnlyWhenSwitchedOn) {
  EXPECT_EQ(shfe().closeCommissionEnabled(), 1);
  EXPECT_EQ(shfe().commissionCalculator().closeCommissionEnabled(), 1);

  KvtShfeMoneyCalculator fresh(nullptr);
  EXPECT_EQ(fresh.commissionCalculator().closeCommissionEnabled(), 0);
  KvtOrderHandle* futuresClose = d.order(a, {kSell, kClose, 1, 70000});
  fresh.freezeCommission(futuresClose);
  EXPECT_DOUBLE_EQ(d.account().frozenCommission, 0);
  KvtOrderHandle* optionsClose = d.order(call, {kSell, kClose, 1, 50});
  fresh.freezeCommission(optionsClose);
  EXPECT_DOUBLE_EQ(d.account().frozenCommission, 1);
  KVTTradeInternal* trade = d.day.trade(optionsClose, 1, 50);
  fresh.unfreezeCommission(trade);
  EXPECT_DOUBLE_EQ(d.account().frozenCommission, 1);  // close trades are held back
  fresh.updateCommission(trade);
  EXPECT_DOUBLE_EQ(d.account().commission, 1);  // but always charged

  fresh.setCloseCommissionEnabled(1);
  fresh.onCloseCommissionFeatureChanged();
  EXPECT_EQ(fresh.commissionCalculator().closeCommissionEnabled(), 1);
  fresh.unfreezeCommission(trade);
  EXPECT_NEAR(d.account().frozenCommission, 0, kCents);
}

}  // namespace
}  // namespace kvt
