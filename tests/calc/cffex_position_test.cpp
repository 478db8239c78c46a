/*
 * Drives the CFFEX position calculator through opens, closes, freezes and yesterday's holdings,
 * then checks the lot counts, details, profit and option family counters it leaves. Booking a
 * trade takes two steps: openPosition or closePosition for totals such as the family counters,
 * then openPositionDetail or closePositionDetail for the single holdings. The closing cases share
 * a start of 3 yesterday lots and 2 of today, so their figures depend on which detail a close
 * reaches first and on how many of its lots are free.
 */
#include <gtest/gtest.h>

#include "calc/cffex/cffex_position_calculator.h"
#include "cffex_day.h"
#include "model/pre_position.h"
#include "model/pre_single_position.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using calc_test::CffexDay;
using calc_test::OrderTerms;
using testing_support::LogWatch;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;

/// IF held long from yesterday, 3 lots at 4,000, and bought 2 more today at 4,050.
struct Holdings {
  Holdings() {
    calculator = dynamic_cast<KvtCffexPositionCalculator*>(d.positions());
    // The yesterday record carries only a volume, so this price is what the 3 lots are valued at:
    // closing them at 4,100 earns 100 a lot-unit.
    d.IF->marketData.preSettlementPrice = 4000;
    yesterday.setInstrument(d.IF);
    yesterday.getRecord(1)->longYdPosition = 3;
    calculator->openPrePosition(1, &yesterday);
    KVTTradeInternal* bought = d.day.trade(d.order(d.IF, {kBuy, kOpen, 2, 4050}), 2, 4050);
    // Both calls are needed: the first counts the 2 lots, the second adds the detail that a later
    // close walks as detail(1).
    calculator->openPosition(bought);
    calculator->openPositionDetail(bought);
  }
  // Fills a new sell order completely and books only the totals. The caller runs
  // closePositionDetail itself, so that it can check the return value, the log and the closed
  // details.
  KVTTradeInternal* sellClose(uint8_t offset, uint32_t volume, double price) {
    KVTTradeInternal* trade =
        d.day.trade(d.order(d.IF, {kSell, offset, volume, price}), volume, price);
    calculator->closePosition(trade);
    return trade;
  }
  KVTPositionInternal& longs() { return *d.IF->longPosition; }

  CffexDay d;
  KvtPrePositionGroup yesterday;
  // Borrowed from d.positions(), so it is valid only as long as d; nothing here deletes it.
  KvtCffexPositionCalculator* calculator = nullptr;
};

// The setup sits in a plain base rather than in SetUp, so a test can also build further Holdings
// of its own.
struct CffexPositions : Holdings, ::testing::Test {};

// A close of 4 takes the 3 yesterday lots and then 1 of today's 2, even when the offset names
// today or yesterday.
TEST_F(CffexPositions, EveryCloseOffsetWalksAllDetailsOldestFirst) {
  for (uint8_t offset :
       {uint8_t{KVT_OFFSET_FLAG_CLOSE}, uint8_t{KVT_OFFSET_FLAG_FORCE_CLOSE},
        uint8_t{KVT_OFFSET_FLAG_CLOSE_TODAY}, uint8_t{KVT_OFFSET_FLAG_CLOSE_YESTERDAY}}) {
    SCOPED_TRACE(int(offset));
    // Each offset needs untouched holdings: after one close of 4 just 1 lot is left, and the next
    // close would fall short.
    Holdings fresh;
    KVTTradeInternal* close = fresh.sellClose(offset, 4, 4100);
    ASSERT_EQ(fresh.calculator->closePositionDetail(close), 0);
    ASSERT_EQ(close->closedDetails.size(), 2u);
    EXPECT_EQ(close->closedDetails[0].volume, 3u);
    EXPECT_EQ(close->closedDetails[1].volume, 1u);
    EXPECT_EQ(+fresh.longs().todayPosition, 1u);
    EXPECT_EQ(+fresh.longs().position, 1);
    // 3 x 300 x (4,100 - 4,000) + 1 x 300 x (4,100 - 4,050).
    EXPECT_DOUBLE_EQ(fresh.d.funds().closeProfit, 90000 + 15000);
    // The commission's today volume is the commission calculator's to lower.
    EXPECT_EQ(fresh.longs().openedVolume, 2);
  }
}

TEST_F(CffexPositions, AShortfallIsLoggedAndCombinedLotsAreNotTaken) {
  // 2 of yesterday's lots are in a combination: the walk may not take them.
  longs().detail(0)->combineVolume(2);
  KVTTradeInternal* close = sellClose(KVT_OFFSET_FLAG_CLOSE, 4, 4000);
  LogWatch log;
  // Yesterday has 3 - 2 = 1 free lot and today 2, so 3 of the 4 lots are found and 1 remains. The
  // -1 does not undo the walk: the 3 lots stay closed and both details stay listed on the trade.
  EXPECT_EQ(calculator->closePositionDetail(close), -1);
  EXPECT_EQ(log.count("close position maybe has error, remaining volume: 1."), 1u);
  ASSERT_EQ(close->closedDetails.size(), 2u);
  EXPECT_EQ(close->closedDetails[0].volume, 1u);
  EXPECT_EQ(longs().detail(0)->uncombinedVolume, 0u);
  EXPECT_EQ(+longs().detail(0)->remainingVolume, 2u);
  EXPECT_EQ(+longs().detail(1)->remainingVolume, 0u);
}

TEST_F(CffexPositions, ACloseTakesFreeLotsSoNoCombinationIsLeftOnClosedOnes) {
  // 2 of yesterday's 3 lots are combined and nothing splits them for a close of 2, as the
  // position still has 3 free lots.
  longs().detail(0)->combineVolume(2);
  KVTTradeInternal* close = sellClose(KVT_OFFSET_FLAG_CLOSE, 2, 4100);
  ASSERT_EQ(calculator->closePositionDetail(close), 0);
  // Yesterday's free lot, then one of today's: 1 x 300 x 100 + 1 x 300 x 50. Taking two of
  // yesterday's lots instead would leave its combination holding a lot that is closed.
  EXPECT_DOUBLE_EQ(d.funds().closeProfit, 30000 + 15000);
  EXPECT_EQ(+longs().todayPosition, 1u);
  for (int i = 0; i < longs().detailCount(); ++i) {
    SCOPED_TRACE(i);
    const KVTPositionDetailInternal& detail = *longs().detail(i);
    // Each lot still held is either free or combined, never both. Here that gives 0 + 2 = 2 for
    // yesterday's detail and 1 + 0 = 1 for today's.
    EXPECT_EQ(detail.uncombinedVolume + detail.combinedVolume, +detail.remainingVolume);
  }
  EXPECT_EQ(+longs().detail(0)->remainingVolume, 2u);
  EXPECT_EQ(longs().detail(0)->combinedVolume, 2u);
}

TEST_F(CffexPositions, BadTradesAreRefused) {
  // Only the volume is set, so the trade leads to no order or instrument that could be booked.
  KVTTradeInternal orphan;
  orphan.volume = 1;
  LogWatch log;
  EXPECT_EQ(calculator->openPosition(&orphan), -1);
  EXPECT_EQ(calculator->closePosition(&orphan), -1);
  // Read before the next trades are tried, so the silence is required of the orphan trade alone.
  EXPECT_EQ(log.text(), "");
  KVTTradeInternal* sideless = d.day.trade(d.order(d.IF, {0, kOpen, 1, 4000}), 1, 4000);
  EXPECT_EQ(calculator->openPosition(sideless), -1);
  EXPECT_EQ(calculator->closePosition(sideless), -1);
  EXPECT_EQ(calculator->openPositionDetail(sideless), -1);
  // The side is valid here and the offset 5 is not. The refusal comes before any detail is taken,
  // which is why closedDetails must stay empty.
  KVTTradeInternal* odd = d.day.trade(d.order(d.IF, {kSell, 5, 1, 4000}), 1, 4000);
  EXPECT_EQ(calculator->closePositionDetail(odd), -1);
  EXPECT_TRUE(odd->closedDetails.empty());
}

// Follows one written put order through its life: 5 lots frozen, 2 filled and moved from frozen to
// held, the other 3 released.
TEST_F(CffexPositions, ShortOptionsAreCountedByKindOnTheFamily) {
  KVTInstrumentInternal* put = d.day.instrument("IO2506-P-3800", "IO", 0, 100);
  put->optionsType = KVT_OPTIONS_TYPE_PUT;

  KvtOrderHandle* sellPuts = d.order(put, {kSell, kOpen, 5, 30});
  calculator->freezePosition(sellPuts);
  EXPECT_EQ(d.family.shortPutFrozenOpen, 5);
  KVTTradeInternal* sold = d.day.trade(sellPuts, 2, 30);
  // Given a trade, this releases just the traded lots: 5 - 2 = 3 stay frozen for the rest of the
  // order.
  calculator->unfreezePosition(sold);
  calculator->openPosition(sold);
  EXPECT_EQ(d.family.shortPutFrozenOpen, 3);
  EXPECT_EQ(d.family.shortPutPosition, 2);
  // Releases what the fills have left, 3 lots. Releasing the full order volume of 5 here would
  // take the counter to -2.
  calculator->unfreezeRemainPosition(sellPuts);
  EXPECT_EQ(d.family.shortPutFrozenOpen, 0);

  // Neither buy may touch the frozen opens of the short side: one opens long lots, the other
  // closes short calls and is counted in callShortFrozenClose instead.
  KvtOrderHandle* buyPuts = d.order(put, {kBuy, kOpen, 4, 30});
  calculator->freezePosition(buyPuts);
  KvtOrderHandle* buyBackCalls = d.order(d.IO, {kBuy, KVT_OFFSET_FLAG_CLOSE, 2, 60});
  calculator->freezePosition(buyBackCalls);
  EXPECT_EQ(d.IO->totals.callShortFrozenClose, 2u);
  EXPECT_EQ(d.family.shortPutFrozenOpen + d.family.shortCallFrozenOpen, 0);

  KVTTradeInternal* bought = d.day.trade(d.order(put, {kBuy, KVT_OFFSET_FLAG_CLOSE, 1, 31}), 1, 31);
  // Buying back 1 of the 2 written lots lowers the family count at once; no closePositionDetail is
  // needed for it.
  calculator->closePosition(bought);
  EXPECT_EQ(d.family.shortPutPosition, 1);

  // Futures, and options of a product without a family, count nothing.
  KVTInstrumentInternal* orphan =
      d.day.instrument("HO2506-C-2500", "HO", KVT_PRODUCT_CLASS_OPTIONS, 100);
  orphan->optionsType = KVT_OPTIONS_TYPE_CALL;
  calculator->freezePosition(d.order(orphan, {kSell, kOpen, 3, 10}));
  calculator->freezePosition(d.order(d.IF, {kSell, kOpen, 3, 4000}));
  // The option without a family is a call being sold to open, so this is the counter its 3 lots
  // would have raised.
  EXPECT_EQ(d.family.shortCallFrozenOpen, 0);
}

TEST_F(CffexPositions, ExerciseOrdersFreezeAsClosesOfTheirSide) {
  KvtOrderHandle* exercise =
      d.order(d.IO, {kBuy, KVT_OFFSET_FLAG_CLOSE, 3, 0, KVT_ORDER_TYPE_LIMIT, kOrderFlagExercise});
  // The exercise flag does not change the booking: the buy direction picks the short position, and
  // the lots go to frozenClose, with execFrozen left at 0.
  calculator->freezePosition(exercise);
  EXPECT_EQ(+d.IO->shortPosition->frozenCloseVolume, 3u);
  EXPECT_EQ(+d.IO->longPosition->frozenCloseVolume, 0u);
  EXPECT_EQ(d.day.exchange->totals.execFrozen, 0u);
  EXPECT_EQ(d.day.exchange->totals.frozenClose, 3u);
  // Given the order handle instead of a trade, the same call releases all 3 lots.
  calculator->unfreezePosition(exercise);
  EXPECT_EQ(d.day.exchange->totals.frozenClose, 0u);
}

TEST_F(CffexPositions, SingleYesterdayPositionsOpenOneDetailOnTheirSide) {
  KvtPreSinglePositionGroup singles;
  singles.setInstrument(d.IO);
  KVTPreSinglePositionInternal& record = *singles.getRecord(1);
  record.direction = kPreSingleShort;
  record.volume = 4;
  record.tradeID = 7001;
  // Becomes the open price of the new detail, since the record gives no other price.
  record.lastSettlementPrice = 52;
  EXPECT_EQ(calculator->openPreSinglePosition(1, &singles), 0);
  KVTPositionInternal& shorts = *d.IO->shortPosition;
  EXPECT_EQ(+shorts.position, 4);
  ASSERT_EQ(shorts.detailCount(), 1);
  EXPECT_EQ(+shorts.detail(0)->tradeID, 7001);
  EXPECT_DOUBLE_EQ(+shorts.detail(0)->openPrice, 52);
  EXPECT_EQ(shorts.detail(0)->uncombinedVolume, 4u);
  // Lots carried over from yesterday raise the position and the family count, but neither today's
  // position nor the opened volume.
  EXPECT_EQ(+shorts.todayPosition, 0u);
  EXPECT_EQ(shorts.openedVolume, 0);
  EXPECT_EQ(d.family.shortCallPosition, 4);

  // The same record is offered again with an unknown direction. It is logged and skipped while the
  // call still returns 0, so callers can't detect it from the result; booking it would have made 8
  // short or 4 long lots.
  record.direction = 3;
  LogWatch log;
  EXPECT_EQ(calculator->openPreSinglePosition(1, &singles), 0);
  EXPECT_EQ(log.count("pre-single-position direction invalid: 3"), 1u);
  EXPECT_EQ(+shorts.position, 4);
  EXPECT_EQ(+d.IO->longPosition->position, 0);
}

}  // namespace
}  // namespace kvt
