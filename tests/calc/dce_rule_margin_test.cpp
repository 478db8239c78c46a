// The DCE rule model's formulas and its margin calculator, driven as the executors drive it:
// the model's volume adders stand for the position calculator, which has run before.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "calc/dce/dce_rule_accumulator.h"
#include "calc/dce/dce_rule_formulas.h"
#include "calc/dce/dce_rule_margin_calculator.h"
#include "dce_rule_day.h"
#include "model/position.h"
#include "model/pre_position.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using calc_test::DceRuleDay;
using calc_test::OrderTerms;
using calc_test::RuleTerms;
using testing_support::LogWatch;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;
constexpr uint8_t kClose = KVT_OFFSET_FLAG_CLOSE;
constexpr double kCent = 1e-6;

TEST(DceRuleFormulas, RoundUpKeepsFractionsFromOneMillionth) {
  const struct {
    double total, rounded;
  } rows[] = {{1234.5, 1235}, {1235.0000004, 1235}, {1235.01, 1236},
              {1235, 1235},   {1234.000001, 1235},  {0, 0}};
  for (const auto& row : rows) EXPECT_EQ(roundUpAmount(row.total), row.rounded) << row.total;
}

TEST(DceRuleFormulas, RuleUnitsAreCutToFourDecimalsAndBoundedByTheRatiosThatAskLots) {
  constexpr double kNoEnd = std::numeric_limits<double>::infinity();
  const struct {
    double leftRatio, rightRatio, units;  // 7 lots left and 5 right remaining
  } rows[] = {
      {2, 3, 1.6666},
      {2, 1, 3.5},
      // A ratio of 0 asks nothing of its family: the other side alone bounds the units.
      {0, 3, 1.6666},
      {2, 0, 3.5},
      // No number of units, negative lots, or lots of no number: nothing is locked.
      {0, 0, 0},
      {2, -1, 0},
      {-2, 3, 0},
      {kNoEnd, 3, 0},
      {std::numeric_limits<double>::quiet_NaN(), 3, 0},
  };
  for (const auto& row : rows) {
    EXPECT_DOUBLE_EQ(lockedRuleUnitsOf(7, 5, row.leftRatio, row.rightRatio), row.units)
        << row.leftRatio << " : " << row.rightRatio;
  }
}

/// A rule-model day and its margin calculator, with the position calculator's part played
/// by the model's volume adders.
struct RuleBook {
  /// Adds lots to the instrument's position and recomputes its family.
  void hold(KVTInstrumentInternal* instrument, int32_t longLots, int32_t shortLots,
            uint8_t hedgeFlag = 1) {
    instrument->addPositionVolume(kLongSide, longLots);
    instrument->addPositionVolume(kShortSide, shortLots);
    rule.updateRuleMargin(instrument, hedgeFlag, kBuy, kOpen, 0);
  }
  /// A live order whose lots the position calculator froze already.
  KvtOrderHandle* freeze(KVTInstrumentInternal* instrument, const OrderTerms& terms) {
    KvtOrderHandle* order = d.day.order(instrument, terms);
    addFrozen(*order->record(), int64_t{terms.volume});
    rule.freezeMargin(order);
    return order;
  }
  /// Canceled with nothing traded.
  void cancel(KvtOrderHandle* order) {
    addFrozen(*order->record(), -int64_t{order->record()->volume});
    rule.unfreezeRemainMargin(order);
  }
  static void addFrozen(const KVTOrderInternal& order, int64_t lots) {
    KVTInstrumentInternal* instrument = order.instrumentRecord;
    const auto volume = static_cast<uint32_t>(lots);
    const bool buy = order.direction == kBuy;
    if (order.offsetFlag == kOpen) {
      instrument->addFrozenOpenVolume(buy ? kLongSide : kShortSide, volume);
    } else {
      instrument->addFrozenCloseVolume(buy ? kShortSide : kLongSide, volume);
    }
  }
  static KvtDceRuleAccumulator& sums(KvtProductFamily* family) {
    return *dceRuleAccumulatorOf(family->accumulator);
  }
  const KVTAccount& funds() const { return d.funds(); }

  DceRuleDay d;
  KvtDceRuleMarginCalculator rule;
};

class DceRuleMargin : public ::testing::Test, public RuleBook {};

TEST_F(DceRuleMargin, EachTimeRangeNetsAsItsRowSays) {
  // Long 10 and short 4 lots, u = U = 1,000, a1 = 0.3, a2 = 0.25.
  const struct {
    const char* name;
    uint8_t timeRange;
    uint8_t optionsType;  // a put counts the other way round
    double intra, single, remainingLong, remainingShort;
  } rows[] = {
      {"futures, time range 1", 1, KVT_OPTIONS_TYPE_NONE, 2 * 0.3 * 4 * 1000, 6000, 6, 0},
      {"puts, time range 1", 1, KVT_OPTIONS_TYPE_PUT, 2 * 0.3 * 4 * 1000, 6000, 0, 6},
      {"futures, time range 2", 2, KVT_OPTIONS_TYPE_NONE, 2 * 0.25 * 4 * 1000, 6000, 6, 0},
      {"futures, time range 3", 3, KVT_OPTIONS_TYPE_NONE, 0, 14000, 10, 4},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RuleBook book;
    KvtProductFamily* family = book.d.family("M", 1000, 0.3, false);
    RuleTerms terms;
    terms.timeRange = row.timeRange;
    const bool put = row.optionsType == KVT_OPTIONS_TYPE_PUT;
    KVTInstrumentInternal* instrument = book.d.instrument(
        "m2509", "m", family, terms, put ? KVT_PRODUCT_CLASS_OPTIONS : KVT_PRODUCT_CLASS_FUTURES,
        row.optionsType);
    book.hold(instrument, 10, 4);

    const DceRuleRangeMargins& parts = sums(family).range[row.timeRange - 1];
    const DceRuleRangeVolumes& block = family->dceRange[row.timeRange - 1];
    EXPECT_NEAR(parts.intraProduct, row.intra, kCent);
    EXPECT_NEAR(parts.singleSide, row.single, kCent);
    EXPECT_EQ(block.remainingLong, row.remainingLong);
    EXPECT_EQ(block.remainingShort, row.remainingShort);
    EXPECT_NEAR(book.funds().margin, row.intra + row.single, kCent);
    EXPECT_EQ(sums(family).bookedRequirement, row.intra + row.single);
  }
}

TEST_F(DceRuleMargin, HedgeRulesLockRemainingVolumeAcrossFamiliesInTimeRange1) {
  KvtProductFamily* a = d.family("A", 1000);
  KvtProductFamily* b = d.family("B", 2000);
  d.hedgeRule(1, a, b, 0.5, 2, 3);
  KVTInstrumentInternal* inA = d.instrument("a2509", "a", a);
  KVTInstrumentInternal* inB = d.instrument("b2509", "b", b);

  hold(inA, 7, 0);
  EXPECT_NEAR(d.funds().margin, 7000, kCent);
  hold(inB, 0, 5);
  // n = trunc(min(7 / 2, 5 / 3) x 10000) / 10000 = 1.6666: A locks 3.3332 long lots, B 4.9998
  // short lots, each at rate 0.5 of its family's unit margin.
  const DceRuleRangeVolumes& va = a->dceRange[0];
  const DceRuleRangeVolumes& vb = b->dceRange[0];
  EXPECT_NEAR(va.interLockedLong, 3.3332, 1e-12);
  EXPECT_NEAR(vb.interLockedShort, 4.9998, 1e-12);
  EXPECT_NEAR(va.remainingLong, 7 - 3.3332, 1e-12);
  EXPECT_NEAR(vb.remainingShort, 5 - 4.9998, 1e-12);
  EXPECT_NEAR(sums(a).range[0].interProduct, 3.3332 * 0.5 * 1000, kCent);
  EXPECT_NEAR(sums(b).range[0].interProduct, 4.9998 * 0.5 * 2000, kCent);
  EXPECT_NEAR(sums(a).range[0].singleSide, 3.6668 * 1000, kCent);
  EXPECT_NEAR(sums(b).range[0].singleSide, 0.0002 * 2000, kCent);
  // B's recompute carries every change it made, A's parts too: 1,666.6 + 4,999.8 - 3,333.2
  // + 0.4 = 3,333.6, rounded up to 3,334 on B; A keeps its 7,000.
  EXPECT_NEAR(sums(b).bookedRequirement, 3334, kCent);
  EXPECT_NEAR(d.funds().margin, 7000 + 3334, kCent);
}

TEST_F(DceRuleMargin, TinyRemainingVolumesAndRatiosOfNoUseLockNothing) {
  const struct {
    const char* name;
    double longFactor, leftRatio, rightRatio;
  } rows[] = {
      {"remaining long of 1e-8", 1e-9, 2, 3},
      {"both ratios 0", 1, 0, 0},
      {"left ratio below 0", 1, -2, 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RuleBook book;
    KvtProductFamily* a = book.d.family("A", 1000);
    KvtProductFamily* b = book.d.family("B", 2000);
    book.d.hedgeRule(1, a, b, 0.5, row.leftRatio, row.rightRatio);
    RuleTerms terms;
    terms.longFactor = row.longFactor;
    KVTInstrumentInternal* inA = book.d.instrument("a2509", "a", a, terms);
    KVTInstrumentInternal* inB = book.d.instrument("b2509", "b", b);
    book.hold(inA, 10, 0);
    book.hold(inB, 0, 5);
    EXPECT_EQ(a->dceRange[0].interLockedLong, 0);
    EXPECT_EQ(sums(a).range[0].interProduct + sums(b).range[0].interProduct, 0);
    EXPECT_NEAR(book.funds().margin, roundUpAmount(10 * row.longFactor * 1000) + 5 * 2000, kCent);
  }
}

TEST_F(DceRuleMargin, ARatioOf0LocksTheOtherFamilysLotsAlone) {
  KvtProductFamily* a = d.family("A", 1000);
  KvtProductFamily* b = d.family("B", 2000);
  d.hedgeRule(1, a, b, 0.5, 0, 3);
  hold(d.instrument("a2509", "a", a), 10, 0);
  hold(d.instrument("b2509", "b", b), 0, 5);
  // n = trunc(min(10 / 0, 5 / 3) x 10000) / 10000 = 1.6666: A gives 0 lots and keeps its
  // 10,000; B locks 4.9998 short lots at 0.5 x 2,000 and keeps 0.0002 single-sided:
  // 4,999.8 + 0.4, rounded up to 5,001.
  EXPECT_EQ(a->dceRange[0].interLockedLong, 0);
  EXPECT_NEAR(b->dceRange[0].interLockedShort, 4.9998, 1e-12);
  EXPECT_NEAR(sums(b).bookedRequirement, 5001, kCent);
  EXPECT_NEAR(d.funds().margin, 10000 + 5001, kCent);
}

TEST_F(DceRuleMargin, AFamilyWithoutClusterWarnsAndIsMarginedAlone) {
  const LogWatch log;
  KvtProductFamily* family = d.family("M", 1000, 0.3, false);
  KVTInstrumentInternal* instrument = d.instrument("m2509", "m", family);
  hold(instrument, 1, 0);
  hold(instrument, 1, 0);
  EXPECT_EQ(log.count("[dce:rule:usual] product cluster invalid, instrument-id=m2509"), 2u);
  EXPECT_NEAR(d.funds().margin, 2000, kCent);
}

TEST_F(DceRuleMargin, OpenOrdersFreezeOnlyWhatTheyAddBeyondTheLargerRemainingSide) {
  // Remaining long 6 (long 10, short 4): a buy of 3 adds 3 lots beyond it, a sell nothing.
  const struct {
    uint8_t direction;
    double frozen;
  } rows[] = {{kBuy, 3000}, {kSell, 0}};
  for (const auto& row : rows) {
    RuleBook book;
    KVTInstrumentInternal* instrument =
        book.d.instrument("m2509", "m", book.d.family("M", 1000, 0.3, false));
    book.hold(instrument, 10, 4);
    OrderTerms terms;
    terms.direction = row.direction;
    terms.volume = 3;
    KvtOrderHandle* order = book.freeze(instrument, terms);
    EXPECT_NEAR(book.funds().frozenMargin, row.frozen, kCent);
    book.cancel(order);
    EXPECT_NEAR(book.funds().frozenMargin, 0, kCent);
    EXPECT_NEAR(book.funds().margin, 8400, kCent);
  }
}

TEST_F(DceRuleMargin, CloseOrdersFreezeWhenTheyTakeALegOfLockedVolume) {
  // Lock 4 at a1 = 0.3: a sell close of the 4 long lots breaks the lock only when no
  // remaining long covers it; each broken lot costs (1 - 0.6) x 1,000 more.
  const struct {
    int32_t longLots;
    double frozen;
  } rows[] = {{10, 0}, {4, 4 * (1 - 0.6) * 1000}};
  for (const auto& row : rows) {
    RuleBook book;
    KVTInstrumentInternal* instrument =
        book.d.instrument("m2509", "m", book.d.family("M", 1000, 0.3, false));
    book.hold(instrument, row.longLots, 4);
    OrderTerms terms;
    terms.direction = kSell;
    terms.offset = kClose;
    terms.volume = 4;
    KvtOrderHandle* order = book.freeze(instrument, terms);
    EXPECT_NEAR(book.funds().frozenMargin, row.frozen, kCent);
    book.cancel(order);
    EXPECT_NEAR(book.funds().frozenMargin, 0, kCent);
  }
}

TEST_F(DceRuleMargin, TimeRange3FreezesEveryOpenLotAndNoClose) {
  RuleTerms terms;
  terms.timeRange = 3;
  terms.longLotRate = 5;
  KVTInstrumentInternal* instrument =
      d.instrument("m2509", "m", d.family("M", 1000, 0.3, false), terms);
  hold(instrument, 10, 4);
  // (10 + 4) x 1,000 single side, and 10 x 5 per lot.
  EXPECT_NEAR(funds().margin, 14050, kCent);
  OrderTerms sell;
  sell.direction = kSell;
  sell.volume = 3;
  freeze(instrument, sell);
  EXPECT_NEAR(funds().frozenMargin, 3000, kCent);
  OrderTerms buy;
  buy.volume = 2;
  freeze(instrument, buy);
  // Not netted: (2 + 3) x 1,000, plus the buy's own 2 x 5.
  EXPECT_NEAR(funds().frozenMargin, 5010, kCent);
  OrderTerms close = sell;
  close.offset = kClose;
  freeze(instrument, close);
  EXPECT_NEAR(funds().frozenMargin, 5010, kCent);
}

TEST_F(DceRuleMargin, TheFamilyRequirementIsRoundedUpAndScaledByThePortfolioRatio) {
  // One long lot carries only its per-lot part (U = 0): the family total is that rate.
  KvtProductFamily* family = d.family("M", 0, 0.3, false);
  RuleTerms terms;
  terms.longLotRate = 1234.5;
  KVTInstrumentInternal* instrument = d.instrument("m2509", "m", family, terms);
  d.day.account.portfolioMarginRatio = 0.8;
  hold(instrument, 1, 0);
  EXPECT_EQ(sums(family).bookedRequirement, 1235);
  EXPECT_NEAR(funds().margin, 1235 * 0.8, kCent);
  const struct { double rate, booked; } later[] = {{1235.0000004, 1235}, {1235.01, 1236}};
  for (const auto& step : later) {
    terms.longLotRate = step.rate;
    DceRuleDay::setParameter(instrument, terms);
    hold(instrument, 0, 0);
    EXPECT_EQ(sums(family).bookedRequirement, step.booked);
    EXPECT_NEAR(funds().margin, step.booked * 0.8, kCent);
  }
}

TEST_F(DceRuleMargin, ExerciseOrdersFreezeTheExchangesPerLotAmountOnTheAccount) {
  KvtProductFamily* family = d.family("M", 1000, 0.3, false);
  KVTInstrumentInternal* call = d.instrument("m2509-C-3000", "m_o", family, {},
                                             KVT_PRODUCT_CLASS_OPTIONS, KVT_OPTIONS_TYPE_CALL);
  // The investor's amount is not the portfolio's.
  call->optionsMargin.shortMarginPlusOtm[1] = 1000;
  call->optionsMargin.shortMarginPlusOtm2[1] = 1200;
  OrderTerms exercise;
  exercise.offset = kClose;
  exercise.volume = 3;
  exercise.orderFlag = kOrderFlagExercise;
  KvtOrderHandle* order = d.day.order(call, exercise);
  call->addFrozenExecVolume(kLongSide, 3);
  rule.freezeMargin(order);
  rule.freezeMargin(order);
  EXPECT_NEAR(funds().frozenMargin, 3600, kCent);
  EXPECT_EQ(sums(family).range[0].closeFrozen, 0);
  call->addFrozenExecVolume(kLongSide, static_cast<uint32_t>(-3));
  rule.unfreezeMargin(order);
  rule.unfreezeMargin(order);
  EXPECT_NEAR(funds().frozenMargin, 0, kCent);

  // An exercise keeps no traded volume: a trade that names it gives back nothing, and the
  // cancel gives back all three lots once.
  KvtOrderHandle* again = d.day.order(call, exercise);
  rule.freezeMargin(again);
  KVTTradeInternal* trade = d.day.trade(again, 1, 0);
  again->record()->volumeTraded = 0;
  rule.unfreezeMargin(trade);
  EXPECT_NEAR(funds().frozenMargin, 3600, kCent);
  rule.unfreezeRemainMargin(again);
  EXPECT_NEAR(funds().frozenMargin, 0, kCent);
}

TEST_F(DceRuleMargin, BadOffsetsAndTimeRangesAreLoggedAndBookNothing) {
  const LogWatch log;
  KvtProductFamily* family = d.family("M", 1000, 0.3, false);
  KVTInstrumentInternal* instrument = d.instrument("m2509", "m", family);
  OrderTerms odd;
  odd.offset = 7;
  freeze(instrument, odd);
  EXPECT_EQ(log.count("[dce:rule] offset-flag invalid: 7"), 1u);
  EXPECT_EQ(double{funds().frozenMargin}, 0);

  RuleTerms terms;
  terms.timeRange = 4;
  KVTInstrumentInternal* unknown = d.instrument("m2601", "m", family, terms);
  hold(unknown, 3, 1);
  for (const char* step : {"calc-std", "intra-margin", "inter-margin", "calc-mssm",
                           "calc-open-frozen", "calc-close-frozen"}) {
    EXPECT_EQ(log.count(std::string("[dce:rule][") + step + "] instrument time range invalid: 4"),
              1u)
        << step;
  }
  freeze(unknown, OrderTerms{});
  EXPECT_EQ(log.count("[dce:rule][calc-frozen-std] instrument time range invalid: 4"), 1u);
  EXPECT_EQ(double{funds().margin}, 0);
  EXPECT_EQ(double{funds().frozenMargin}, 0);
}

TEST_F(DceRuleMargin, TradesAndYesterdayHoldingsKeepThePositionsCost) {
  KvtProductFamily* family = d.family("M", 1000, 0.3, false);
  KVTInstrumentInternal* instrument = d.instrument("m2509", "m", family);
  KvtPrePositionGroup group;
  group.setInstrument(instrument);
  KVTPrePositionInternal* yesterday = group.getRecord(1);
  yesterday->longYdPosition = 5;
  yesterday->preSettlementPrice = 3000;
  instrument->addPositionVolume(kLongSide, 5);
  rule.updateMarginByPrePosition(1, &group);
  EXPECT_DOUBLE_EQ(double{instrument->longPosition->positionCost}, 5 * 3000.0);
  EXPECT_NEAR(funds().margin, 5000, kCent);

  // A buy close of 2 lots matched against a short detail opened at 100.
  KVTPositionDetailInternal* detail = d.day.holdYesterday(instrument, kShortSide, 2, 100);
  instrument->shortPosition->positionCost = 200;
  OrderTerms buyClose;
  buyClose.offset = kClose;
  buyClose.volume = 2;
  KVTTradeInternal* trade = d.day.trade(d.day.order(instrument, buyClose), 2, 105);
  trade->closedDetails.push_back({detail, 2});
  instrument->addPositionVolume(kShortSide, -2);
  rule.updateMargin(trade);
  EXPECT_DOUBLE_EQ(double{instrument->shortPosition->positionCost}, 0);
  EXPECT_NEAR(funds().margin, 5000, kCent);

  // A yesterday count that wrapped opens no lots, so it carries no cost either.
  KvtPrePositionGroup wrapped;
  wrapped.setInstrument(instrument);
  wrapped.getRecord(1)->longYdPosition = 0x80000000u;
  wrapped.getRecord(1)->preSettlementPrice = 3000;
  rule.updateMarginByPrePosition(1, &wrapped);
  EXPECT_DOUBLE_EQ(double{instrument->longPosition->positionCost}, 5 * 3000.0);
  EXPECT_NEAR(funds().margin, 5000, kCent);
}

TEST_F(DceRuleMargin, ATradeIsRecomputedUnderItsOrdersHedgeFlagAtTheFamilysRates) {
  // The family's rates exist for hedge flag 1 only; the order is a hedge (3) order, and the
  // trade record names another flag still.
  KvtProductFamily* family = d.family("M", 1000, 0.3, false);
  RuleTerms hedge;
  hedge.hedgeFlag = KVT_HEDGE_FLAG_HEDGE;
  KVTInstrumentInternal* instrument = d.instrument("m2509", "m", family, hedge);
  OrderTerms buy;
  buy.volume = 2;
  buy.hedgeFlag = KVT_HEDGE_FLAG_HEDGE;
  KVTTradeInternal* trade = d.day.trade(d.day.order(instrument, buy), 2, 3000);
  trade->hedgeFlag = KVT_HEDGE_FLAG_ARBITRAGE;
  instrument->addPositionVolume(kLongSide, 2);
  rule.updateMargin(trade);
  EXPECT_NEAR(funds().margin, 2000, kCent);
  EXPECT_DOUBLE_EQ(double{instrument->longPosition->positionCost}, 6000);
}

TEST_F(DceRuleMargin, TimeRange2FreezesTheFamilysOwnPartOnceForAllItsInstruments) {
  // The family's time-range-2 frozen-open totals are the rule position calculator's; each
  // instrument's recompute prices the whole family's, at 10 per lot.
  KvtProductFamily* family = d.family("M", 1000, 0.3, false);
  RuleTerms terms;
  terms.timeRange = 2;
  terms.longLotRate = 10;
  KVTInstrumentInternal* first = d.instrument("m2509", "m", family, terms);
  KVTInstrumentInternal* second = d.instrument("m2601", "m", family, terms);
  OrderTerms three;
  three.volume = 3;
  OrderTerms two;
  two.volume = 2;
  family->range2FrozenOpenLong += 3;
  KvtOrderHandle* a = freeze(first, three);
  EXPECT_NEAR(funds().frozenMargin, 3 * 1000 + 30, kCent);
  family->range2FrozenOpenLong += 2;
  KvtOrderHandle* b = freeze(second, two);
  EXPECT_NEAR(funds().frozenMargin, 5 * 1000 + 50, kCent);
  family->range2FrozenOpenLong -= 3;
  cancel(a);
  EXPECT_NEAR(funds().frozenMargin, 2 * 1000 + 20, kCent);
  family->range2FrozenOpenLong -= 2;
  cancel(b);
  EXPECT_NEAR(funds().frozenMargin, 0, kCent);
}

TEST_F(DceRuleMargin, TimeRange2LocksNothingAcrossFamilies) {
  KvtProductFamily* a = d.family("A", 1000);
  KvtProductFamily* b = d.family("B", 1000);
  d.hedgeRule(1, a, b, 0.5, 1, 1);
  RuleTerms range2;
  range2.timeRange = 2;
  hold(d.instrument("a2509", "a", a, range2), 10, 4);
  hold(d.instrument("b2509", "b", b, range2), 0, 6);
  // 2,000 + 6,000 for A, 6,000 for B, and no locking.
  EXPECT_NEAR(funds().margin, 14000, kCent);
  EXPECT_EQ(sums(a).range[0].interProduct + sums(b).range[0].interProduct, 0);
}

}  // namespace
}  // namespace kvt
