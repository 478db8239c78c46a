// The CZCE money front: routing by the portfolio block, commission and the exchange wiring.
#include <gtest/gtest.h>

#include "calc/czce/czce_spbm_accumulator.h"
#include "czce_money_day.h"
#include "model/account.h"

namespace kvt {
namespace {

using calc_test::CzceMoneyDay;
using calc_test::SpbmBlock;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;
constexpr uint8_t kClose = KVT_OFFSET_FLAG_CLOSE;

TEST(CzceMoney, ALoginGivesCzceItsMoneyCalculatorAndSpbmItsSums) {
  CzceMoneyDay d;
  EXPECT_NE(dynamic_cast<KvtCzceMoneyCalculator*>(d.money), nullptr);
  EXPECT_EQ(d.money->closeCommissionEnabled(), 1);
  for (AccumulatorLevel level : {AccumulatorLevel::Instrument, AccumulatorLevel::Family}) {
    auto made = createAccumulator(kExchangeCzce, level);
    ASSERT_NE(dynamic_cast<KvtCzceSpbmAccumulator*>(made.get()), nullptr);
    EXPECT_EQ(made->kind(), kExchangeCzce);
  }
  EXPECT_EQ(createAccumulator(kExchangeCzce, AccumulatorLevel::Cluster), nullptr);
  EXPECT_EQ(createAccumulator(kExchangeGfex, AccumulatorLevel::Instrument), nullptr);
}

TEST(CzceMoney, OrdersFreezeAtTheCloseRatesAndTradesPayByWhatWasOpenedToday) {
  CzceMoneyDay d;
  KVTInstrumentInternal* ma = d.futures("MA505", "MA", 10, 0.1, 0.1, 5000);
  KVTCommissionRatioInternal& rates = ma->commissionRatios[1];
  rates.openRatioByMoney = 0.0001;
  rates.openRatioByVolume = 3;
  rates.closeRatioByMoney = 0.0002;
  rates.closeRatioByVolume = 1;
  rates.closeTodayRatioByMoney = 0;
  rates.closeTodayRatioByVolume = 5;
  // 2 x 1 + 0.0002 x 2 x 5,000 x 10: the open rates are not used.
  KvtOrderHandle* buy = d.order(ma, {kBuy, kOpen, 2, 5000});
  d.report(buy);
  EXPECT_DOUBLE_EQ(d.account().frozenCommission, 22);
  // The open trade pays the open rates: 2 x 3 + 0.0001 x 2 x 5,000 x 10.
  d.trade(buy, 2, 5000);
  EXPECT_NEAR(d.account().frozenCommission, 0, 1e-9);
  EXPECT_DOUBLE_EQ(d.account().commission, 16);
  // A close of 3 against 2 opened today and 1 held from yesterday: 2 x 5 for today's lots,
  // 1 x 1 + 0.0002 x 1 x 5,000 x 10 for the rest.
  d.holdYesterday(ma, 1, 0);
  d.trade(d.order(ma, {kSell, kClose, 3, 5000}), 3, 5000);
  EXPECT_NEAR(d.account().commission, 16 + 10 + 11, 1e-9);
}

TEST(CzceMoney, TheBlockOfTheEventsHedgeFlagChoosesTheModel) {
  CzceMoneyDay d;
  KVTInstrumentInternal* ma = d.futures("MA505", "MA", 10, 0.1, 0.1, 5000);
  d.cluster({d.family("MA", {ma})});
  // Single-side: an open order freezes 2 x 0.1 x 5,000 x 10.
  KvtOrderHandle* first = d.order(ma, {kBuy, kOpen, 2, 5000});
  d.report(first);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 10000);
  EXPECT_DOUBLE_EQ(d.account().margin, 0);
  // Enabling the block sends the next event to SPBM: the order moves margin, 2 x 5,000 x 0.1.
  SpbmBlock block;
  block.baseRate = 0.1;
  d.spbm(ma, block);
  KvtOrderHandle* second = d.order(ma, {kBuy, kOpen, 2, 5000});
  d.report(second);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 10000);
  EXPECT_DOUBLE_EQ(d.account().margin, 20000);  // both orders' 4 lots are in the requirement
  // Another hedge flag has no block: single-side again.
  d.report(d.order(ma, {kBuy, kOpen, 1, 5000, KVT_ORDER_TYPE_LIMIT, 0, 2}));
  // Its ratio is 0, and SPBM is not asked until an event of its own block.
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 10000);
  EXPECT_DOUBLE_EQ(d.account().margin, 20000);
}

TEST(CzceMoney, OptionsUnderSpbmAreNotRepricedWhateverTheirPositionsHedgeFlag) {
  CzceMoneyDay d;
  d.priceTypes(kMaxOfLastAndPreSettlement, kMaxOfLastAndPreSettlement);
  KVTInstrumentInternal* call = d.option("MA505C5000", "MA_o", KVT_OPTIONS_TYPE_CALL, 10, 100);
  call->optionsMargin.shortMarginFixed[2] = 3000;
  // A sale under hedge flag 2, which has no block: 2 x (100 x 10 + 3,000).
  d.trade(d.order(call, {kSell, kOpen, 2, 100, KVT_ORDER_TYPE_LIMIT, 0, 2}), 2, 100);
  EXPECT_DOUBLE_EQ(d.account().margin, 8000);
  call->combMarginParams[1].ruleFlag = 1;
  EXPECT_EQ(d.money->updateOptionsMargin(call, 150), 0);
  EXPECT_DOUBLE_EQ(d.account().margin, 8000);
  call->combMarginParams[1].ruleFlag = 0;
  EXPECT_EQ(d.money->updateOptionsMargin(call, 150), 0);
  EXPECT_DOUBLE_EQ(d.account().margin, 9000);  // 2 x 10 x 50
}

TEST(CzceMoney, AnEventWithoutInstrumentIsRefused) {
  CzceMoneyDay d;
  constexpr int32_t kNoInstrument = -23001;
  KvtOrderHandle* order = d.order(nullptr, {kBuy, kOpen, 1, 100});
  EXPECT_EQ(d.money->freezeMargin(order), kNoInstrument);
  EXPECT_EQ(d.money->unfreezeMargin(order), kNoInstrument);
  EXPECT_EQ(d.money->unfreezeRemainMargin(order), kNoInstrument);
  KVTTradeInternal* trade = d.day.trade(order, 1, 100);
  EXPECT_EQ(d.money->unfreezeMargin(trade), kNoInstrument);
  EXPECT_EQ(d.money->updateMargin(trade), kNoInstrument);
  KvtPrePositionGroup group;
  EXPECT_EQ(d.money->updateMarginByPrePosition(1, &group), kNoInstrument);
  EXPECT_DOUBLE_EQ(d.account().margin, 0);
}

}  // namespace
}  // namespace kvt
