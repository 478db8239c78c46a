#include <gtest/gtest.h>

#include "calc/cffex/rcams/rcams_formulas.h"
#include "calc/common/pairing.h"
#include "model/comb_instrument.h"
#include "model/model_results.h"
#include "model/pre_position.h"
#include "model/pre_single_position.h"
#include "rcams_day.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using calc_test::OrderTerms;
using calc_test::RcamsDay;
using testing_support::LogWatch;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;
constexpr uint8_t kClose = KVT_OFFSET_FLAG_CLOSE;
constexpr double kCent = 1e-6;

/// A futures instrument of its own family in the day's cluster whose lot is `lotRisk` of risk
/// on either side: multiple 10, pre-settlement 10,000, exchange ratios lotRisk / 100,000.
KVTInstrumentInternal* futuresOfOwnFamily(RcamsDay& r, KvtProductFamily& family, const char* id,
                                          double lotRisk) {
  KVTInstrumentInternal* instrument = r.d.day.instrument(id, id, KVT_PRODUCT_CLASS_FUTURES, 10);
  instrument->marketData.preSettlementPrice = 10000;
  instrument->marginRatios[1].exchangeLongMarginRatio = lotRisk / 100000;
  instrument->marginRatios[1].exchangeShortMarginRatio = lotRisk / 100000;
  family.setID(id);
  instrument->product->setProductFamily(&family);
  r.parameters(instrument, 0, 0);
  return instrument;
}

TEST(RcamsMss, YesterdaysLongAndShortNetWithinTheInstrument) {
  RcamsDay r;
  KvtProductFamily family;
  KVTInstrumentInternal* IC = futuresOfOwnFamily(r, family, "IC2506", 10000);
  KvtPrePositionGroup group;
  group.setInstrument(IC);
  KVTPrePositionInternal& record = *group.getRecord(1);
  record.longYdPosition = 3;
  record.shortYdPosition = 2;
  record.preSettlementPrice = 10000;
  ASSERT_EQ(r.d.money()->updateMarginByPrePosition(1, &group), 0);
  // Risks 30,000 and 20,000; credit 2 x 20,000 x 0.8: 50,000 - 32,000.
  EXPECT_NEAR(r.funds().margin, 18000, kCent);
  EXPECT_NEAR(RcamsDay::sums(IC).netLongRisk, 10000, kCent);
  EXPECT_NEAR(IC->longPosition->positionCost, 30000, kCent);
  EXPECT_NEAR(IC->shortPosition->positionCost, 20000, kCent);
  // Single yesterday positions book nothing under this model.
  KvtPreSinglePositionGroup single;
  EXPECT_EQ(r.d.money()->updateMarginByPreSinglePosition(1, &single), 0);
  EXPECT_NEAR(r.funds().margin, 18000, kCent);
}

TEST(RcamsMss, AHedgeRuleLocksLongOfOneFamilyAgainstShortOfTheOther) {
  RcamsDay r(0.5);
  // IF 40,000 of long risk, IH 10,000 of short.
  r.IF->marginRatios[1].exchangeLongMarginRatio = 40000.0 / (4000 * 300);
  r.IH->marginRatios[1].exchangeShortMarginRatio = 10000.0 / (3000 * 300);
  r.trade(r.IF, {kBuy, kOpen, 1, 4000});
  r.trade(r.IH, {kSell, kOpen, 1, 3000});
  const KvtRcamsAccumulator& left = RcamsDay::sums(r.ifFamily);
  const KvtRcamsAccumulator& right = RcamsDay::sums(r.ihFamily);
  EXPECT_NEAR(left.interFamilyCredit, 5000, kCent);
  EXPECT_NEAR(right.interFamilyCredit, 5000, kCent);
  EXPECT_NEAR(left.remainingLongRisk, 30000, kCent);
  EXPECT_NEAR(right.remainingShortRisk, 0, kCent);
  EXPECT_NEAR(r.funds().margin, 35000 + 5000, kCent);
}

TEST(RcamsMss, OptionsRiskFollowsTheDeltaAndRepricingTheMarket) {
  RcamsDay r;
  KVTInstrumentInternal* put = r.d.day.instrument("IO2506-P-4000", "IO", 0, 100);
  put->optionsType = KVT_OPTIONS_TYPE_PUT;
  put->marketData.preSettlementPrice = 40;
  put->optionsMargin.shortMarginFixed2[1] = 2000;
  r.parameters(put, 0, RcamsDay::kOptionsFloor);

  // A short put is long risk: 1 x 2,000, floor 1 x 3,000, value 1 x 100 x 40.
  r.trade(put, {kSell, kOpen, 1, 45});
  EXPECT_NEAR(RcamsDay::sums(put).longRisk, 2000, kCent);
  EXPECT_NEAR(RcamsDay::sums(put).shortRisk, 0, kCent);
  EXPECT_NEAR(r.funds().margin, 3000 + 4000, kCent);

  // Under the fixed price type re-pricing books nothing.
  EXPECT_EQ(r.d.money()->updateOptionsMargin(put, 50), 0);
  EXPECT_NEAR(r.funds().margin, 7000, kCent);

  // Under the market type the short lot moves from the price last used (none yet) to
  // max(50, 40): 1 x 100 x 50 onto the short side; the same price again moves nothing.
  r.d.money()->setOptionsPositionMarginPriceType(kMaxOfLastAndPreSettlement);
  EXPECT_EQ(r.d.money()->updateOptionsMargin(put, 50), 0);
  EXPECT_NEAR(RcamsDay::sums(put).shortRisk, 5000, kCent);
  EXPECT_DOUBLE_EQ(+put->optionPositionPrice, 50);
  const double margin = r.funds().margin;
  EXPECT_EQ(r.d.money()->updateOptionsMargin(put, 50), 0);
  EXPECT_NEAR(r.funds().margin, margin, kCent);
}

TEST(RcamsMss, AnInstrumentWithoutItsAccumulatorsIsLoggedAndBooksNoMargin) {
  RcamsDay r;
  KVTInstrumentInternal* bare = r.d.day.instrument("TS2506", "TS", KVT_PRODUCT_CLASS_FUTURES, 10);
  bare->marketData.preSettlementPrice = 100;
  bare->marginRatios[1].exchangeLongMarginRatio = 0.1;
  LogWatch log;
  r.trade(bare, {kBuy, kOpen, 2, 100});
  EXPECT_NEAR(r.funds().margin, 0, kCent);
  EXPECT_NEAR(r.funds().frozenMargin, 0, kCent);
  EXPECT_GE(log.count("[rcams:mss] product family or accumulator invalid, instrument-id=TS2506"),
            1u);
  // The cost is the position's, whatever the margin.
  EXPECT_NEAR(bare->longPosition->positionCost, 200, kCent);
}

TEST(RcamsOpenFrozen, OrdersFreezeWhatTheyAddToTheFamilysLargerSide) {
  RcamsDay r;
  KVTInstrumentInternal* far = r.secondIfMonth(4000);
  // Family net long 240,000 (IF) and net short 144,000 (IF2509).
  r.trade(r.IF, {kBuy, kOpen, 2, 4000});
  r.trade(far, {kSell, kOpen, 1, 4000});
  ASSERT_NEAR(r.funds().frozenMargin, 0, kCent);

  KvtOrderHandle* buy = r.order(r.IF, {kBuy, kOpen, 1, 4000});
  r.report(buy);
  // max(144,000, 240,000 + 120,000) - 240,000.
  EXPECT_NEAR(r.funds().frozenMargin, 120000, kCent);
  KvtOrderHandle* sell = r.order(far, {kSell, kOpen, 1, 4000});
  r.report(sell);
  EXPECT_NEAR(r.funds().frozenMargin, 120000, kCent);
  r.cancel(buy);
  // max(144,000 + 144,000, 240,000) - 240,000.
  EXPECT_NEAR(r.funds().frozenMargin, 48000, kCent);
  r.cancel(sell);
  EXPECT_NEAR(r.funds().frozenMargin, 0, kCent);

  // Sell-open puts with no short options: the floor grows by 2 x 3,000, more than their risk.
  KVTInstrumentInternal* put = r.d.day.instrument("IO2506-P-4000", "IO", 0, 100);
  put->optionsType = KVT_OPTIONS_TYPE_PUT;
  put->optionsMargin.shortMarginFixed2[1] = 1000;
  r.parameters(put, 0, RcamsDay::kOptionsFloor);
  r.report(r.order(put, {kSell, kOpen, 2, 45}));
  EXPECT_NEAR(r.funds().frozenMargin, 6000, kCent);
}

TEST(RcamsCloseFrozen, LongOptionsBeyondTheUncombinedOnesFreezeTheirSellerMargin) {
  RcamsDay r;
  r.trade(r.IO, {kBuy, kOpen, 5, 60});
  r.IO->longPosition->combinedVolume = 2;  // as a combination leaves them
  KvtOrderHandle* first = r.order(r.IO, {kSell, kClose, 3, 60});
  KvtOrderHandle* second = r.order(r.IO, {kSell, kClose, 2, 60});
  r.report(first);
  EXPECT_NEAR(r.funds().frozenMargin, 0, kCent);
  r.report(second);
  // 5 closing, 3 uncombined: (100 x 50 + 4,000) x 2.
  EXPECT_NEAR(r.funds().frozenMargin, 18000, kCent);
  EXPECT_EQ(r.rcams().closeFrozen().listed().size(), 1u);
  r.cancel(second);
  r.cancel(first);
  EXPECT_NEAR(r.funds().frozenMargin, 0, kCent);
}

TEST(RcamsCloseFrozen, ARoundingRemainderOfLockedRiskIsNoFreeRisk) {
  RcamsDay r;
  // A second IF month whose short lot, 0.12 x 4,123.4 x 300, has no exact binary form; one
  // IH lot long is 0.10 x 4,800 x 300 = 144,000, as much as one IF lot short.
  KVTInstrumentInternal* far = r.secondIfMonth(4123.4);
  r.IH->marketData.preSettlementPrice = 4800;
  r.trade(r.IF, {kSell, kOpen, 1, 4000});
  r.trade(far, {kSell, kOpen, 1, 4123});
  r.trade(far, {kBuy, kClose, 1, 4123});
  r.trade(r.IH, {kBuy, kOpen, 1, 4800});
  // The IH lot locks all of IF's 144,000 short; what the running sums leave over is a
  // rounding remainder, not risk.
  const double leftOver = RcamsDay::sums(r.ifFamily).remainingShortRisk;
  ASSERT_GT(leftOver, 0);
  ASSERT_LT(leftOver, 1e-8);

  // Buying back 1 IF (1 x 0.10 x 4,000 x 300 = 120,000 of risk) breaks no free risk: the
  // family's net short 144,000 covers it, so nothing is frozen. Taken for free risk, the
  // remainder would freeze (2 x 0.6 - 1) x 120,000 = 24,000.
  r.report(r.order(r.IF, {kBuy, kClose, 1, 4000}));
  EXPECT_NEAR(r.funds().frozenMargin, 0, kCent);
}

struct NoOffsets : ::testing::Test {
  void SetUp() override {
    r.IF->marginRatios[1].exchangeLongMarginRatio = 0.12;
    r.parameters(r.IF, kRcamsNoOffsetType, 0);
    r.parameters(r.IO, kRcamsNoOffsetType, 0);
    // Hedge flag 3 of IF keeps the offsets.
    r.IF->marginRatios[3].exchangeLongMarginRatio = 0.12;
    r.parameters(r.IF, 0, 0, '3');
  }
  RcamsDay r;
};

TEST_F(NoOffsets, FuturesCarryTheirWholeAmountOnTheAccount) {
  KvtOrderHandle* open = r.order(r.IF, {kBuy, kOpen, 2, 4010});
  r.report(open);
  // 2 x 0.12 x 4,000 x 300, without the ratio.
  r.d.day.account.portfolioMarginRatio = 0.8;
  EXPECT_NEAR(r.funds().frozenMargin, 288000, kCent);
  KVTTradeInternal* trade = r.fill(open, 2, 4000);
  EXPECT_NEAR(trade->margin, 288000, kCent);
  EXPECT_NEAR(r.funds().margin, 288000 * 0.8, kCent);
  EXPECT_NEAR(r.funds().frozenMargin, 0, kCent);
  EXPECT_NEAR(RcamsDay::sums(r.ifFamily).longRisk, 0, kCent);

  // A close order freezes nothing.
  KvtOrderHandle* close = r.order(r.IF, {kSell, kClose, 1, 4010});
  r.report(close);
  EXPECT_NEAR(r.funds().frozenMargin, 0, kCent);
  r.cancel(close);
  EXPECT_NEAR(r.funds().frozenMargin, 0, kCent);

  // Under hedge flag 3 the same instrument goes to the offset parts.
  r.report(r.order(r.IF, {kBuy, kOpen, 1, 4010, KVT_ORDER_TYPE_LIMIT, 0, 3}));
  EXPECT_NEAR(RcamsDay::sums(r.ifFamily).openFrozenLongRisk, 120000 * 1.2, kCent);
}

TEST_F(NoOffsets, OptionsSellersAndExercisesFreezeInFull) {
  KvtOrderHandle* write = r.order(r.IO, {kSell, kOpen, 3, 60});
  r.report(write);
  // (100 x 50 + 4,000) x 3.
  EXPECT_NEAR(r.funds().frozenMargin, 27000, kCent);
  r.cancel(write);
  KvtOrderHandle* exercise =
      r.order(r.IO, {kBuy, kClose, 5, 0, KVT_ORDER_TYPE_LIMIT, kOrderFlagExercise});
  r.report(exercise);
  EXPECT_NEAR(r.funds().frozenMargin, 5 * 4000, kCent);
  // An exercise keeps no traded volume: a trade that names it gives back nothing, and the
  // cancel gives back all five lots once.
  KVTTradeInternal* named = r.d.day.trade(exercise, 2, 0);
  exercise->record()->volumeTraded = 0;
  r.d.money()->unfreezeMargin(named);
  EXPECT_NEAR(r.funds().frozenMargin, 5 * 4000, kCent);
  r.cancel(exercise);
  EXPECT_NEAR(r.funds().frozenMargin, 0, kCent);
  EXPECT_EQ(r.rcams().nsp().updateOptionsMargin(r.IO, 70), kErrNotSupported);
}

TEST(RcamsComb, CombiningThenSplittingRestoresEveryFigure) {
  RcamsDay r;
  KVTInstrumentInternal* far = r.secondIfMonth(4000);
  far->marginRatios[1].shortMarginRatioByMoney = 0.12;
  r.IF->marginRatios[1].longMarginRatioByMoney = 0.10;
  r.trade(r.IF, {kBuy, kOpen, 4, 4000});
  r.trade(far, {kSell, kOpen, 4, 4000});
  KvtOrderHandle* close = r.order(r.IF, {kSell, kClose, 1, 4000});
  r.report(close);
  const double margin = r.funds().margin;
  const double frozen = r.funds().frozenMargin;

  KvtCombInstrument spread;
  spread.setLeftInstrument(r.IF);
  spread.leftDirection = kLegBuy;
  spread.setRightInstrument(far);
  spread.rightDirection = kLegSell;
  spread.fieldValue = 1500;
  spread.initCombPosition(kPairingCombHedgeFlag);
  KvtPositionCombinator* combinator = r.d.day.exchange->positionCombinator();
  ASSERT_EQ(combinator->combinePositions(1, &spread, 4), 0);
  EXPECT_NE(+r.funds().margin, margin);
  // The comb part alone: +4 and then -1 lots of 1,500.
  KVTCombPositionDetailInternal* detail =
      spread.combPositionOf(kPairingCombHedgeFlag)->getCombPositionDetail(0);
  const double before = r.funds().margin;
  r.rcams().comb().updateCombinedMargin(detail, 4);
  r.rcams().comb().updateUncombinedMargin(detail, 1);
  EXPECT_NEAR(r.funds().margin - before, 4500, kCent);
  r.rcams().comb().updateUncombinedMargin(detail, 3);

  ASSERT_EQ(combinator->uncombinePositions(1, &spread, 0), 0);
  EXPECT_NEAR(r.funds().margin, margin, kCent);
  EXPECT_NEAR(r.funds().frozenMargin, frozen, kCent);
}

TEST(RcamsPremium, BuyersHoldPremiumAtThePreSettlementPriceOnTheAccount) {
  RcamsDay r;
  r.IO->marketData.preSettlementPrice = 0.25;
  KvtOrderHandle* buy = r.order(r.IO, {kBuy, kOpen, 10, 0.31});
  r.report(buy);
  r.report(buy);
  EXPECT_NEAR(r.funds().frozenPremium, 250, kCent);
  r.fill(buy, 4, 0.30);
  EXPECT_NEAR(r.funds().frozenPremium, 150, kCent);
  r.cancel(buy);
  EXPECT_NEAR(r.funds().frozenPremium, 0, kCent);
  EXPECT_EQ(buy->record()->calcFlags & kCalcPremiumUnfrozen, 0);
  EXPECT_NEAR(r.funds().premium, -120, kCent);
  EXPECT_NEAR(r.IO->totals.premium, -120, kCent);
  EXPECT_NEAR(r.d.day.exchange->totals.premium, -120, kCent);
  // Futures buyers hold none.
  r.report(r.order(r.IF, {kBuy, kOpen, 1, 4000}));
  EXPECT_NEAR(r.funds().frozenPremium, 0, kCent);
}

}  // namespace
}  // namespace kvt
