/*
 * Checks how the lots of two futures legs are paired into spreads, split again, and freed when a
 * closing trade needs them. Lots enter a leg through holdYesterday or an opening fill; the
 * combinator pairs them into comb details listed by the spread's comb position and calls the money
 * calculator detail by detail. A closing fill reaches the same comb details and splits them.
 * initCombPosition has to run before a spread can take lots. The fixture's day has a recorder as
 * its money calculator, while the two table-driven tests build a new day for each case and keep
 * that day's own calculator.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "calc/gfex/gfex_position_calculator.h"
#include "calc/gfex/gfex_position_combinator.h"
#include "model/comb_instrument.h"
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
constexpr uint8_t kFlag = 1;  // the comb hedge flag every local combination works on

/// Records the volumes of the margin calls the combinator makes.
class MarginRecorder : public KvtMoneyCalculator {
 public:
  // Stands in for the real booking: it returns 0 and moves no margin, so tests on the fixture's
  // day see volumes and not amounts. Each call adds one entry, so pairing 5 and then 1 lots leaves
  // {5, 1}.
  int32_t updateCombinedMargin(KVTCombPositionDetailInternal*, int32_t volume) override {
    combined.push_back(volume);
    return 0;
  }
  int32_t updateUncombinedMargin(KVTCombPositionDetailInternal*, int32_t volume) override {
    uncombined.push_back(volume);
    return 0;
  }
  std::vector<int32_t> combined;
  std::vector<int32_t> uncombined;
};

/// GFEX lithium carbonate futures of three months (multiple 10), and calendar spreads that
/// buy the near month and sell a far one, listed in the session's comb instruments.
struct GfexSpreads : ::testing::Test {
  // The three months share the product lc. The recorder has to be in place before the first
  // pairing, or the volume of that call is not recorded.
  void SetUp() override {
    near = d.day.instrument("lc2509", "lc");
    far = d.day.instrument("lc2511", "lc");
    farther = d.day.instrument("lc2601", "lc");
    d.combinator()->setMoneyCalculator(&recorder);
  }
  // Sets both legs and then creates the comb position for kFlag, which comb() relies on. Where
  // several spreads want the same lots, the order of these calls matters: the single-position test
  // expects the spread made earlier to be served first.
  KvtCombInstrument* spread(KVTInstrumentInternal* left, uint8_t leftDirection,
                            KVTInstrumentInternal* right, uint8_t rightDirection) {
    const std::string id = std::string("SP ") + left->instrumentID + "&" + right->instrumentID;
    KvtCombInstrument* made = d.day.combInstruments.create(id);
    made->setLeftInstrument(left);
    made->leftDirection = leftDirection;
    made->setRightInstrument(right);
    made->rightDirection = rightDirection;
    made->initCombPosition(kFlag);
    return made;
  }
  // Needs a spread whose comb position has been created, as spread() does. It returns a reference,
  // so a later read sees the lots after a pairing or a split.
  static KVTCombPositionInternal& comb(const KvtCombInstrument* spread) {
    return *spread->combPositionOf(kFlag);
  }
  // The index counts the details listed at the time of the call. Once a split empties a detail,
  // the ones behind it move down.
  static uint32_t volumeOf(const KvtCombInstrument* spread, int i) {
    return +comb(spread).getCombPositionDetail(i)->combinedVolume;
  }
  KVTPositionInternal& nearLong() const { return *near->longPosition; }

  // The exchange given here decides the class of d.combinator(); the first test checks it with a
  // cast.
  PositionDay d{kExchangeGfex};
  KVTInstrumentInternal* near = nullptr;
  KVTInstrumentInternal* far = nullptr;
  KVTInstrumentInternal* farther = nullptr;
  MarginRecorder recorder;
};

// Near has 3 + 5 long lots and far 6 short ones, so 6 pairs form: 5 from the newer near detail,
// then 1 from the older, which keeps 2 free. A reported combination takes the details in the other
// order, as the next test shows.
TEST_F(GfexSpreads, TheStartOfDayPairsEveryCombInstrumentNewestDetailsFirst) {
  ASSERT_NE(dynamic_cast<KvtGfexPositionCombinator*>(d.combinator()), nullptr);
  KvtCombInstrument* calendar = spread(near, kLegBuy, far, kLegSell);
  // This one has a comb position but no right leg, so the missing leg alone is what makes it
  // invalid.
  KvtCombInstrument* oneLeg = d.day.combInstruments.create("SP lc2509&?");
  oneLeg->setLeftInstrument(near);
  oneLeg->leftDirection = kLegBuy;
  oneLeg->initCombPosition(kFlag);
  KVTPositionDetailInternal* older = d.day.holdYesterday(near, kLongSide, 3, 100);
  KVTPositionDetailInternal* newer = d.day.holdYesterday(near, kLongSide, 5, 101);
  d.day.holdYesterday(far, kShortSide, 6, 105);

  LogWatch log;
  // One unusable comb instrument must not stop the run: it is logged once, the result stays 0 and
  // the calendar spread is still paired in full.
  EXPECT_EQ(d.combinator()->combinePositions(), 0);
  EXPECT_EQ(log.count("combine positions failed, parameter invalid."), 1u);
  ASSERT_EQ(comb(calendar).getCombPositionDetailCount(), 2);
  EXPECT_EQ(comb(calendar).getCombPositionDetail(0)->leftDetail, newer);
  EXPECT_EQ(volumeOf(calendar, 0), 5u);
  EXPECT_EQ(comb(calendar).getCombPositionDetail(1)->leftDetail, older);
  EXPECT_EQ(volumeOf(calendar, 1), 1u);
  EXPECT_EQ(older->uncombinedVolume, 2u);
  // The unary plus yields a temporary value, so the gtest macro binds its reference to that and
  // not to the field itself.
  EXPECT_EQ(+comb(calendar).combPosition, 6u);
  EXPECT_EQ(recorder.combined, (std::vector<int32_t>{5, 1}));
  // The account counts comb positions that hold lots, not comb details: two details of one spread
  // count as 1, and the empty one-legged instrument adds nothing.
  EXPECT_EQ(d.day.account.combPositionCount(), 1);
}

// The 4 lots are taken oldest first, 3 from the older near detail and 1 from the newer, where the
// start of day would have begun with the 5.
TEST_F(GfexSpreads, AReportedCombinationUsesFlagOneAndAnswersItsOwnCodes) {
  KvtCombInstrument* calendar = spread(near, kLegBuy, far, kLegSell);
  d.day.holdYesterday(near, kLongSide, 3, 100);
  d.day.holdYesterday(near, kLongSide, 5, 101);
  d.day.holdYesterday(far, kShortSide, 6, 105);
  // Whatever flag the caller names, the comb position of flag 1 takes the lots.
  EXPECT_EQ(d.combinator()->combinePositions(3, calendar, 4), 0);
  ASSERT_EQ(comb(calendar).getCombPositionDetailCount(), 2);
  EXPECT_EQ(volumeOf(calendar, 0), 3u);
  EXPECT_EQ(volumeOf(calendar, 1), 1u);
  // The split is also called with flag 3 and still finds the lots under flag 1, so 4 - 1 leaves 3.
  EXPECT_EQ(d.combinator()->uncombinePositions(3, calendar, 1), 0);
  EXPECT_EQ(+comb(calendar).combPosition, 3u);

  LogWatch log;
  // The codes tell two cases apart: -1 for no comb instrument at all, -2 for one whose comb
  // position was never created.
  EXPECT_EQ(d.combinator()->combinePositions(1, nullptr, 1), -1);
  EXPECT_EQ(d.combinator()->uncombinePositions(1, nullptr, 1), -1);
  // Both legs and directions are set and only initCombPosition is left out, so nothing else can
  // explain the -2.
  KvtCombInstrument* uncreated = d.day.combInstruments.create("SP lc2509&lc2601");
  uncreated->setLeftInstrument(near);
  uncreated->leftDirection = kLegBuy;
  uncreated->setRightInstrument(farther);
  uncreated->rightDirection = kLegSell;
  EXPECT_EQ(d.combinator()->combinePositions(1, uncreated, 1), -2);
  EXPECT_EQ(d.combinator()->uncombinePositions(1, uncreated, 1), -2);
  // Each of the two -2 calls logs this once, while the message checked next comes from the null
  // split alone.
  EXPECT_EQ(log.count("comb-position is not created."), 2u);
  EXPECT_EQ(log.count("uncombine positions failed, parameter invalid."), 1u);
}

// The 4 near long lots are handed out in the order the spreads were created: the first takes 3,
// limited by the far short, the second gets the last 1, and the fourth spread finds none left
// although its other leg holds 3.
TEST_F(GfexSpreads, ASinglePositionCombinesWhereItIsALegOfItsDirectionUntilNothingIsLeft) {
  KVTInstrumentInternal* last = d.day.instrument("lc2603", "lc");
  KvtCombInstrument* first = spread(near, kLegBuy, far, kLegSell);
  // Near is the sold leg here. Its 4 short lots and the 3 long lots of the farther month could
  // form 3 pairs, so the 0 expected below comes from the direction and not from a lack of lots.
  KvtCombInstrument* otherWay = spread(near, kLegSell, farther, kLegBuy);
  KvtCombInstrument* second = spread(near, kLegBuy, farther, kLegSell);
  KvtCombInstrument* notReached = spread(near, kLegBuy, last, kLegSell);
  d.day.holdYesterday(near, kLongSide, 4, 100);
  d.day.holdYesterday(near, kShortSide, 4, 100);
  d.day.holdYesterday(far, kShortSide, 3, 105);
  d.day.holdYesterday(farther, kShortSide, 3, 110);
  d.day.holdYesterday(farther, kLongSide, 3, 110);
  d.day.holdYesterday(last, kShortSide, 3, 115);

  KvtPreSinglePositionGroup singles;
  singles.setInstrument(near);
  // The record gets a direction but no volume; the lots that are paired come from the near
  // position itself.
  singles.getRecord(1)->direction = kPreSingleLong;
  EXPECT_EQ(d.combinator()->combinePosition(1, &singles), 0);
  EXPECT_EQ(+comb(first).combPosition, 3u);
  EXPECT_EQ(+comb(otherWay).combPosition, 0u);
  EXPECT_EQ(+comb(second).combPosition, 1u);
  EXPECT_EQ(+comb(notReached).combPosition, 0u);

  KvtPreSinglePositionGroup lonely;
  lonely.setInstrument(d.day.instrument("lc2605", "lc"));
  LogWatch log;
  // An instrument that belongs to no spread is logged but is not a failure, hence 0.
  EXPECT_EQ(d.combinator()->combinePosition(1, &lonely), 0);
  EXPECT_EQ(log.count("no comb-instruments."), 1u);
  EXPECT_EQ(d.combinator()->combinePosition(4, &singles), 0);
}

// Pairing 1 and then 3 lots gives two comb details over the same leg details. The split of 2 goes
// through them in listed order, using up the 1 and taking 1 of the 3. An emptied detail leaves the
// lists, but its object must outlive that, as the saved pointers are read afterwards.
TEST_F(GfexSpreads, ASplitUnlistsEmptiedCombDetailsThatStayReadable) {
  KvtCombInstrument* calendar = spread(near, kLegBuy, far, kLegSell);
  d.day.holdYesterday(near, kLongSide, 4, 100);
  d.day.holdYesterday(far, kShortSide, 4, 105);
  d.combinator()->combinePositions(1, calendar, 1);
  d.combinator()->combinePositions(1, calendar, 3);
  // Both pointers are taken before the split, because index 0 names the large detail once the
  // small one is unlisted.
  const KVTCombPositionDetailInternal* small = comb(calendar).getCombPositionDetail(0);
  const KVTCombPositionDetailInternal* large = comb(calendar).getCombPositionDetail(1);

  ASSERT_EQ(d.combinator()->uncombinePositions(1, calendar, 2), 0);
  ASSERT_EQ(comb(calendar).getCombPositionDetailCount(), 1);
  EXPECT_EQ(comb(calendar).getCombPositionDetail(0), large);
  EXPECT_EQ(+small->combinedVolume, 0u);
  EXPECT_EQ(+large->combinedVolume, 2u);
  EXPECT_EQ(+comb(calendar).combPosition, 2u);
  EXPECT_EQ(d.day.account.combPositionCount(), 1);
  // The leg position keeps a list of comb details of its own, which has to shrink together with
  // the comb position's.
  EXPECT_EQ(nearLong().combDetailCount(), 1);

  // A volume of 0 asks for everything that is still paired, here the remaining 2 lots.
  ASSERT_EQ(d.combinator()->uncombinePositions(1, calendar, 0), 0);
  EXPECT_EQ(comb(calendar).getCombPositionDetailCount(), 0);
  EXPECT_EQ(+large->combinedVolume, 0u);
  // Emptying a detail brings its volume to 0 but leaves the trade IDs of its legs in place.
  EXPECT_EQ(+small->leftTradeID, kYesterdayTradeID);
  EXPECT_EQ(+nearLong().combinedVolume, 0u);
  EXPECT_EQ(nearLong().combDetailCount(), 0);
  EXPECT_EQ(d.day.account.combPositionCount(), 0);
  // The first split made one call for each detail it touched, 1 and 1; the second made a single
  // call for 2.
  EXPECT_EQ(recorder.uncombined, (std::vector<int32_t>{1, 1, 2}));
}

// All 3 near lots are combined, so a sell of 2 finds none free and must split 2. The comb detail
// is missing from the split order, and the close has to reach it all the same.
TEST_F(GfexSpreads, ACloseFreesCombDetailsTheSplitOrderCouldNotPlace) {
  KvtCombInstrument* calendar = spread(near, kLegBuy, far, kLegSell);
  // A leg with trade ID 0 cannot be ordered for splitting on its own position.
  d.day.holdYesterday(near, kLongSide, 3, 100)->tradeID = 0;
  d.day.holdYesterday(far, kShortSide, 3, 105);
  // A volume of 0 pairs as many lots as both legs have free, here 3.
  d.combinator()->combinePositions(1, calendar, 0);
  // These two checks establish the premise: the split order has no first detail, yet the position
  // still counts one.
  ASSERT_EQ(nearLong().getFirstCombPositionDetail(), nullptr);
  ASSERT_EQ(nearLong().combDetailCount(), 1);

  LogWatch log;
  KVTTradeInternal* sold = d.fill(d.order(near, {kSell, kClose, 2, 103}), 2, 103);
  EXPECT_EQ(log.count("uncombine position error"), 0u);
  EXPECT_EQ(+comb(calendar).combPosition, 1u);
  EXPECT_EQ(+nearLong().combinedVolume, 1u);
  ASSERT_EQ(sold->closedDetails.size(), 1u);
  // The trade closes the 2 lots it has just freed; the 1 lot left over is still combined.
  EXPECT_EQ(sold->closedDetails[0].volume, 2u);
  EXPECT_EQ(+nearLong().position, 1);
  EXPECT_EQ(recorder.uncombined, (std::vector<int32_t>{2}));
}

/// A close that needs combined lots of two spreads: which spread is split first.
struct PriorityCase {
  const char* name;
  // The spread with the larger number is split first: with 1 here and 2 on the farther spread, the
  // farther one gives up its lots.
  int32_t farPriority;
  int32_t fartherPriority;
  std::vector<uint32_t> closedVolumes;  // of the trade's closed details, in walk order
  // Lots each spread still pairs after the close. Of 4 paired lots 2 are split, so the two counts
  // add up to 2.
  uint32_t farCombLeft;
  uint32_t fartherCombLeft;
  double closeProfit;
  uint32_t todayLeft;
};

TEST_F(GfexSpreads, ACloseSplitsByPriorityThenClosesOldestFirst) {
  // Near long: yesterday 2 at 100, today 3 at 104. The first spread pairs yesterday's 2, the
  // second 2 of today's; a sell of 3 leaves 1 uncombined, so 2 must be split.
  const PriorityCase cases[] = {
      // Today's lots are freed: yesterday's stay combined and the walk skips them.
      {"the second spread first", 1, 2, {3}, 2, 0, 3 * 10 * (106.0 - 104), 0},
      // Yesterday's lots are freed: the walk closes them before today's.
      {"the first spread first",
       2,
       1,
       {2, 1},
       0,
       2,
       2 * 10 * (106.0 - 100) + 1 * 10 * (106.0 - 104),
       2},
  };
  for (const PriorityCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new day for each case lets the close profit and the comb count start from zero.
    PositionDay day(kExchangeGfex);
    KVTInstrumentInternal* nearMonth = day.day.instrument("lc2509", "lc");
    KVTInstrumentInternal* farMonth = day.day.instrument("lc2511", "lc");
    KVTInstrumentInternal* fartherMonth = day.day.instrument("lc2601", "lc");
    KvtCombInstrument first;
    KvtCombInstrument second;
    // Both spreads buy the same near month and sell a month of their own, so they compete for the
    // near lots and for nothing else.
    for (auto [spread, right, priority] : {std::tuple{&first, farMonth, c.farPriority},
                                           std::tuple{&second, fartherMonth, c.fartherPriority}}) {
      spread->setLeftInstrument(nearMonth);
      spread->leftDirection = kLegBuy;
      spread->setRightInstrument(right);
      spread->rightDirection = kLegSell;
      spread->combPriority[kFlag] = priority;
      spread->initCombPosition(kFlag);
      day.day.holdYesterday(right, kShortSide, 2, 110);
    }
    day.day.holdYesterday(nearMonth, kLongSide, 2, 100);
    day.fill(day.order(nearMonth, {kBuy, kOpen, 3, 104}), 3, 104);
    // The order of these two calls fixes which lots each spread holds. Pairing starts with the
    // oldest free detail, so the second call finds yesterday's lots used up and moves on to
    // today's.
    ASSERT_EQ(day.combinator()->combinePositions(1, &first, 2), 0);
    ASSERT_EQ(day.combinator()->combinePositions(1, &second, 2), 0);
    ASSERT_EQ(nearMonth->longPosition->getUncombinedVolume(), 1);

    KVTTradeInternal* sold = day.fill(day.order(nearMonth, {kSell, kClose, 3, 106}), 3, 106);
    std::vector<uint32_t> closed;
    for (const ClosedDetail& share : sold->closedDetails) closed.push_back(share.volume);
    EXPECT_EQ(closed, c.closedVolumes);
    EXPECT_EQ(+first.combPositionOf(kFlag)->combPosition, c.farCombLeft);
    EXPECT_EQ(+second.combPositionOf(kFlag)->combPosition, c.fartherCombLeft);
    // 5 - 3 in both cases, and the 2 lots that remain are the ones the unsplit spread still pairs.
    EXPECT_EQ(+nearMonth->longPosition->position, 2);
    EXPECT_EQ(+nearMonth->longPosition->combinedVolume, 2u);
    EXPECT_EQ(+nearMonth->longPosition->todayPosition, c.todayLeft);
    EXPECT_DOUBLE_EQ(day.day.account.closeProfit, c.closeProfit);
    EXPECT_EQ(day.day.account.combPositionCount(), 1);
  }
}

/// A comb type's pairing of 2 lots of a calendar spread and its split. Legs, per 2 lots:
/// near long opened at 104 (pre-settlement 100, ratio 0.125, multiple 10): price margin
/// 104 x 2 x 0.125 x 10 = 260, settlement margin 2 x 0.125 x 100 x 10 = 250, exchange
/// margin 2,000 x its exchange ratio; far short opened at 116 (pre-settlement 120, ratio
/// 0.125): price margin 290, settlement margin 300, exchange margin 2,400 x its exchange
/// ratio. The legs' values per lot are 20 (near) and 30 (far).
struct CombTypeCase {
  const char* name;
  uint8_t combType;
  double nearExchangeRatio;
  double farExchangeRatio;
  // Per lot, and used by the type 5 cases. 2 x 100 = 200 is below the exchange margin of 300 and
  // becomes the kept amount; 2 x 187.5 = 375 equals the exchange margin of 375, so the settlement
  // margin of 300 is kept.
  double strikeGapValue;
  double keptNear;  // what the pair keeps of each leg
  double keptFar;
  bool booked;  // whether the pair pays anything itself (CAS and unknown types do not)
};

TEST_F(GfexSpreads, EachCombTypeKeepsItsShareAndASplitGivesEveryAmountBack) {
  // Exchange ratios 0.125 give exchange margins 250 and 300; 3/16 and 5/32 give 375 both.
  constexpr double kPlain = 0.125;
  // Both tie ratios are exact binary fractions, so 2,000 x 0.1875 and 2,400 x 0.15625 are exactly
  // 375 and the tie cases compare equal without rounding.
  constexpr double kTieNear = 0.1875;
  constexpr double kTieFar = 0.15625;
  const CombTypeCase cases[] = {
      {"0: the far leg has the larger exchange margin", 0, kPlain, kPlain, 0, 0, 290, true},
      {"0: a tie goes to the near leg", 0, kTieNear, kTieFar, 0, 260, 0, true},
      {"2: larger leg", 2, kPlain, kPlain, 0, 0, 290, true},
      {"3: larger leg, tied", 3, kTieNear, kTieFar, 0, 260, 0, true},
      {"1: the short leg keeps 0.2 of its settlement margin", 1, kPlain, kPlain, 0, 0, 60, true},
      {"4: short-leg share", 4, kTieNear, kTieFar, 0, 0, 60, true},
      {"5: capped by 2 x 100 below the exchange margin", 5, kPlain, kPlain, 100, 0, 200, true},
      {"5: the cap equals the exchange margin 375: not capped", 5, kPlain, kTieFar, 187.5, 0, 300,
       true},
      {"5: the cap above the exchange margin", 5, kPlain, kPlain, 200, 0, 300, true},
      {"6: CAS books nothing", 6, kPlain, kPlain, 0, 0, 0, false},
      {"7: the far leg's margin, the near leg's value 2 x 20", 7, kPlain, kPlain, 0, 40, 300, true},
      {"8: tied margins: the larger value chooses the near leg", 8, kTieNear, kTieFar, 0, 250, 60,
       true},
      {"9: the futures leg keeps 0.8 of its price margin", 9, kPlain, kPlain, 0, 208, 0, true},
      {"10: the futures leg's margin, the other leg's value 2 x 30", 10, kPlain, kPlain, 0, 250, 60,
       true},
      {"11: refused", 11, kPlain, kPlain, 0, 0, 0, false},
  };
  constexpr double kNearPriceMargin = 260;
  constexpr double kFarPriceMargin = 290;
  for (const CombTypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    PositionDay day(kExchangeGfex);
    // The amounts come from this day's own calculator; the fixture's recorder is attached to a
    // different day.
    ASSERT_NE(day.combinator()->getMoneyCalculator(), nullptr);
    KVTInstrumentInternal* nearMonth = day.day.instrument("lc2509", "lc");
    KVTInstrumentInternal* farMonth = day.day.instrument("lc2511", "lc");
    nearMonth->marketData.preSettlementPrice = 100;
    farMonth->marketData.preSettlementPrice = 120;
    nearMonth->marginRatios[1].longMarginRatioByMoney = 0.125;
    nearMonth->marginRatios[1].exchangeLongMarginRatio = c.nearExchangeRatio;
    farMonth->marginRatios[1].shortMarginRatioByMoney = 0.125;
    farMonth->marginRatios[1].exchangeShortMarginRatio = c.farExchangeRatio;
    // The open prices differ from the pre-settlement prices, so valuing a leg at the wrong one
    // shows up: the near leg gives 260 at 104 but 250 at 100.
    day.day.holdYesterday(nearMonth, kLongSide, 2, 104);
    day.day.holdYesterday(farMonth, kShortSide, 2, 116);
    KvtCombInstrument calendar;
    calendar.setLeftInstrument(nearMonth);
    calendar.leftDirection = kLegBuy;
    calendar.setRightInstrument(farMonth);
    calendar.rightDirection = kLegSell;
    calendar.combType = c.combType;
    calendar.strikeGapValue = c.strikeGapValue;
    calendar.leftValue = 20;
    calendar.rightValue = 30;
    calendar.initCombPosition(kFlag);
    KVTPositionInternal& nearLegs = *nearMonth->longPosition;
    KVTPositionInternal& farLegs = *farMonth->shortPosition;

    // Pairing succeeds for the types that book nothing too: types 6 and 11 combine the 2 lots and
    // leave every amount at 0.
    ASSERT_EQ(day.combinator()->combinePositions(1, &calendar, 0), 0);
    KVTCombPositionInternal& pair = *calendar.combPositionOf(kFlag);
    ASSERT_EQ(+pair.combPosition, 2u);
    const KVTCombPositionDetailInternal* detail = pair.getCombPositionDetail(0);
    const double legs = c.booked ? kNearPriceMargin + kFarPriceMargin : 0;
    const double kept = c.keptNear + c.keptFar;
    EXPECT_DOUBLE_EQ(+detail->legMargin, legs);
    EXPECT_DOUBLE_EQ(+detail->combMargin, kept);
    EXPECT_DOUBLE_EQ(+pair.legMargin, legs);
    EXPECT_DOUBLE_EQ(+pair.combMargin, kept);
    // A leg can give up a negative amount. Type 7 keeps 300 of a far price margin of 290, so the
    // far charge rises by 10 while the near one falls by 260 - 40 = 220, and the account moves by
    // -210.
    const double nearGivenUp = c.booked ? kNearPriceMargin - c.keptNear : 0;
    const double farGivenUp = c.booked ? kFarPriceMargin - c.keptFar : 0;
    // The legs were carried over here without a margin charge, so what the pairing releases takes
    // the charged margin below zero.
    EXPECT_DOUBLE_EQ(+nearLegs.chargedMargin, -nearGivenUp);
    EXPECT_DOUBLE_EQ(+farLegs.chargedMargin, -farGivenUp);
    EXPECT_DOUBLE_EQ(+day.day.account.margin, -(legs - kept));

    // The split has to undo exactly what the pairing booked. The detail is unlisted by now and is
    // read through the pointer taken before.
    ASSERT_EQ(day.combinator()->uncombinePositions(1, &calendar, 0), 0);
    EXPECT_EQ(+pair.combPosition, 0u);
    EXPECT_DOUBLE_EQ(+detail->legMargin, 0);
    EXPECT_DOUBLE_EQ(+detail->combMargin, 0);
    EXPECT_DOUBLE_EQ(+pair.legMargin, 0);
    EXPECT_DOUBLE_EQ(+pair.combMargin, 0);
    EXPECT_DOUBLE_EQ(+nearLegs.chargedMargin, 0);
    EXPECT_DOUBLE_EQ(+farLegs.chargedMargin, 0);
    EXPECT_DOUBLE_EQ(+day.day.account.margin, 0);
    EXPECT_EQ(nearLegs.getUncombinedVolume(), 2);
  }
}

}  // namespace
}  // namespace kvt
