/*
 * Pairs the details of two opposite leg positions into a spread, splits them again, and checks the
 * volumes on details, positions and comb position after each action. The fixture builds the legs
 * and their comb position, then the tests drive pairPositions, splitPositions and
 * freeCombinedVolume on them. A recording money calculator shows which lots reached the margin
 * calls and in what order. The account's count of comb positions shows when the spread is listed
 * and when it is dropped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "calc/common/pairing.h"
#include "calc_fixture.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using calc_test::TradingDay;
using testing_support::LogWatch;

/// Records the volumes of the margin calls a pairing makes.
class MarginRecorder : public KvtMoneyCalculator {
 public:
  // Stores the volume and returns 0 without computing a margin, so a test can compare the exact
  // sequence of calls.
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

/// A spread bought on the left leg and sold on the right: the left long position holds
/// details of 3 and 5 lots (oldest first), the right short position one of 6.
struct Spread : ::testing::Test {
  // The comb position belongs to one hedge flag and is initialized before it is looked up; pairing
  // under a flag without one returns kNoCombPosition. The right leg's 6 lots against the left
  // leg's 3 + 5 make 6 the most that can be paired.
  void SetUp() override {
    left = day.instrument("jm2509", "jm");
    right = day.instrument("jm2601", "jm");
    oldLeft = day.holdYesterday(left, kLongSide, 3, 1200);
    newLeft = day.holdYesterday(left, kLongSide, 5, 1210);
    rightDetail = day.holdYesterday(right, kShortSide, 6, 1250);
    spread.setLeftInstrument(left);
    spread.leftDirection = kLegBuy;
    spread.setRightInstrument(right);
    spread.rightDirection = kLegSell;
    spread.initCombPosition(kPairingCombHedgeFlag);
    comb = spread.combPositionOf(kPairingCombHedgeFlag);
  }

  // A volume of 0 sets no limit. The leg positions are looked up from the spread's leg directions
  // on each call, so a test may change those directions in between.
  PairingResult pair(int32_t volume, PairingOrder order = PairingOrder::kOldestFirst) {
    const LegPositions legs = legPositionsOf(spread);
    return pairPositions(kPairingCombHedgeFlag, &spread, legs.left, legs.right, volume, order,
                         &money);
  }
  uint32_t combVolume(int i) { return +comb->getCombPositionDetail(i)->combinedVolume; }

  TradingDay day;
  KVTInstrumentInternal* left = nullptr;
  KVTInstrumentInternal* right = nullptr;
  KVTPositionDetailInternal* oldLeft = nullptr;
  KVTPositionDetailInternal* newLeft = nullptr;
  KVTPositionDetailInternal* rightDetail = nullptr;
  KvtCombInstrument spread;
  KVTCombPositionInternal* comb = nullptr;
  MarginRecorder money;
};

// The 4 lots take all 3 of the oldest left detail and 1 of the next, both against the one right
// detail, which gives two comb details and two margin calls, 3 then 1.
TEST_F(Spread, AReportedCombinationPairsOldestFirstUpToItsVolume) {
  ASSERT_EQ(pair(4), PairingResult::kDone);
  ASSERT_EQ(comb->getCombPositionDetailCount(), 2);
  EXPECT_EQ(combVolume(0), 3u);
  EXPECT_EQ(combVolume(1), 1u);
  EXPECT_EQ(comb->getCombPositionDetail(0)->leftDetail, oldLeft);
  EXPECT_EQ(+comb->combPosition, 4u);
  EXPECT_EQ(oldLeft->combinedVolume, 3u);
  EXPECT_EQ(newLeft->combinedVolume, 1u);
  EXPECT_EQ(newLeft->uncombinedVolume, 4u);
  EXPECT_EQ(rightDetail->combinedVolume, 4u);
  EXPECT_EQ(+left->longPosition->combinedVolume, 4u);
  EXPECT_EQ(+right->shortPosition->combinedVolume, 4u);
  EXPECT_EQ(money.combined, (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(+comb->getCombPositionDetail(0)->leftTradeID, kYesterdayTradeID);
  EXPECT_EQ(day.account.combPositionCount(), 1);

  // The spread is already listed in the account, so pairing more lots must not count it a second
  // time.
  ASSERT_EQ(pair(1), PairingResult::kDone);
  EXPECT_EQ(day.account.combPositionCount(), 1);
}

// The shorter side sets the end: min(3 + 5, 6) = 6 lots, paired as 3 and 3, which leaves 2 of the
// newer left detail free.
TEST_F(Spread, WithoutALimitEverythingThatMatchesIsPaired) {
  pair(0);
  ASSERT_EQ(comb->getCombPositionDetailCount(), 2);
  EXPECT_EQ(combVolume(0), 3u);
  EXPECT_EQ(combVolume(1), 3u);
  EXPECT_EQ(newLeft->uncombinedVolume, 2u);
  EXPECT_EQ(rightDetail->uncombinedVolume, 0u);
}

// The order only decides which left lots stay free: the newer detail gives its 5 first, the older
// one gives 1 and keeps 2.
TEST_F(Spread, TheStartOfDayPairsNewestFirst) {
  pair(0, PairingOrder::kNewestFirst);
  ASSERT_EQ(comb->getCombPositionDetailCount(), 2);
  EXPECT_EQ(comb->getCombPositionDetail(0)->leftDetail, newLeft);
  EXPECT_EQ(combVolume(0), 5u);
  EXPECT_EQ(combVolume(1), 1u);
  EXPECT_EQ(oldLeft->uncombinedVolume, 2u);
}

TEST_F(Spread, AReportedSplitFreesOldestFirstAndUnlistsEmptiedDetails) {
  pair(1);
  pair(3);  // comb details of 1 (old left) and 2 + 1 (old, then new left)
  ASSERT_EQ(comb->getCombPositionDetailCount(), 3);
  const KVTCombPositionDetailInternal* first = comb->getCombPositionDetail(0);
  // Two lots empty the first comb detail of 1 and take 1 of the second detail's 2, hence the
  // margin calls 1 and 1. What is left is 1 + 1, so the spread stays listed.
  ASSERT_EQ(splitPositions(&spread, 2, &money), PairingResult::kDone);
  EXPECT_EQ(comb->getCombPositionDetailCount(), 2);
  EXPECT_NE(comb->getCombPositionDetail(0), first);
  EXPECT_EQ(+first->combinedVolume, 0u);  // unlisted, still readable
  EXPECT_EQ(+comb->combPosition, 2u);
  EXPECT_EQ(money.uncombined, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(oldLeft->combinedVolume, 1u);
  EXPECT_EQ(day.account.combPositionCount(), 1);

  LogWatch log;
  // Only 2 lots remain, so asking for 5 frees those 2, logs the 3 that could not be freed and
  // still returns kDone.
  ASSERT_EQ(splitPositions(&spread, 5, &money), PairingResult::kDone);
  EXPECT_EQ(log.count("[COMB-DEBUG] uncombine comb-position details occurs error: "
                      "remainingVolume=3, maxVolume=5."),
            1u);
  EXPECT_EQ(comb->getCombPositionDetailCount(), 0);
  EXPECT_EQ(+left->longPosition->combinedVolume, 0u);
  EXPECT_EQ(+right->shortPosition->combinedVolume, 0u);
  EXPECT_EQ(day.account.combPositionCount(), 0);
  EXPECT_EQ(left->longPosition->combDetailCount(), 0);
}

TEST_F(Spread, SplittingAllFreesEveryDetailAndUnlistsTheCombPosition) {
  pair(0);
  // As in pairing, a volume of 0 means all: the 6 combined lots return to their details, which get
  // back 3, 5 and 6 uncombined lots.
  ASSERT_EQ(splitPositions(&spread, 0, &money), PairingResult::kDone);
  EXPECT_EQ(comb->getCombPositionDetailCount(), 0);
  EXPECT_EQ(+comb->combPosition, 0u);
  EXPECT_EQ(oldLeft->uncombinedVolume, 3u);
  EXPECT_EQ(newLeft->uncombinedVolume, 5u);
  EXPECT_EQ(rightDetail->uncombinedVolume, 6u);
  EXPECT_EQ(day.account.combPositionCount(), 0);
}

TEST_F(Spread, ACloseFreesWhatItNeedsAndReportsAShortfall) {
  pair(2);
  pair(2);  // comb details of 2, 1 and 1
  LogWatch log;
  // This works from one leg position and not from the spread. The leg has 4 combined lots, so a
  // request for 5 frees 4 and logs 4/5.
  freeCombinedVolume(*left->longPosition, 5, &money);
  EXPECT_EQ(log.count("[COMB-DEBUG] uncombine position error, comb-position volume not enough, "
                      "volume=4/5."),
            1u);
  EXPECT_EQ(+left->longPosition->combinedVolume, 0u);
  // Emptied comb details stay on their comb position's list until a split or the reset.
  ASSERT_EQ(comb->getCombPositionDetailCount(), 3);
  EXPECT_EQ(combVolume(0) + combVolume(1) + combVolume(2), 0u);
  // The leg's own list of comb details is empty here, although the comb position still lists its
  // three.
  EXPECT_EQ(left->longPosition->getFirstCombPositionDetail(), nullptr);
  EXPECT_EQ(day.account.combPositionCount(), 0);

  pair(1);
  // With a null calculator the volumes are still freed; the call may come from either leg.
  freeCombinedVolume(*right->shortPosition, 1, nullptr);
  EXPECT_EQ(+right->shortPosition->combinedVolume, 0u);
}

TEST_F(Spread, MissingLegsOrCombPositionsAreRefused) {
  LogWatch log;
  EXPECT_EQ(pairPositions(kPairingCombHedgeFlag, &spread, nullptr, right->shortPosition, 1,
                          PairingOrder::kOldestFirst, &money),
            PairingResult::kInvalidArgument);
  EXPECT_EQ(log.count("combine positions failed, parameter invalid."), 1u);
  // The comb position was created for kPairingCombHedgeFlag only, so flag 3 finds none, although
  // both legs are valid.
  EXPECT_EQ(pairPositions(3, &spread, left->longPosition, right->shortPosition, 1,
                          PairingOrder::kOldestFirst, &money),
            PairingResult::kNoCombPosition);
  EXPECT_EQ(log.count("comb-position is not created."), 1u);

  // A leg that is neither bought nor sold names no position side, so the split is refused before
  // it looks at the volume.
  spread.rightDirection = kLegOther;
  EXPECT_EQ(splitPositions(&spread, 1, &money), PairingResult::kInvalidArgument);
  EXPECT_EQ(log.count("uncombine positions failed, parameter invalid."), 1u);
  // A refused pairing must stop before it reaches the money calculator.
  EXPECT_TRUE(money.combined.empty());
}

}  // namespace
}  // namespace kvt
