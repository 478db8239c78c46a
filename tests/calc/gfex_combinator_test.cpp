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
  void SetUp() override {
    near = d.day.instrument("lc2509", "lc");
    far = d.day.instrument("lc2511", "lc");
    farther = d.day.instrument("lc2601", "lc");
    d.combinator()->setMoneyCalculator(&recorder);
  }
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
  static KVTCombPositionInternal& comb(const KvtCombInstrument* spread) {
    return *spread->combPositionOf(kFlag);
  }
  static uint32_t volumeOf(const KvtCombInstrument* spread, int i) {
    return +comb(spread).getCombPositionDetail(i)->combinedVolume;
  }
  KVTPositionInternal& nearLong() const { return *near->longPosition; }

  PositionDay d{kExchangeGfex};
  KVTInstrumentInternal* near = nullptr;
  KVTInstrumentInternal* far = nullptr;
  KVTInstrumentInternal* farther = nullptr;
  MarginRecorder recorder;
};

TEST_F(GfexSpreads, TheStartOfDayPairsEveryCombInstrumentNewestDetailsFirst) {
  ASSERT_NE(dynamic_cast<KvtGfexPositionCombinator*>(d.combinator()), nullptr);
  KvtCombInstrument* calendar = spread(near, kLegBuy, far, kLegSell);
  KvtCombInstrument* oneLeg = d.day.combInstruments.create("SP lc2509&?");
  oneLeg->setLeftInstrument(near);
  oneLeg->leftDirection = kLegBuy;
  oneLeg->initCombPosition(kFlag);
  KVTPositionDetailInternal* older = d.day.holdYesterday(near, kLongSide, 3, 100);
  KVTPositionDetailInternal* newer = d.day.holdYesterday(near, kLongSide, 5, 101);
  d.day.holdYesterday(far, kShortSide, 6, 105);

  LogWatch log;
  EXPECT_EQ(d.combinator()->combinePositions(), 0);
  EXPECT_EQ(log.count("combine positions failed, parameter invalid."), 1u);
  ASSERT_EQ(comb(calendar).getCombPositionDetailCount(), 2);
  EXPECT_EQ(comb(calendar).getCombPositionDetail(0)->leftDetail, newer);
  EXPECT_EQ(volumeOf(calendar, 0), 5u);
  EXPECT_EQ(comb(calendar).getCombPositionDetail(1)->leftDetail, older);
  EXPECT_EQ(volumeOf(calendar, 1), 1u);
  EXPECT_EQ(older->uncombinedVolume, 2u);
  EXPECT_EQ(+comb(calendar).combPosition, 6u);
  EXPECT_EQ(recorder.combined, (std::vector<int32_t>{5, 1}));
  EXPECT_EQ(d.day.account.combPositionCount(), 1);
}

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
  EXPECT_EQ(d.combinator()->uncombinePositions(3, calendar, 1), 0);
  EXPECT_EQ(+comb(calendar).combPosition, 3u);

  LogWatch log;
  EXPECT_EQ(d.combinator()->combinePositions(1, nullptr, 1), -1);
  EXPECT_EQ(d.combinator()->uncombinePositions(1, nullptr, 1), -1);
  KvtCombInstrument* uncreated = d.day.combInstruments.create("SP lc2509&lc2601");
  uncreated->setLeftInstrument(near);
  uncreated->leftDirection = kLegBuy;
  uncreated->setRightInstrument(farther);
  uncreated->rightDirection = kLegSell;
  EXPECT_EQ(d.combinator()->combinePositions(1, uncreated, 1), -2);
  EXPECT_EQ(d.combinator()->uncombinePositions(1, uncreated, 1), -2);
  EXPECT_EQ(log.count("comb-position is not created."), 2u);
  EXPECT_EQ(log.count("uncombine positions failed, parameter invalid."), 1u);
}

TEST_F(GfexSpreads, ASinglePositionCombinesWhereItIsALegOfItsDirectionUntilNothingIsLeft) {
  KVTInstrumentInternal* last = d.day.instrument("lc2603", "lc");
  KvtCombInstrument* first = spread(near, kLegBuy, far, kLegSell);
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
  singles.getRecord(1)->direction = kPreSingleLong;
  EXPECT_EQ(d.combinator()->combinePosition(1, &singles), 0);
  EXPECT_EQ(+comb(first).combPosition, 3u);
  EXPECT_EQ(+comb(otherWay).combPosition, 0u);
  EXPECT_EQ(+comb(second).combPosition, 1u);
  EXPECT_EQ(+comb(notReached).combPosition, 0u);

  KvtPreSinglePositionGroup lonely;
  lonely.setInstrument(d.day.instrument("lc2605", "lc"));
  LogWatch log;
  EXPECT_EQ(d.combinator()->combinePosition(1, &lonely), 0);
  EXPECT_EQ(log.count("no comb-instruments."), 1u);
  EXPECT_EQ(d.combinator()->combinePosition(4, &singles), 0);
}

TEST_F(GfexSpreads, ASplitUnlistsEmptiedCombDetailsThatStayReadable) {
  KvtCombInstrument* calendar = spread(near, kLegBuy, far, kLegSell);
  d.day.holdYesterday(near, kLongSide, 4, 100);
  d.day.holdYesterday(far, kShortSide, 4, 105);
  d.combinator()->combinePositions(1, calendar, 1);
  d.combinator()->combinePositions(1, calendar, 3);
  const KVTCombPositionDetailInternal* small = comb(calendar).getCombPositionDetail(0);
  const KVTCombPositionDetailInternal* large = comb(calendar).getCombPositionDetail(1);

  ASSERT_EQ(d.combinator()->uncombinePositions(1, calendar, 2), 0);
  ASSERT_EQ(comb(calendar).getCombPositionDetailCount(), 1);
  EXPECT_EQ(comb(calendar).getCombPositionDetail(0), large);
  EXPECT_EQ(+small->combinedVolume, 0u);
  EXPECT_EQ(+large->combinedVolume, 2u);
  EXPECT_EQ(+comb(calendar).combPosition, 2u);
  EXPECT_EQ(d.day.account.combPositionCount(), 1);
  EXPECT_EQ(nearLong().combDetailCount(), 1);

  ASSERT_EQ(d.combinator()->uncombinePositions(1, calendar, 0), 0);
  EXPECT_EQ(comb(calendar).getCombPositionDetailCount(), 0);
  EXPECT_EQ(+large->combinedVolume, 0u);
  EXPECT_EQ(+small->leftTradeID, kYesterdayTradeID);
  EXPECT_EQ(+nearLong().combinedVolume, 0u);
  EXPECT_EQ(nearLong().combDetailCount(), 0);
  EXPECT_EQ(d.day.account.combPositionCount(), 0);
  EXPECT_EQ(recorder.uncombined, (std::vector<int32_t>{1, 1, 2}));
}

TEST_F(GfexSpreads, ACloseFreesCombDetailsTheSplitOrderCouldNotPlace) {
  KvtCombInstrument* calendar = spread(near, kLegBuy, far, kLegSell);
  // A leg with trade ID 0 cannot be ordered for splitting on its own position.
  d.day.holdYesterday(near, kLongSide, 3, 100)->tradeID = 0;
  d.day.holdYesterday(far, kShortSide, 3, 105);
  d.combinator()->combinePositions(1, calendar, 0);
  ASSERT_EQ(nearLong().getFirstCombPositionDetail(), nullptr);
  ASSERT_EQ(nearLong().combDetailCount(), 1);

  LogWatch log;
  KVTTradeInternal* sold = d.fill(d.order(near, {kSell, kClose, 2, 103}), 2, 103);
  EXPECT_EQ(log.count("uncombine position error"), 0u);
  EXPECT_EQ(+comb(calendar).combPosition, 1u);
  EXPECT_EQ(+nearLong().combinedVolume, 1u);
  ASSERT_EQ(sold->closedDetails.size(), 1u);
  EXPECT_EQ(sold->closedDetails[0].volume, 2u);
  EXPECT_EQ(+nearLong().position, 1);
  EXPECT_EQ(recorder.uncombined, (std::vector<int32_t>{2}));
}

/// A close that needs combined lots of two spreads: which spread is split first.
struct PriorityCase {
  const char* name;
  int32_t farPriority;
  int32_t fartherPriority;
  std::vector<uint32_t> closedVolumes;  // of the trade's closed details, in walk order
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
    PositionDay day(kExchangeGfex);
    KVTInstrumentInternal* nearMonth = day.day.instrument("lc2509", "lc");
    KVTInstrumentInternal* farMonth = day.day.instrument("lc2511", "lc");
    KVTInstrumentInternal* fartherMonth = day.day.instrument("lc2601", "lc");
    KvtCombInstrument first;
    KvtCombInstrument second;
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
    ASSERT_EQ(day.combinator()->combinePositions(1, &first, 2), 0);
    ASSERT_EQ(day.combinator()->combinePositions(1, &second, 2), 0);
    ASSERT_EQ(nearMonth->longPosition->getUncombinedVolume(), 1);

    KVTTradeInternal* sold = day.fill(day.order(nearMonth, {kSell, kClose, 3, 106}), 3, 106);
    std::vector<uint32_t> closed;
    for (const ClosedDetail& share : sold->closedDetails) closed.push_back(share.volume);
    EXPECT_EQ(closed, c.closedVolumes);
    EXPECT_EQ(+first.combPositionOf(kFlag)->combPosition, c.farCombLeft);
    EXPECT_EQ(+second.combPositionOf(kFlag)->combPosition, c.fartherCombLeft);
    EXPECT_EQ(+nearMonth->longPosition->position, 2);
    EXPECT_EQ(+nearMonth->longPosition->combinedVolume, 2u);
    EXPECT_EQ(+nearMonth->longPosition->todayPosition, c.todayLeft);
    EXPECT_DOUBLE_EQ(day.day.account.closeProfit, c.closeProfit);
    EXPECT_EQ(day.day.account.combPositionCount(), 1);
  }
}

}  // namespace
}  // namespace kvt
