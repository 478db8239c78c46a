// Positions under the DCE rule model: the start of day from pre-positions, and the family's
// time-range-2 frozen-open totals that open orders keep.
#include <gtest/gtest.h>

#include "calc/dce/dce_rule_position_calculator.h"
#include "dce_rule_day.h"
#include "model/exchange.h"
#include "model/position.h"
#include "model/pre_position.h"
#include "model/pre_single_position.h"

namespace kvt {
namespace {

using calc_test::DceRuleDay;
using calc_test::OrderTerms;
using calc_test::RuleTerms;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;

// The first group carries 5 long lots through openPrePosition; the later groups then try to change
// the same instrument, so the closing checks compare against those 5 lots.
TEST(DceRulePositions, YesterdayOpensFromPreRecordsAndNotFromSinglePositions) {
  DceRuleDay d;
  KVTInstrumentInternal* m = d.instrument("m2509", "m", d.family("M", 1000));
  KvtDceRulePositionCalculator positions;
  KvtPrePositionGroup group;
  group.setInstrument(m);
  KVTPrePositionInternal* record = group.getRecord(1);
  record->longYdPosition = 5;
  // This is the one price the record is given, and it comes back below as the open price of the
  // carried lots.
  record->preSettlementPrice = 3000;
  EXPECT_EQ(positions.openPrePosition(1, &group), 0);
  EXPECT_EQ(int32_t{m->longPosition->position}, 5);
  // One call has to move the instrument, product and exchange totals together; with a single
  // holding, all three read the same 5.
  EXPECT_EQ(m->totals.longPosition, 5u);
  EXPECT_EQ(m->product->totals.longPosition, 5u);
  EXPECT_EQ(d.day.exchange->totals.longPosition, 5u);
  EXPECT_EQ(int32_t{m->shortPosition->position}, 0);
  ASSERT_EQ(m->longPosition->detailCount(), 1);
  const KVTPositionDetailInternal* detail = m->longPosition->detail(0);
  // Carried lots have no trade of their own to name, so their detail is marked with this reserved
  // ID.
  EXPECT_EQ(int64_t{detail->tradeID}, kYesterdayTradeID);
  EXPECT_EQ(double{detail->openPrice}, 3000);
  EXPECT_EQ(uint32_t{detail->volume}, 5u);
  EXPECT_EQ(uint32_t{detail->remainingVolume}, 5u);
  EXPECT_EQ(detail->uncombinedVolume, 5u);
  // Carried lots add to the position but must stay out of today's count.
  EXPECT_EQ(uint32_t{m->longPosition->todayPosition}, 0u);

  // Nothing held, or a wrapped count: nothing opened.
  KvtPrePositionGroup empty;
  empty.setInstrument(m);
  // 0x80000000 is 2,147,483,648, one more than a signed 32-bit count can hold; read as signed it
  // is negative.
  empty.getRecord(1)->shortYdPosition = 0x80000000u;
  positions.openPrePosition(1, &empty);
  KvtPreSinglePositionGroup single;
  single.setInstrument(m);
  KVTPreSinglePositionInternal* lots = single.getRecord(1);
  lots->direction = kPreSingleLong;
  lots->volume = 2;
  // The call reports success yet opens nothing: had these 2 lots been booked, the long position
  // below would read 7.
  EXPECT_EQ(positions.openPreSinglePosition(1, &single), 0);
  EXPECT_EQ(int32_t{m->longPosition->position}, 5);
  EXPECT_EQ(int32_t{m->shortPosition->position}, 0);
  EXPECT_EQ(m->longPosition->detailCount(), 1);
}

TEST(DceRulePositions, OpenOrdersOfTimeRange2CountOnTheirFamilysStandardSide) {
  const struct {
    const char* name;
    uint8_t timeRange, optionsType, direction, offset;
    // Expected family totals while the 3 lots are frozen. Buying a put counts short and selling
    // one counts long, the reverse of futures.
    uint32_t longTotal, shortTotal;
  } rows[] = {
      {"futures buy", 2, KVT_OPTIONS_TYPE_NONE, kBuy, KVT_OFFSET_FLAG_OPEN, 3, 0},
      {"put buy", 2, KVT_OPTIONS_TYPE_PUT, kBuy, KVT_OFFSET_FLAG_OPEN, 0, 3},
      {"put sell", 2, KVT_OPTIONS_TYPE_PUT, kSell, KVT_OFFSET_FLAG_OPEN, 3, 0},
      {"call sell", 2, KVT_OPTIONS_TYPE_CALL, kSell, KVT_OFFSET_FLAG_OPEN, 0, 3},
      {"time range 1", 1, KVT_OPTIONS_TYPE_NONE, kBuy, KVT_OFFSET_FLAG_OPEN, 0, 0},
      {"time range 3", 3, KVT_OPTIONS_TYPE_NONE, kBuy, KVT_OFFSET_FLAG_OPEN, 0, 0},
      {"close", 2, KVT_OPTIONS_TYPE_NONE, kSell, KVT_OFFSET_FLAG_CLOSE, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh day for each row starts both family totals at zero, so no row sees lots left by
    // another.
    DceRuleDay d;
    KvtProductFamily* family = d.family("M", 1000);
    RuleTerms terms;
    terms.timeRange = row.timeRange;
    const bool options = row.optionsType != KVT_OPTIONS_TYPE_NONE;
    KVTInstrumentInternal* instrument = d.instrument(
        "m2509", "m", family, terms,
        options ? KVT_PRODUCT_CLASS_OPTIONS : KVT_PRODUCT_CLASS_FUTURES, row.optionsType);
    KvtDceRulePositionCalculator positions;
    OrderTerms order;
    order.direction = row.direction;
    order.offset = row.offset;
    order.volume = 3;
    KvtOrderHandle* placed = d.day.order(instrument, order);
    positions.freezePosition(placed);
    EXPECT_EQ(family->range2FrozenOpenLong, row.longTotal);
    EXPECT_EQ(family->range2FrozenOpenShort, row.shortTotal);
    // A trade of 1 lot first, then the cancel: every lot taken back once.
    KVTTradeInternal* trade = d.day.trade(placed, 1, 100);
    // The trade gives back its own lot, not the whole order: 3 - 1 leaves 2.
    positions.unfreezePosition(trade);
    EXPECT_EQ(family->range2FrozenOpenLong + family->range2FrozenOpenShort,
              row.longTotal + row.shortTotal == 0 ? 0u : 2u);
    // Two lots are still frozen here. Releasing the full order volume of 3 would take the traded
    // lot back a second time and leave the total off zero.
    positions.unfreezeRemainPosition(placed);
    EXPECT_EQ(family->range2FrozenOpenLong, 0u);
    EXPECT_EQ(family->range2FrozenOpenShort, 0u);
  }
}

TEST(DceRulePositions, ExerciseOrdersCountOnNoFamilyTotal) {
  DceRuleDay d;
  KvtProductFamily* family = d.family("M", 1000);
  RuleTerms range2;
  // Time range 2 is the one that counts for opens, so the range cannot be what keeps this order
  // off the family totals.
  range2.timeRange = 2;
  KVTInstrumentInternal* call = d.instrument("m2509-C-3000", "m_o", family, range2,
                                             KVT_PRODUCT_CLASS_OPTIONS, KVT_OPTIONS_TYPE_CALL);
  KvtDceRulePositionCalculator positions;
  OrderTerms exercise;
  exercise.offset = KVT_OFFSET_FLAG_CLOSE;
  exercise.volume = 2;
  exercise.orderFlag = kOrderFlagExercise;
  positions.freezePosition(d.day.order(call, exercise));
  // The 2 lots are still frozen, but as a close on the long position, since exercising uses up
  // held calls.
  EXPECT_EQ(uint32_t{call->longPosition->frozenCloseVolume}, 2u);
  EXPECT_EQ(family->range2FrozenOpenLong + family->range2FrozenOpenShort, 0u);
}

}  // namespace
}  // namespace kvt
