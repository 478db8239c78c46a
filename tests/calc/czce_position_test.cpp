/*
 * Drives the CZCE position calculator through a day that begins with three long lots held from
 * yesterday. Order reports freeze volume, cancels release it, and fills move it into positions and
 * their details, which a close then consumes oldest first. The tests compare the position, its
 * details and the totals at every level after each step. They also pin down what CZCE leaves out:
 * single pre-positions are accepted but ignored, and each combination request is refused.
 */
#include <gtest/gtest.h>

#include "calc/czce/czce_position_calculator.h"
#include "calc/czce/czce_position_combinator.h"
#include "model/comb_instrument.h"
#include "model/model_results.h"
#include "model/pre_position.h"
#include "model/pre_single_position.h"
#include "position_day.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using calc_test::PositionDay;
using testing_support::LogWatch;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;
constexpr uint8_t kClose = KVT_OFFSET_FLAG_CLOSE;

/// A CZCE day on cotton futures (multiple 5) and a call on them, with yesterday's long 3
/// cotton lots at a pre-settlement price of 14,000.
struct CzcePositions : ::testing::Test {
  void SetUp() override {
    CF = d.day.instrument("CF509", "CF", KVT_PRODUCT_CLASS_FUTURES, 5);
    call = d.day.instrument("CF509C14000", "CF_o", KVT_PRODUCT_CLASS_OPTIONS, 5);
    call->optionsType = KVT_OPTIONS_TYPE_CALL;
    yesterday.setInstrument(CF);
    KVTPrePositionInternal& record = *yesterday.getRecord(1);
    record.longYdPosition = 3;
    record.preSettlementPrice = 14000;
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can count on the
    // three lots being there.
    ASSERT_EQ(calculator()->openPrePosition(1, &yesterday), 0);
  }
  KvtCzcePositionCalculator* calculator() const {
    return dynamic_cast<KvtCzcePositionCalculator*>(d.positions());
  }
  KVTPositionInternal& longs() const { return *CF->longPosition; }

  PositionDay d{kExchangeCzce};
  KVTInstrumentInternal* CF = nullptr;
  KVTInstrumentInternal* call = nullptr;
  KvtPrePositionGroup yesterday;
};

TEST_F(CzcePositions, YesterdayArrivesAsPrePositionsNotSinglePositions) {
  EXPECT_EQ(+longs().position, 3);
  d.expectEveryLevel(*CF, &Totals::longPosition, 3u, "yesterday's long");
  ASSERT_EQ(longs().detailCount(), 1);
  const KVTPositionDetailInternal& held = *longs().detail(0);
  // No trade of this day stands behind yesterday's lots: the detail has a null trade, a reserved
  // trade ID and the pre-settlement price as its open price. Code that walks the details must
  // allow for the null.
  EXPECT_EQ(held.trade, nullptr);
  EXPECT_EQ(+held.tradeID, kYesterdayTradeID);
  EXPECT_DOUBLE_EQ(+held.openPrice, 14000);
  EXPECT_EQ(+held.remainingVolume, 3u);
  EXPECT_EQ(+longs().todayPosition, 0u);
  EXPECT_EQ(+CF->shortPosition->position, 0);
  EXPECT_EQ(CF->shortPosition->detailCount(), 0);

  KvtPreSinglePositionGroup singles;
  singles.setInstrument(CF);
  singles.getRecord(1)->direction = kPreSingleLong;
  singles.getRecord(1)->volume = 2;
  // The call reports success yet books nothing; had it been booked, the position would be 5 with a
  // second detail.
  EXPECT_EQ(calculator()->openPreSinglePosition(1, &singles), 0);
  EXPECT_EQ(+longs().position, 3);
  EXPECT_EQ(longs().detailCount(), 1);

  // A count too large for a position to hold opens nothing, rather than a position below zero.
  KvtPrePositionGroup wrapped;
  wrapped.setInstrument(CF);
  // This is 2,147,483,648, one more than a signed 32-bit count can hold.
  wrapped.getRecord(1)->shortYdPosition = 0x80000000u;
  EXPECT_EQ(calculator()->openPrePosition(1, &wrapped), 0);
  EXPECT_EQ(+CF->shortPosition->position, 0);
  EXPECT_EQ(CF->shortPosition->detailCount(), 0);
}

TEST_F(CzcePositions, ACloseTakesRemainingVolumeOldestFirstAndBooksEveryStep) {
  KvtOrderHandle* buy = d.order(CF, {kBuy, kOpen, 5, 14100});
  // The report freezes the 5 lots and the fill takes them out of the frozen volume as it adds them
  // to the position, 3 + 5 = 8, so no lot is counted twice.
  d.report(buy);
  EXPECT_EQ(+longs().frozenOpenVolume, 5u);
  d.fill(buy, 5, 14100);
  EXPECT_EQ(+longs().frozenOpenVolume, 0u);
  EXPECT_EQ(+longs().position, 8);
  EXPECT_EQ(+longs().todayPosition, 5u);
  EXPECT_EQ(longs().openedVolume, 5);

  KvtOrderHandle* sell = d.order(CF, {kSell, kClose, 4, 14200});
  d.report(sell);
  EXPECT_EQ(+longs().frozenCloseVolume, 4u);
  KVTTradeInternal* sold = d.fill(sell, 4, 14200);
  EXPECT_EQ(+longs().frozenCloseVolume, 0u);
  EXPECT_EQ(+longs().position, 4);
  d.expectEveryLevel(*CF, &Totals::longPosition, 4u, "long after the close");
  // The 4 lots span two details: all 3 from yesterday, then 1 of the 5 bought today. That is why
  // today's position falls by 1 only, from 5 to 4.
  ASSERT_EQ(sold->closedDetails.size(), 2u);
  EXPECT_EQ(sold->closedDetails[0].volume, 3u);
  EXPECT_EQ(sold->closedDetails[1].volume, 1u);
  EXPECT_EQ(+longs().todayPosition, 4u);
  // Nothing is combined on CZCE: the uncombined volumes are not the walk's.
  EXPECT_EQ(+longs().detail(0)->remainingVolume, 0u);
  EXPECT_EQ(longs().detail(0)->uncombinedVolume, 3u);
  EXPECT_EQ(+longs().detail(1)->remainingVolume, 4u);
  EXPECT_EQ(longs().detail(1)->uncombinedVolume, 5u);
  // 3 x 5 x (14,200 - 14,000) + 1 x 5 x (14,200 - 14,100).
  EXPECT_DOUBLE_EQ(+longs().closeProfit, 3000 + 500);
  d.expectEveryLevel(*CF, &Totals::closeProfit, 3500.0, "close profit");
  EXPECT_DOUBLE_EQ(d.day.account.closeProfit, 3500);
  // The CZCE commission consumes the today volume, not the close.
  EXPECT_EQ(longs().openedVolume, 5);

  // Only 4 lots remain, all in the second detail. The walk takes them, finds 10 - 4 = 6 unmatched,
  // logs that and returns -1, but what it took stays taken. The emptied first detail adds no entry
  // to the closed list.
  KVTTradeInternal* tooMany = d.day.trade(d.order(CF, {kSell, kClose, 10, 14200}), 10, 14200);
  LogWatch log;
  EXPECT_EQ(calculator()->closePositionDetail(tooMany), -1);
  EXPECT_EQ(log.count("close position maybe has error, remaining volume: 6."), 1u);
  ASSERT_EQ(tooMany->closedDetails.size(), 1u);
  EXPECT_EQ(tooMany->closedDetails[0].volume, 4u);
  EXPECT_EQ(+longs().todayPosition, 0u);
}

TEST_F(CzcePositions, AnExerciseIsReleasedFromTheExerciseVolume) {
  // An exercise uses up the holder's own option, so a buy that closes is frozen on the long
  // position here, while an ordinary buy to close would work against the short one.
  KvtOrderHandle* exercise =
      d.order(call, {kBuy, kClose, 3, 0, KVT_ORDER_TYPE_LIMIT, kOrderFlagExercise});
  d.report(exercise);
  EXPECT_EQ(+call->longPosition->frozenCloseVolume, 3u);
  // The position has one frozen close volume for both kinds, but the totals keep exercises apart.
  // The release must therefore pick the same total as the freeze, or one would keep 3 lots and the
  // other lose 3.
  d.expectEveryLevel(*call, &Totals::execFrozen, 3u, "exercise");
  d.expectEveryLevel(*call, &Totals::frozenClose, 0u, "no close frozen");
  // The separate total for calls is not touched, although the instrument is a call.
  EXPECT_EQ(call->totals.callExecFrozen, 0u);
  d.cancel(exercise);
  EXPECT_EQ(+call->longPosition->frozenCloseVolume, 0u);
  d.expectEveryLevel(*call, &Totals::execFrozen, 0u, "exercise canceled");
}

TEST_F(CzcePositions, OrdersAndTradesWithoutASideBookNothing) {
  // Direction 0 is neither buy nor sell, so no position can be chosen and nothing may be frozen.
  KvtOrderHandle* sidelessOpen = d.order(CF, {0, kOpen, 3, 14000});
  KvtOrderHandle* sidelessClose = d.order(CF, {0, kClose, 2, 14000});
  d.report(sidelessOpen);
  d.report(sidelessClose);
  d.expectEveryLevel(*CF, &Totals::frozenOpen, 0u, "sideless open");
  d.expectEveryLevel(*CF, &Totals::frozenClose, 0u, "sideless close");
  // Since nothing was frozen, the cancel must not subtract anything either.
  d.cancel(sidelessOpen);
  d.expectEveryLevel(*CF, &Totals::frozenOpen, 0u, "sideless open canceled");

  // Two ways to lack a side: a trade with no order at all, and one whose order has no direction.
  // Both give -1 and, unlike the close of too many lots, leave no line in the log.
  KVTTradeInternal orphan;
  KVTTradeInternal* sideless = d.day.trade(sidelessOpen, 1, 14000);
  LogWatch log;
  EXPECT_EQ(calculator()->openPosition(&orphan), -1);
  EXPECT_EQ(calculator()->closePosition(&orphan), -1);
  EXPECT_EQ(calculator()->openPosition(sideless), -1);
  EXPECT_EQ(calculator()->closePosition(sideless), -1);
  EXPECT_EQ(log.text(), "");
  EXPECT_EQ(+longs().position, 3);
}

TEST_F(CzcePositions, NothingIsCombined) {
  KvtPositionCombinator* combinator = d.combinator();
  ASSERT_NE(dynamic_cast<KvtCzcePositionCombinator*>(combinator), nullptr);
  // Both legs and the combined position are set up, so the refusals below do not come from an
  // incomplete spread.
  KvtCombInstrument spread;
  spread.setLeftInstrument(CF);
  spread.leftDirection = kLegBuy;
  spread.setRightInstrument(call);
  spread.rightDirection = kLegSell;
  spread.initCombPosition(1);
  EXPECT_EQ(combinator->combinePositions(), kErrNotSupported);
  EXPECT_EQ(combinator->combinePosition(1, nullptr), kErrNotSupported);
  EXPECT_EQ(combinator->combinePositions(1, &spread, 1), kErrNotSupported);
  EXPECT_EQ(combinator->uncombinePositions(1, &spread, 1), kErrNotSupported);
  // A single position is refused in the same way, and its combined volume stays 0.
  EXPECT_EQ(combinator->uncombinePosition(CF->longPosition, 1), kErrNotSupported);
  EXPECT_EQ(+longs().combinedVolume, 0u);
}

}  // namespace
}  // namespace kvt
