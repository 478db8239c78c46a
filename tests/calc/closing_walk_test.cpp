/*
 * Checks how walkClosingDetails spreads a closing trade over the details of a position. It hands
 * each detail's share to a callback, lowers the volumes, books the profit and returns the lots it
 * could not place.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "calc/common/closing_walk.h"
#include "calc_fixture.h"

namespace kvt {
namespace {

using calc_test::TradingDay;
using Shares = std::vector<std::pair<const KVTPositionDetailInternal*, uint32_t>>;

/// A long position holding a yesterday detail of 3 and a today detail of 4.
struct LongHolding : ::testing::Test {
  void SetUp() override {
    instrument = day.instrument("lc2509", "lc", KVT_PRODUCT_CLASS_FUTURES, 1);
    // Yesterday's detail is added before today's, which gives the walk its oldest-first order.
    yesterday = day.holdYesterday(instrument, kLongSide, 3, 100);
    opening.tradeID = 11;
    opening.price = 102;
    opening.volume = 4;
    today = instrument->longPosition->addTradePositionDetail(&opening);
    closing.price = 103;
    closing.volume = 5;
  }
  // Records the shares in the order the walk hands them out and returns the unplaced lots, so 0
  // means fully closed.
  uint32_t walk(Shares& shares) {
    return walkClosingDetails(*instrument->longPosition, closing, DetailScope::kAll,
                              [&shares](KVTPositionDetailInternal& detail, uint32_t lots) {
                                shares.emplace_back(&detail, lots);
                              });
  }

  TradingDay day;
  KVTInstrumentInternal* instrument = nullptr;
  KVTTrade opening{};
  KVTTrade closing{};
  KVTPositionDetailInternal* yesterday = nullptr;
  KVTPositionDetailInternal* today = nullptr;
};

TEST_F(LongHolding, OldestDetailsCloseFirst) {
  Shares shares;
  EXPECT_EQ(walk(shares), 0u);
  EXPECT_EQ(shares, (Shares{{yesterday, 3}, {today, 2}}));
  EXPECT_EQ(+instrument->longPosition->todayPosition, 2u);
  EXPECT_EQ(today->uncombinedVolume, 2u);
  EXPECT_EQ(+today->remainingVolume, 2u);
  ASSERT_EQ(today->closeTradeCount(), 1);
  // The detail keeps the address of the closing trade, not a copy, so that trade must stay alive
  // while the link is used.
  EXPECT_EQ(today->closeTrade(0)->trade, &closing);
  EXPECT_EQ(+today->closeTrade(0)->volume, 2u);
  // 3 x (103 - 100) + 2 x (103 - 102).
  EXPECT_DOUBLE_EQ(day.account.closeProfit, 11);
}

TEST_F(LongHolding, CombinedLotsAreNotTaken) {
  yesterday->combineVolume(3);
  Shares shares;
  // With all 3 yesterday lots combined, only today's 4 can serve the close of 5, leaving 5 - 4 =
  // 1.
  EXPECT_EQ(walk(shares), 1u);
  EXPECT_EQ(shares, (Shares{{today, 4}}));
  EXPECT_EQ(+yesterday->remainingVolume, 3u);
  EXPECT_EQ(+instrument->longPosition->todayPosition, 0u);
}

}  // namespace
}  // namespace kvt
