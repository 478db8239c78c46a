/*
 * Checks commission on a calculator of the fixture's own, called directly and not through the
 * exchange's money calculator. An order freezes an amount, its trade releases that amount and then
 * pays the real one, and the sums are followed to the position, the exchange and the account. For
 * closes, the rate depends on the closed side's openedVolume, which the tests set by hand and
 * which each booked close uses up.
 */
#include <gtest/gtest.h>

#include "calc/cffex/cffex_commission_calculator.h"
#include "cffex_day.h"

namespace kvt {
namespace {

using calc_test::CffexDay;
using calc_test::OrderTerms;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;

/// IF's rates (cffex_day.h) at 4,000 and multiple 300: per lot open 121, close 242, close
/// today 363.
constexpr double kOpenLot = 0.0001 * 4000 * 300 + 1;
constexpr double kCloseLot = 0.0002 * 4000 * 300 + 2;
constexpr double kCloseTodayLot = 0.0003 * 4000 * 300 + 3;

struct CffexCommission : ::testing::Test {
  KVTTradeInternal* close(uint8_t direction, uint8_t offset, uint32_t volume) {
    KVTTradeInternal* trade =
        d.day.trade(d.order(d.IF, {direction, offset, volume, 4000}), volume, 4000);
    commission.updateCommission(trade);
    return trade;
  }
  CffexDay d;
  KvtCffexCommissionCalculator commission;
};

TEST_F(CffexCommission, OrdersFreezeAtTheCloseRatesAndOpeningTradesPayTheOpenRates) {
  KvtOrderHandle* buy = d.order(d.IF, {kBuy, kOpen, 2, 4000});
  commission.freezeCommission(buy);
  // A repeated freeze of the same order must add nothing: the amount stays 2 x 242 = 484, not 968.
  commission.freezeCommission(buy);
  EXPECT_DOUBLE_EQ(d.funds().frozenCommission, 2 * kCloseLot);
  EXPECT_DOUBLE_EQ(+d.IF->longPosition->frozenCommission, 2 * kCloseLot);

  KVTTradeInternal* trade = d.day.trade(buy, 2, 4000);
  commission.unfreezeCommission(trade);
  commission.updateCommission(trade);
  EXPECT_DOUBLE_EQ(d.funds().frozenCommission, 0);
  EXPECT_DOUBLE_EQ(+trade->commission, 2 * kOpenLot);
  EXPECT_DOUBLE_EQ(d.day.exchange->totals.commission, 2 * kOpenLot);

  // An exercise order is charged by its own rate, 2 x 1.5 = 3, not by IO's close rate of 6 per
  // lot.
  KvtOrderHandle* exercise =
      d.order(d.IO, {kBuy, KVT_OFFSET_FLAG_CLOSE, 2, 0, KVT_ORDER_TYPE_LIMIT, kOrderFlagExercise});
  d.IO->commissionRatios[1].execRatioByVolume = 1.5;
  commission.freezeCommission(exercise);
  EXPECT_DOUBLE_EQ(d.funds().frozenCommission, 3);
}

TEST_F(CffexCommission, ClosesPayCloseTodayRatesForTheVolumeOpenedTodayWhateverTheOffset) {
  struct Step {
    uint8_t direction, offset;
    uint32_t volume;
    double commission;
    int32_t todayLeft;
  };
  // The long side opened 3 lots today, the short side 10.
  d.IF->longPosition->openedVolume = 3;
  d.IF->shortPosition->openedVolume = 10;
  // The steps share the two positions, so their order counts. The first sell takes all 3 of
  // today's long lots and pays 3 x 363 + 2 x 242 = 1,573; later sells find none left and pay 242 a
  // lot.
  const Step steps[] = {
      {kSell, KVT_OFFSET_FLAG_CLOSE, 5, 3 * kCloseTodayLot + 2 * kCloseLot, 0},
      {kSell, KVT_OFFSET_FLAG_CLOSE, 1, kCloseLot, 0},
      {kSell, KVT_OFFSET_FLAG_CLOSE_TODAY, 1, kCloseLot, 0},
      {kBuy, KVT_OFFSET_FLAG_CLOSE_YESTERDAY, 2, 2 * kCloseTodayLot, 8},
      {kBuy, KVT_OFFSET_FLAG_FORCE_CLOSE, 8, 8 * kCloseTodayLot, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(int(step.offset));
    KVTTradeInternal* trade = close(step.direction, step.offset, step.volume);
    EXPECT_NEAR(trade->commission, step.commission, 1e-9);
    // A sell closes the long side and a buy the short side, so the closed position lies opposite
    // to the trade's direction.
    const KVTPositionInternal* closed =
        step.direction == kSell ? d.IF->longPosition : d.IF->shortPosition;
    EXPECT_EQ(closed->openedVolume, step.todayLeft);
  }
}

TEST_F(CffexCommission, ACloseOfOneLotOpenedTodayCostsItsCloseTodayRate) {
  KVTCommissionRatioInternal& rates = d.IF->commissionRatios[1];
  rates.closeTodayRatioByMoney = 0.000345;
  // With the fixed part at 0, the expected fee is the money part alone.
  rates.closeTodayRatioByVolume = 0;
  d.IF->shortPosition->openedVolume = 1;
  // 1 x 0.000345 x 4,000 x 300.
  EXPECT_DOUBLE_EQ(+close(kBuy, KVT_OFFSET_FLAG_CLOSE, 1)->commission, 414);
  EXPECT_DOUBLE_EQ(d.funds().commission, 414);
  EXPECT_DOUBLE_EQ(d.funds().balance, -414);
}

}  // namespace
}  // namespace kvt
