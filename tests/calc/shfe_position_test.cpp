/*
 * Checks how the SHFE position calculator moves volume through freezing, trading and closing. The
 * fixture leaves one yesterday detail and one today detail on the long side, and most tests start
 * from these. An order freezes volume, its trade releases that volume and then changes the
 * position and its details, and a cancel releases the rest. Position, details and the totals above
 * them are separate records, so the tests compare several of them after a step.
 */
#include <gtest/gtest.h>

#include "calc_fixture.h"
#include "model/exchange.h"
#include "model/pre_position.h"
#include "model/product.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using calc_test::OrderTerms;
using calc_test::TradingDay;
using testing_support::LogWatch;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;

/// A copper day on SHFE: multiple 5, yesterday 3 long lots at 4,000, a buy of 2 today.
struct ShfeDay : ::testing::Test {
  void SetUp() override {
    cu = day.instrument("cu2506", "cu", KVT_PRODUCT_CLASS_FUTURES, 5);
    calculator = cu->getPositionCalculator();
    ASSERT_NE(calculator, nullptr);
    // Must come before openPrePosition: the record carries only a volume, and this is the only
    // price set up for the yesterday detail, which is expected to open at 4,000.
    cu->marketData.preSettlementPrice = 4000;
    yesterday.setInstrument(cu);
    yesterday.getRecord(1)->longYdPosition = 3;
    ASSERT_EQ(calculator->openPrePosition(1, &yesterday), 0);
    KvtOrderHandle* buy = day.order(cu, {kBuy, KVT_OFFSET_FLAG_OPEN, 2, 4050});
    runTrade(day.trade(buy, 2, 4050));
  }

  /// The position calculator's part of a trade, in the executors' order.
  int32_t runTrade(KVTTradeInternal* trade) {
    // The release comes first, as the traded lots stop being frozen once they count in the
    // position. Only the result of the detail step reaches the caller; those of openPosition and
    // closePosition are dropped.
    calculator->unfreezePosition(trade);
    if (trade->offsetFlag == KVT_OFFSET_FLAG_OPEN) {
      calculator->openPosition(trade);
      return calculator->openPositionDetail(trade);
    }
    calculator->closePosition(trade);
    return calculator->closePositionDetail(trade);
  }

  // Builds a sell order and its full trade but freezes nothing and runs no calculator step, so a
  // test can alter the trade or call a single step.
  KVTTradeInternal* sellClose(uint8_t offset, uint32_t volume, double price) {
    return day.trade(day.order(cu, {kSell, offset, volume, price}), volume, price);
  }

  KVTPositionInternal& longs() { return *cu->longPosition; }

  TradingDay day;
  KvtPrePositionGroup yesterday;
  KVTInstrumentInternal* cu = nullptr;
  KvtPositionCalculator* calculator = nullptr;
};

// Index 0 holds the 3 yesterday lots and index 1 the 2 bought today; later tests rely on these
// indexes. The position counts both, 3 + 2 = 5, while todayPosition and openedVolume count only
// the 2.
TEST_F(ShfeDay, YesterdayAndOpeningTradesMakeDetailsInOrder) {
  EXPECT_EQ(+longs().position, 5);
  EXPECT_TRUE(longs().detail(0)->isYesterday());
  EXPECT_EQ(+longs().detail(0)->tradeID, kYesterdayTradeID);
  EXPECT_DOUBLE_EQ(+longs().detail(0)->openPrice, 4000);
  EXPECT_EQ(longs().detail(0)->uncombinedVolume, 3u);
  EXPECT_EQ(+cu->shortPosition->position, 0);
  EXPECT_EQ(cu->shortPosition->detailCount(), 0);
  EXPECT_EQ(+longs().todayPosition, 2u);
  EXPECT_EQ(longs().openedVolume, 2);
  ASSERT_EQ(longs().detailCount(), 2);
  EXPECT_EQ(+longs().detail(1)->tradeID, day.trades[0]->tradeID);
  EXPECT_DOUBLE_EQ(+longs().detail(1)->openPrice, 4050);
  EXPECT_EQ(cu->totals.longPosition, 5u);
  EXPECT_EQ(day.exchange->totals.longPosition, 5u);
}

// Both offsets draw on yesterday lots alone. Closing 4 with 3 available leaves 1 unmatched and
// returns -1, yet the matched 3 stay booked with their profit.
TEST_F(ShfeDay, CloseYesterdayTakesOnlyYesterdayAndReportsTheRest) {
  for (uint8_t offset :
       {uint8_t{KVT_OFFSET_FLAG_CLOSE_YESTERDAY}, uint8_t{KVT_OFFSET_FLAG_CLOSE}}) {
    SCOPED_TRACE(int(offset));
    // Each offset needs a new day, since the first pass uses up the yesterday lots.
    TradingDay fresh;
    KVTInstrumentInternal* ag = fresh.instrument("ag2506", "ag", KVT_PRODUCT_CLASS_FUTURES, 5);
    fresh.holdYesterday(ag, kLongSide, 3, 4000);
    KvtPositionCalculator* calc = ag->getPositionCalculator();
    KvtOrderHandle* buy = fresh.order(ag, {kBuy, KVT_OFFSET_FLAG_OPEN, 2, 4050});
    KVTTradeInternal* open = fresh.trade(buy, 2, 4050);
    calc->openPosition(open);
    calc->openPositionDetail(open);

    LogWatch log;
    KVTTradeInternal* close = fresh.trade(fresh.order(ag, {kSell, offset, 4, 4100}), 4, 4100);
    EXPECT_EQ(calc->closePositionDetail(close), -1);
    EXPECT_EQ(log.count("close yesterday position maybe has error, remaining volume: 1."), 1u);
    ASSERT_EQ(close->closedDetails.size(), 1u);
    EXPECT_EQ(close->closedDetails[0].volume, 3u);
    EXPECT_EQ(+ag->longPosition->detail(0)->remainingVolume, 0u);
    EXPECT_EQ(+ag->longPosition->detail(1)->remainingVolume, 2u);
    EXPECT_EQ(+ag->longPosition->todayPosition, 2u);
    // (4,100 - 4,000) x 3 lots x 5.
    EXPECT_DOUBLE_EQ(fresh.account.closeProfit, 1500);
  }
}

// Force close may cross from one detail to the next: 4 lots take all 3 of yesterday, then 1 of
// today's 2. The whole volume is matched, so the result is 0.
TEST_F(ShfeDay, ForceCloseTakesYesterdayThenToday) {
  KVTTradeInternal* close = sellClose(KVT_OFFSET_FLAG_FORCE_CLOSE, 4, 4000);
  EXPECT_EQ(runTrade(close), 0);
  ASSERT_EQ(close->closedDetails.size(), 2u);
  EXPECT_EQ(close->closedDetails[0].volume, 3u);
  EXPECT_EQ(close->closedDetails[1].volume, 1u);
  EXPECT_EQ(close->closedDetails[1].detail, longs().detail(1)->publicPart());
  EXPECT_EQ(+longs().todayPosition, 1u);
  EXPECT_EQ(+longs().position, 1);
  EXPECT_EQ(longs().detail(1)->closeTradeCount(), 1);
  EXPECT_EQ(+longs().detail(1)->closeTrade(0)->volume, 1u);
  // 3 lots at no gain, 1 lot (4,000 - 4,050) x 5.
  EXPECT_DOUBLE_EQ(+longs().closeProfit, -250);
}

// This offset passes over detail(0), although it comes first, so the profit is measured from 4,050
// and not from 4,000.
TEST_F(ShfeDay, CloseTodayBooksCloseProfitOnEveryLevel) {
  EXPECT_EQ(runTrade(sellClose(KVT_OFFSET_FLAG_CLOSE_TODAY, 2, 4100)), 0);
  // 2 x 5 x (4,100 - 4,050).
  EXPECT_DOUBLE_EQ(+longs().closeProfit, 500);
  EXPECT_DOUBLE_EQ(cu->totals.closeProfit, 500);
  EXPECT_DOUBLE_EQ(cu->product->totals.closeProfit, 500);
  EXPECT_DOUBLE_EQ(day.exchange->totals.closeProfit, 500);
  EXPECT_DOUBLE_EQ(day.account.closeProfit, 500);
  EXPECT_EQ(+longs().todayPosition, 0u);
  EXPECT_EQ(+longs().detail(0)->remainingVolume, 3u);
}

TEST_F(ShfeDay, ShortCloseAboveOpenLosesAndOptionsBookNoProfit) {
  KVTInstrumentInternal* shortCu = day.instrument("cu2507", "cu");
  day.holdYesterday(shortCu, kShortSide, 2, 4000);
  KVTTradeInternal* buyBack =
      day.trade(day.order(shortCu, {kBuy, KVT_OFFSET_FLAG_CLOSE, 2, 4010}), 2, 4010);
  // The calculator obtained from cu also serves other instruments, because it works from the
  // trade's own instrument.
  EXPECT_EQ(calculator->closePositionDetail(buyBack), 0);
  // (4,000 - 4,010) x 2 x 10.
  EXPECT_DOUBLE_EQ(+shortCu->shortPosition->closeProfit, -200);

  KVTInstrumentInternal* option = day.instrument("cu2506C70000", "cu_o", KVT_PRODUCT_CLASS_OPTIONS);
  day.holdYesterday(option, kLongSide, 2, 100);
  KVTTradeInternal* sell =
      day.trade(day.order(option, {kSell, KVT_OFFSET_FLAG_CLOSE, 2, 150}), 2, 150);
  // Option lots are matched to a detail as futures lots are, but the gain of 50 a lot is not
  // booked, so the account keeps the -200 of the futures trade.
  EXPECT_EQ(calculator->closePositionDetail(sell), 0);
  EXPECT_EQ(sell->closedDetails.size(), 1u);
  EXPECT_DOUBLE_EQ(+option->longPosition->closeProfit, 0);
  EXPECT_DOUBLE_EQ(day.account.closeProfit, -200);
}

TEST_F(ShfeDay, FrozenVolumesComeBackWhateverTheOrdering) {
  // Repeated reports, a partial trade, the cancel, a trade reported after the cancel. (A
  // repeated cancel of a traded order is held back by the executor's own flag.)
  KvtOrderHandle* close = day.order(cu, {kSell, KVT_OFFSET_FLAG_CLOSE_TODAY, 2, 4100});
  KvtOrderHandle* open = day.order(cu, {kSell, KVT_OFFSET_FLAG_OPEN, 5, 4100});
  // Three reports of one order count its volume once: 2 and 5 lots are frozen, not 6 and 15.
  for (int repeat = 0; repeat < 3; ++repeat) {
    calculator->freezePosition(close);
    calculator->freezePosition(open);
  }
  EXPECT_EQ(+longs().frozenCloseVolume, 2u);
  EXPECT_EQ(+cu->shortPosition->frozenOpenVolume, 5u);
  EXPECT_EQ(cu->totals.frozenOpen, 5u);
  EXPECT_EQ(day.exchange->totals.frozenClose, 2u);

  KVTTradeInternal* first = day.trade(open, 1, 4100);
  runTrade(first);
  open->record()->volumeTraded = 3;  // the cancel reports 3 traded; 2 of them arrive later
  // Releases the order volume less the traded volume, 5 - 3 = 2, so the 4 lots still frozen fall
  // to the 2 that the late trade will release. The unfrozen flag has to stay clear for that trade.
  calculator->unfreezeRemainPosition(open);
  EXPECT_EQ(open->record()->calcFlags & kCalcPositionUnfrozen, 0);
  EXPECT_EQ(+cu->shortPosition->frozenOpenVolume, 2u);
  KVTTradeInternal* late = day.trade(open, 2, 4100);
  runTrade(late);
  EXPECT_EQ(+cu->shortPosition->frozenOpenVolume, 0u);
  EXPECT_EQ(+cu->shortPosition->position, 3);

  // This overload takes the order and releases its whole volume; the call after it must not
  // subtract the same lots again.
  calculator->unfreezePosition(close);
  calculator->unfreezeRemainPosition(close);
  EXPECT_EQ(+longs().frozenCloseVolume, 0u);
  // The element type is spelled out because the pointers differ in type and a plain braced list
  // could not be deduced.
  for (TotalsNode* level : std::initializer_list<TotalsNode*>{cu, cu->product, day.exchange}) {
    EXPECT_EQ(level->totals.frozenOpen, 0u);
    EXPECT_EQ(level->totals.frozenClose, 0u);
    EXPECT_EQ(level->totals.shortFrozenOpen, 0u);
  }
}

// A buy with a close offset would otherwise concern the short side; the exercise flag turns it to
// the long side. Its lots count in execFrozen instead of frozenClose, and the release must use the
// same counter.
TEST_F(ShfeDay, ExerciseOrdersFreezeTheLongSideAndOtherOffsetsNothing) {
  KVTInstrumentInternal* option = day.instrument("cu2506C70000", "cu_o", KVT_PRODUCT_CLASS_OPTIONS);
  KvtOrderHandle* exercise = day.order(
      option, {kBuy, KVT_OFFSET_FLAG_CLOSE, 3, 0, KVT_ORDER_TYPE_LIMIT, kOrderFlagExercise});
  calculator->freezePosition(exercise);
  EXPECT_EQ(+option->longPosition->frozenCloseVolume, 3u);
  EXPECT_EQ(+option->shortPosition->frozenCloseVolume, 0u);
  EXPECT_EQ(day.exchange->totals.execFrozen, 3u);
  EXPECT_EQ(day.exchange->totals.frozenClose, 0u);
  calculator->unfreezePosition(exercise);
  EXPECT_EQ(+option->longPosition->frozenCloseVolume, 0u);
  EXPECT_EQ(day.exchange->totals.execFrozen, 0u);

  // Offset 7 adds to neither total, yet the order is marked as frozen, so the flag alone does not
  // prove that volume is held.
  KvtOrderHandle* odd = day.order(cu, {kBuy, 7, 4, 4000});
  calculator->freezePosition(odd);
  EXPECT_EQ(odd->record()->calcFlags & kCalcPositionFrozen, kCalcPositionFrozen);
  EXPECT_EQ(day.exchange->totals.frozenOpen + day.exchange->totals.frozenClose, 0u);
}

// Return codes tell the cases apart in closePosition: -1 without an instrument, -2 without a side.
// The detail steps answer -1 to either.
TEST_F(ShfeDay, TradesWithoutAnInstrumentOrSideAreRefused) {
  KVTTradeInternal orphan;
  orphan.volume = 1;
  LogWatch log;
  EXPECT_EQ(calculator->openPosition(&orphan), -1);
  EXPECT_EQ(calculator->closePosition(&orphan), -1);
  EXPECT_EQ(log.count("trade report instrument is nullptr."), 2u);
  EXPECT_EQ(calculator->openPositionDetail(&orphan), -1);

  KVTTradeInternal* sideless = sellClose(KVT_OFFSET_FLAG_CLOSE, 1, 4000);
  sideless->direction = 0;
  EXPECT_EQ(calculator->closePosition(sideless), -2);
  EXPECT_EQ(calculator->closePositionDetail(sideless), -1);
  // Zero volume is no error: nothing needs matching, so the result is 0.
  KVTTradeInternal* empty = sellClose(KVT_OFFSET_FLAG_CLOSE, 0, 4000);
  EXPECT_EQ(calculator->closePositionDetail(empty), 0);
  EXPECT_TRUE(empty->closedDetails.empty());
}

}  // namespace
}  // namespace kvt
