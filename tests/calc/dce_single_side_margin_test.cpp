#include <gtest/gtest.h>

#include "calc/common/calc_results.h"
#include "calc/common/pairing.h"
#include "calc/dce/dce_dsm_margin_calculator.h"
#include "calc/dce/dce_single_side_margin_calculator.h"
#include "margin_algorithm_front.h"
#include "model/comb_instrument.h"
#include "model/model_results.h"
#include "model/pre_position.h"
#include "model/pre_single_position.h"
#include "money_day.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using calc_test::expectFunds;
using calc_test::MarginAlgorithmFront;
using calc_test::MoneyDay;
using testing_support::LogWatch;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;
constexpr uint8_t kClose = KVT_OFFSET_FLAG_CLOSE;

/// Soybean meal m2509 (multiple 10, long 0.08 and short 0.1 of the value, pre-settlement
/// 3,000, margined single-side) and a call on it (multiple 10, pre-settlement 100, seller base
/// 1,000 and exercise 500 a lot), driven through one DCE margin algorithm.
template <class Algorithm>
struct DceAlgorithmDay : ::testing::Test {
  void SetUp() override {
    d.money = &front;
    m = d.futures("m2509", "m", 10, 0.08, 0.1, 3000, 1);
    call = d.call("m2509-C-3000", "m_o", 10, 1000, 500, 100);
  }
  void priceTypes(uint8_t position, uint8_t frozen) {
    front.setOptionsPositionMarginPriceType(position);
    front.setOptionsFrozenMarginPriceType(frozen);
  }
  const Totals& product(const char* id) { return d.day.products.find(id)->totals; }

  MoneyDay d{kExchangeDce};
  Algorithm algorithm;
  MarginAlgorithmFront front{algorithm};
  KVTInstrumentInternal* m = nullptr;
  KVTInstrumentInternal* call = nullptr;
};

using DceMssm = DceAlgorithmDay<KvtDceMssmMarginCalculator>;
using DceDsm = DceAlgorithmDay<KvtDceDsmMarginCalculator>;

TEST_F(DceMssm, ADayOfFuturesAndOptionsBooksMarginOnly) {
  priceTypes(kMaxOfLastAndPreSettlement, kMaxOfLastAndPreSettlement);
  // One short lot carried over at 3,000: 10 x 3,000 x 0.1.
  KvtPreSinglePositionGroup carried;
  d.holdSingle(carried, m, kPreSingleShort, 1, 3000);
  expectFunds(d.account(), {3000, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_DOUBLE_EQ(+m->shortPosition->positionCost, 3000);

  // 2 x 0.08 x 3,010 x 10 frozen on the long side, charged through the long frozen total.
  KvtOrderHandle* buy = d.order(m, {kBuy, kOpen, 2, 3010});
  d.report(buy);
  expectFunds(d.account(), {3000, 4816, 0, 0, 0, 0, 0, 0});
  d.trade(buy, 2, 3000);
  expectFunds(d.account(), {7800, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_DOUBLE_EQ(+m->longPosition->chargedMargin, 4800);
  EXPECT_DOUBLE_EQ(+m->shortPosition->chargedMargin, 3000);

  // Writing 2 calls at the market price 120: 2 x 120 x 10 + 2 x 1,000 frozen; at 125 the
  // frozen lots are re-priced on the position and the account.
  d.price(call, 120);
  KvtOrderHandle* write = d.order(call, {kSell, kOpen, 2, 110});
  d.report(write);
  expectFunds(d.account(), {7800, 4400, 0, 0, 0, 0, 0, 0});
  d.price(call, 125);
  expectFunds(d.account(), {7800, 4500, 0, 0, 0, 0, 0, 0});
  EXPECT_DOUBLE_EQ(+call->shortPosition->frozenMargin, 4500);

  // The trade releases the frozen lots at 125 and charges them at 125; no premium here.
  d.trade(write, 2, 110);
  expectFunds(d.account(), {12300, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_NEAR(+call->shortPosition->frozenMargin, 0, calc_test::kCents);
  EXPECT_DOUBLE_EQ(+call->shortPosition->margin, 4500);

  // A buy order sets its bit and books nothing, premium included.
  KvtOrderHandle* buyCall = d.order(call, {kBuy, kOpen, 1, 100});
  d.report(buyCall);
  EXPECT_NE(buyCall->record()->calcFlags & kCalcMarginFrozen, 0);
  d.trade(buyCall, 1, 100);
  expectFunds(d.account(), {12300, 0, 0, 0, 0, 0, 0, 0});

  // Exercising 3 lots holds 3 x 500 on the account only.
  // The re-pricing of the frozen lots never reached the totals: 100 less came back to them.
  EXPECT_DOUBLE_EQ(product("m_o").longFrozenMargin, -100);
  KvtOrderHandle* exercise =
      d.order(call, {kBuy, kClose, 3, 0, KVT_ORDER_TYPE_LIMIT, kOrderFlagExercise});
  EXPECT_EQ(d.money->freezeMargin(exercise), 0);
  expectFunds(d.account(), {12300, 1500, 0, 0, 0, 0, 0, 0});
  EXPECT_DOUBLE_EQ(product("m_o").longFrozenMargin, -100);
  EXPECT_EQ(d.money->unfreezeMargin(exercise), 0);
  expectFunds(d.account(), {12300, 0, 0, 0, 0, 0, 0, 0});

  // At 130 only the short calls are re-priced: 2 x 10 x 5.
  d.price(call, 130);
  expectFunds(d.account(), {12400, 0, 0, 0, 0, 0, 0, 0});

  // Buying back one call returns it at its last valuation; selling the futures back returns
  // them at their open price.
  d.trade(d.order(call, {kBuy, kClose, 1, 90}), 1, 90);
  expectFunds(d.account(), {10100, 0, 0, 0, 0, 0, 0, 0});
  d.trade(d.order(m, {kSell, kClose, 2, 3050}), 2, 3050);
  // The short lot carried over at 3,000 now floats at 3,050.
  expectFunds(d.account(), {5300, 0, 0, 0, 0, 0, 1000, -500});
}

TEST_F(DceMssm, ASellOpenOnASingleSideInstrumentReachesOnlyTheShortTotals) {
  d.report(d.order(m, {kSell, kOpen, 2, 3000}));
  EXPECT_DOUBLE_EQ(product("m").shortFrozenMargin, 6000);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 0);
}

TEST_F(DceMssm, FailuresCarryTheAlgorithmsTag) {
  LogWatch log;
  KVTInstrumentInternal* spread = d.day.instrument("sp", "sp", KVT_PRODUCT_CLASS_COMBINATION);
  KvtOrderHandle* order = d.order(spread, {kBuy, kOpen, 1, 10});
  EXPECT_EQ(d.money->freezeMargin(order), -1);
  EXPECT_EQ(d.money->updateMargin(d.day.trade(order, 1, 10)), -1);
  KvtPreSinglePositionGroup carried;
  EXPECT_EQ(d.holdSingle(carried, spread, kPreSingleLong, 1, 10), 0);
  EXPECT_EQ(log.count("[dce:mssm] freeze margin by order failed, order content error: product "
                      "class unknown: 3"),
            1u);
  EXPECT_EQ(log.count("[dce:mssm] update margin by order failed, order content error: product "
                      "class invalid: 3."),
            1u);
  EXPECT_EQ(log.count(" dce:mssm] instrument product class not supported: 3"), 1u);
}

TEST_F(DceDsm, EveryFrozenAmountCountsOnBothSides) {
  // Single-side or not, a sell-open order's frozen margin reaches the account.
  KvtOrderHandle* sell = d.order(m, {kSell, kOpen, 2, 3000});
  d.report(sell);
  EXPECT_DOUBLE_EQ(product("m").shortFrozenMargin, 6000);
  EXPECT_DOUBLE_EQ(product("m").longFrozenMargin, 6000);
  expectFunds(d.account(), {0, 6000, 0, 0, 0, 0, 0, 0});
  d.trade(sell, 2, 3000);
  expectFunds(d.account(), {6000, 0, 0, 0, 0, 0, 0, 0});
}

TEST_F(DceDsm, TheDayStartsFromThePrePositions) {
  KvtPreSinglePositionGroup carried;
  EXPECT_EQ(d.holdSingle(carried, m, kPreSingleLong, 1, 3000), 0);
  EXPECT_DOUBLE_EQ(d.account().margin, 0);

  // Short 4 only: 10 x 3,000 x 4 x 0.1, at a cost of 4 x 3,000.
  KVTInstrumentInternal* m2 = d.futures("m2511", "m", 10, 0.08, 0.1, 3000, 1);
  KvtPrePositionGroup yesterday;
  EXPECT_EQ(d.holdYesterday(yesterday, m2, 0, 4), 0);
  EXPECT_DOUBLE_EQ(+m2->shortPosition->margin, 12000);
  EXPECT_DOUBLE_EQ(+m2->shortPosition->positionCost, 12000);
  EXPECT_DOUBLE_EQ(+m2->longPosition->positionCost, 0);
  // Short calls at the pre-settlement price: 2 x (10 x 100 + 1,000).
  KvtPrePositionGroup calls;
  EXPECT_EQ(d.holdYesterday(calls, call, 1, 2), 0);
  EXPECT_DOUBLE_EQ(+call->shortPosition->margin, 4000);
  EXPECT_DOUBLE_EQ(+call->longPosition->margin, 0);
  EXPECT_DOUBLE_EQ(d.account().margin, 16000);
}

TEST_F(DceDsm, NothingIsCombinedAndExerciseIsReleasedWithTheWholeOrder) {
  LogWatch log;
  KvtCombInstrument comb;
  comb.combType = 0;
  comb.setLeftInstrument(m);
  comb.setRightInstrument(call);
  comb.leftDirection = kLegBuy;
  comb.rightDirection = kLegSell;
  comb.initCombPosition(1);
  pairDetails(*comb.combPositionOf(1), *d.day.holdYesterday(m, kLongSide, 1, 3000),
              *d.day.holdYesterday(call, kShortSide, 1, 100), 1, d.money);
  KVTCombPositionDetailInternal* detail = comb.combPositionOf(1)->getCombPositionDetail(0);
  ASSERT_NE(detail, nullptr);
  EXPECT_DOUBLE_EQ(+detail->combMargin, 0);
  EXPECT_DOUBLE_EQ(+m->longPosition->chargedMargin, 0);

  KvtOrderHandle* exercise =
      d.order(call, {kBuy, kClose, 1, 0, KVT_ORDER_TYPE_LIMIT, kOrderFlagExercise});
  d.money->freezeMargin(exercise);
  EXPECT_EQ(d.money->unfreezeMargin(d.day.trade(exercise, 1, 0)), 0);
  EXPECT_EQ(log.count("execute order should not be at here."), 1u);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 500);
  d.money->unfreezeMargin(exercise);
  EXPECT_DOUBLE_EQ(d.account().frozenMargin, 0);
}

TEST_F(DceDsm, FailuresCarryTheAlgorithmsTagAndCode) {
  LogWatch log;
  KvtOrderHandle* order = d.order(m, {0, kOpen, 1, 3000});
  EXPECT_EQ(d.money->freezeMargin(order), kErrInvalidArgument);
  EXPECT_EQ(log.count("[dce:dsm] freeze margin by order failed, order content error: product "
                      "class unknown: 1"),
            1u);
}

}  // namespace
}  // namespace kvt
