/*
 * Checks that volumes stay in step between a position, its details and the comb details that pair
 * a long with a short one. Details are created through their position, and combining or freezing
 * volume on them shows in the position's totals; a comb detail carries a freeze over to the
 * opposite leg. Later tests cover the list of closing trades, whose entries must not move, and the
 * clearing of containers. Records may be reused after a clear, so pointers taken before it must be
 * fetched again.
 */
#include <gtest/gtest.h>

#include "model_fixture.h"

namespace kvt {
namespace {

using model_test::Mirror;

TEST(Positions, VolumesViewsAndYesterdayHoldings) {
  KVTPositionInternal position;
  position.position = 10;
  // More combined than held, 12 of 10, has to read as 0 uncombined; a plain unsigned difference
  // would wrap to a huge volume.
  position.combinedVolume = 12;  // transient
  EXPECT_EQ(position.getUncombinedVolume(), 0);
  EXPECT_FALSE(position.hasUncombinedVolume());
  position.combinedVolume = 4;
  EXPECT_EQ(position.getUncombinedVolume(), 6);

  KVTTrade trade{};
  trade.tradeID = 77;
  trade.price = 3500;
  trade.volume = 2;
  position.addHistoryPositionDetail(5, 3400)->remainingVolume = 3;
  position.addTradePositionDetail(&trade);
  position.addHistoryPositionDetail(4, 3300);
  const KVTPosition* pub = position.publicPart();
  // Only the history details ahead of the first trade detail count, by their remaining volume: 3
  // here, without the 4 added after the trade. With a trade in front the result is 0, as shown
  // below.
  EXPECT_EQ(pub->getYesterdayPosition(), 3);
  EXPECT_EQ(+position.todayPosition, 2u);
  EXPECT_EQ(position.getTodayUncombinedVolume(), 2u);
  // This figure goes by the details' full volumes, 5 + 4 = 9, and also takes in the history detail
  // that follows the trade.
  EXPECT_EQ(position.getYesterdayUncombinedVolume(), 9u);
  ASSERT_EQ(pub->getPositionDetailCount(), 3);
  EXPECT_EQ(+pub->getPositionDetail(1)->tradeID, 77);
  // A history detail has no trade behind it and shows -1 as its trade ID.
  EXPECT_EQ(+pub->getPositionDetail(0)->tradeID, -1);
  EXPECT_EQ(pub->getPositionDetail(3), nullptr);

  KVTPositionInternal todayFirst;
  todayFirst.addTradePositionDetail(&trade);
  todayFirst.addHistoryPositionDetail(5, 1);
  EXPECT_EQ(todayFirst.publicPart()->getYesterdayPosition(), 0);
}

// The open price is cost divided by position, 700 / 2 = 350, and 0 when the position is zero or
// negative. The available volume is not held at zero: 2 held less 3 frozen gives -1.
TEST(Positions, OpenPriceAndAvailableVolume) {
  KVTPositionInternal position;
  position.positionCost = 700;
  EXPECT_DOUBLE_EQ(position.publicPart()->getOpenPrice(), 0.0);
  position.position = -1;
  EXPECT_DOUBLE_EQ(position.publicPart()->getOpenPrice(), 0.0);
  position.position = 2;
  position.frozenCloseVolume = 3;
  EXPECT_DOUBLE_EQ(position.publicPart()->getOpenPrice(), 350);
  EXPECT_EQ(position.publicPart()->getAvailablePosition(), -1);
}

/// Two comb details of combined volume 2 pairing a long and a short position.
struct CombinedPair : ::testing::Test {
  void SetUp() override {
    for (int i = 0; i < 2; ++i) {
      KVTPositionDetailInternal* left = longSide.addHistoryPositionDetail(2, 1);
      KVTPositionDetailInternal* right = shortSide.addHistoryPositionDetail(2, 1);
      combs[i].leftDetail = left;
      combs[i].rightDetail = right;
      combs[i].combinedVolume = 2;
      // Combining on a detail also raises its position's total, so after both rounds each side has
      // 4 combined.
      left->combineVolume(2);
      right->combineVolume(2);
      left->addCombPositionDetail(&combs[i]);
      right->addCombPositionDetail(&combs[i]);
    }
    longSide.resetUncombinedFrozenVolume();
    shortSide.resetUncombinedFrozenVolume();
  }
  // Declared ahead of the two positions because they are given its address: members are built in
  // this order and destroyed in reverse, so the context outlives both.
  model_test::TestContext context;
  KVTPositionInternal longSide{&context};
  KVTPositionInternal shortSide{&context};
  KVTCombPositionDetailInternal combs[2];
};

TEST_F(CombinedPair, AShortfallReservesTheFrontDetailsOnBothLegs) {
  EXPECT_EQ(+longSide.combinedVolume, 4u);
  EXPECT_EQ(longSide.getFirstCombPositionDetail(), &combs[0]);
  // The front comb detail is filled first: of 3, it takes its full 2 and the next takes 1. Both
  // legs share the comb details, so the short side shows 3 as well.
  longSide.addUncombinedFrozenVolume(3);
  EXPECT_EQ(+combs[0].uncombinedFrozenVolume, 2u);
  EXPECT_EQ(+combs[1].uncombinedFrozenVolume, 1u);
  EXPECT_EQ(+longSide.uncombinedFrozenVolume, 3u);
  EXPECT_EQ(+shortSide.uncombinedFrozenVolume, 3u);
  // More than all details can take: what fits is frozen, then it stops.
  longSide.addUncombinedFrozenVolume(5);
  EXPECT_EQ(+combs[1].uncombinedFrozenVolume, 2u);
  EXPECT_EQ(+longSide.uncombinedFrozenVolume, 4u);
  longSide.resetUncombinedFrozenVolume();
  EXPECT_EQ(+longSide.uncombinedFrozenVolume, 0u);
  EXPECT_EQ(+combs[0].uncombinedFrozenVolume, 0u);
}

TEST_F(CombinedPair, DetailsListTheirCombDetailsUntilRemoved) {
  const KVTPositionDetail* detail = longSide.publicPart()->getPositionDetail(0);
  EXPECT_EQ(detail->getCombPositionDetailCount(), 1);
  EXPECT_EQ(detail->getCombPositionDetail(0), combs[0].publicPart());
  EXPECT_EQ(detail->getCombinedVolume(), 2u);
  // Removing the link and giving back the volume are two separate steps. The first changes the
  // detail's list and the position's first comb detail, the second lowers the combined total from
  // 4 to 2.
  combs[0].leftDetail->removeCombPositionDetail(&combs[0]);
  combs[0].leftDetail->uncombineVolume(2);
  EXPECT_EQ(detail->getCombPositionDetailCount(), 0);
  EXPECT_EQ(detail->getCombPositionDetail(0), nullptr);
  EXPECT_EQ(longSide.getFirstCombPositionDetail(), &combs[1]);
  EXPECT_EQ(+longSide.combinedVolume, 2u);
  EXPECT_GT(combs[1].serial, combs[0].serial);

  KVTTrade closing{};
  combs[0].leftDetail->addCloseTrade(&closing, 1);
  ASSERT_EQ(detail->getCloseTradeCount(), 1);
  EXPECT_EQ(+detail->getCloseTradeDetail(0)->trade, &closing);
  EXPECT_EQ(detail->getCloseTradeDetail(1), nullptr);
}

// Entries are handed out by address, so the list has to grow without moving them. The first two
// addresses are taken early and compared again after 40 trades.
TEST(Positions, ADetailListsItsClosingTradesInOrderAndTheirEntriesStayPut) {
  KVTPositionDetailInternal detail;
  EXPECT_EQ(detail.closeTradeCount(), 0);
  EXPECT_EQ(detail.closeTrade(0), nullptr);
  constexpr int kClosings = 40;
  KVTTrade closings[kClosings]{};
  detail.addCloseTrade(&closings[0], 1);
  const KVTCloseTradeDetail* first = detail.closeTrade(0);
  detail.addCloseTrade(&closings[1], 2);
  const KVTCloseTradeDetail* second = detail.closeTrade(1);
  for (int i = 2; i < kClosings; ++i) detail.addCloseTrade(&closings[i], i + 1);
  ASSERT_EQ(detail.closeTradeCount(), kClosings);
  // A reader may hold an entry while later trades are listed.
  EXPECT_EQ(detail.closeTrade(0), first);
  EXPECT_EQ(detail.closeTrade(1), second);
  for (int i = 0; i < kClosings; ++i) {
    EXPECT_EQ(+detail.closeTrade(i)->trade, &closings[i]);
    EXPECT_EQ(+detail.closeTrade(i)->volume, static_cast<uint32_t>(i + 1));
  }
  EXPECT_EQ(detail.closeTrade(kClosings), nullptr);
  EXPECT_EQ(detail.closeTrade(-1), nullptr);
}

TEST(Positions, DetailsOfAClearedContainerComeBackFreshAndOutlastTheirFirstChunk) {
  KvtPositionContainer positions;
  KVTTrade trades[3]{};
  KVTTrade closing{};
  KVTPositionInternal* position = positions.create("cu2506", kLongSide);
  KVTPositionDetailInternal* used = position->addTradePositionDetail(&trades[0]);
  for (int i = 0; i < 3; ++i) used->addCloseTrade(&closing, 1);  // the later ones on the heap
  KVTCombPositionDetailInternal comb;
  // The link is left in place on purpose: clearing the container has to drop it, or a reused
  // detail would still list a comb detail from the day before.
  used->addCombPositionDetail(&comb);
  positions.clear();

  // The next day's first detail may be the same record: it keeps nothing of the old one.
  position = positions.create("cu2506", kLongSide);
  trades[1].tradeID = 8;
  trades[1].volume = 2;
  const KVTPositionDetail* detail = position->addTradePositionDetail(&trades[1])->publicPart();
  EXPECT_EQ(detail->getCloseTradeCount(), 0);
  EXPECT_EQ(detail->getCombPositionDetailCount(), 0);
  EXPECT_EQ(+detail->tradeID, 8);
  EXPECT_EQ(detail->getCombinedVolume(), 0u);

  // Past the first chunk every detail is a record of its own.
  constexpr int kMore = static_cast<int>(KVTPositionInternal::kDetailsPerChunk) + 10;
  for (int i = 0; i < kMore; ++i) position->addHistoryPositionDetail(i + 1, 1)->combineVolume(1);
  ASSERT_EQ(position->detailCount(), kMore + 1);
  for (int i = 0; i < kMore; ++i) {
    ASSERT_EQ(+position->detail(i + 1)->volume, static_cast<uint32_t>(i + 1));
    ASSERT_EQ(+position->detail(i + 1)->combinedVolume, 1u);
  }
  EXPECT_EQ(+position->combinedVolume, static_cast<uint32_t>(kMore));
}

TEST(Positions, AResetEmptiesEveryContainerAndKeepsNoStaleLink) {
  Mirror mirror;
  KVTExchangeInternal* exchange = mirror.login({kExchangeShfe});
  KVTInstrumentInternal* instrument = mirror.instrument("cu2506", exchange);
  // Adding volume gives the instrument its long position, which is then listed in the account too.
  // The reset therefore has links to drop in several places.
  instrument->addPositionVolume(kLongSide, 1);
  mirror.account.addPosition(instrument->longPosition);
  mirror.reset();
  EXPECT_TRUE(mirror.instruments.isEmpty());
  EXPECT_TRUE(mirror.positions.isEmpty());
  EXPECT_TRUE(mirror.products.isEmpty());
  EXPECT_TRUE(mirror.exchanges.isEmpty());
  EXPECT_EQ(mirror.account.getPositionCount(), 0);
  EXPECT_EQ(mirror.instruments.find("cu2506"), nullptr);
  // The next day is built afresh on the same containers.
  exchange = mirror.login({kExchangeShfe});
  EXPECT_NE(mirror.instrument("cu2506", exchange), nullptr);
}

}  // namespace
}  // namespace kvt
