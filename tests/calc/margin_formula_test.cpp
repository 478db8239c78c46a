/*
 * Checks the margin, position profit and premium formulas against sums worked by hand. Most cases
 * pass plain values to free functions; only the revaluation test builds a trading day, because its
 * result also lands in the account. Seller margin amounts are changes to what is already booked,
 * and the price returned with them is the one the next call starts from. Several tests alter one
 * input step by step, so their statements depend on the order they stand in.
 */
#include <gtest/gtest.h>

#include <vector>

#include "calc/common/futures_margin.h"
#include "calc/common/position_value.h"
#include "calc/common/premium_formula.h"
#include "calc/common/seller_margin.h"
#include "calc_fixture.h"

namespace kvt {
namespace {

using calc_test::TradingDay;

// One closed detail and the lots taken from it; the detail may be null.
struct Share {
  const KVTPositionDetail* detail;
  uint32_t volume;
};

// The detail keeps only a pointer to the opening trade, so that trade must outlive it. All other
// fields stay zero.
KVTPositionDetail detailAt(double openPrice, const KVTTrade* opening = nullptr) {
  KVTPositionDetail detail{};
  detail.openPrice = openPrice;
  detail.trade = opening;
  return detail;
}

TEST(SellerMargin, RepricingMovesHeldLotsAndBooksNewOnesAtTheOldPrice) {
  // 3 short lots valued at 100; a sell-open trade of 2 more; last 110, pre-settlement 105,
  // multiple 10, 500 per lot.
  SellerMarginInput in{kMaxOfLastAndPreSettlement, 110, 105, 5, 100, 10, 500, {}};
  // The 5 held lots already include the 2 just traded. Moving all 5 from 100 to 110 gives 500, so
  // the new lots must enter at 100, for 3000; entering at 110 would count their rise twice.
  const SellerMargin opened = sellerMarginOf(in, 2);
  EXPECT_DOUBLE_EQ(opened.amount, 3500);  // 5 x 10 x 10 + (100 x 10 + 500) x 2
  EXPECT_DOUBLE_EQ(opened.price, 110);
  // The rule behind the split: the 4500 booked before plus the change of 3500 equals all 5 lots at
  // the new price, 8000.
  EXPECT_DOUBLE_EQ(3 * (100 * 10 + 500) + opened.amount, 5 * (110 * 10 + 500));

  // A market price of 104 under a pre-settlement of 105 re-prices at 105.
  const SellerMargin repriced =
      repricedSellerMargin(5, opened.price, repricingPriceOf(104, 105), 10, 500, 0);
  // Only the price part moves, 5 x (105 - 110) x 10; the 500 per lot does not depend on the price.
  EXPECT_DOUBLE_EQ(repriced.amount, -250);

  // Closing 2 of the 5 at the same market: the held 3 stay at 110, the 2 go at 110.
  in.heldLots = 3;
  // With the remembered price equal to the last price, nothing is left to revalue, and only the
  // 3200 of the closed lots is released.
  in.rememberedPrice = 110;
  EXPECT_DOUBLE_EQ(sellerMarginOf(in, -2).amount, -2 * (110 * 10 + 500));
}

TEST(SellerMargin, FixedPriceTypes) {
  // With a fixed price the held lots are not revalued: the remembered 100 and the last price 110
  // leave no trace in the result of 3100.
  SellerMarginInput in{kPreSettlementPrice, 110, 105, 5, 100, 10, 500, 120.0};
  EXPECT_DOUBLE_EQ(sellerMarginOf(in, 2).amount, (10 * 105 + 500) * 2);
  EXPECT_DOUBLE_EQ(sellerMarginOf(in, -2).amount, -(10 * 105 + 500) * 2);
  in.priceType = kOrderPrice;
  EXPECT_DOUBLE_EQ(sellerMarginOf(in, 2).amount, (10 * 120 + 500) * 2);
  EXPECT_DOUBLE_EQ(sellerMarginOf(in, 2).price, 120);
  // Without an order price the pre-settlement price steps in, not the last price of 110.
  in.ownPrice.reset();
  EXPECT_DOUBLE_EQ(sellerMarginOf(in, 2).price, 105);
}

TEST(SellerMargin, OrderPriceOfAClosePerClosedShare) {
  KVTOrder openingOrder{};
  openingOrder.price = 12;
  KVTTrade opening{};
  opening.order = &openingOrder;
  KVTTrade orphanTrade{};
  const KVTPositionDetail today = detailAt(11.5, &opening);
  const KVTPositionDetail yesterday = detailAt(9);
  const KVTPositionDetail noOrder = detailAt(10, &orphanTrade);
  // The null share adds nothing, and the divisor is the 4 passed in, not the sum of the share
  // volumes. The open prices 11.5, 9 and 10 are not used.
  const std::vector<Share> shares{{&today, 2}, {&yesterday, 1}, {&noOrder, 1}, {nullptr, 7}};
  // (2 x 12 + 1 x 8 + 1 x 8) / 4: yesterday's and orderless details at the pre-settlement 8.
  EXPECT_DOUBLE_EQ(*closedOrderPriceOf(shares, 4, 8), 10);
  // No lots traded: no price, and no 0/0.
  EXPECT_FALSE(closedOrderPriceOf(std::vector<Share>{}, 0, 8).has_value());
}

TEST(FuturesMargin, ClosesReleaseAtTheOpenPricesOfTheirDetails) {
  // 2 lots opened at 3,500 and 1 at 3,520, ratio 0.1, multiple 10.
  const KVTPositionDetail first = detailAt(3500);
  const KVTPositionDetail second = detailAt(3520);
  // Ratio times multiple is 1 here, so the result is simply 2 x 3500 + 3520.
  EXPECT_DOUBLE_EQ(closedFuturesMarginOf(std::vector<Share>{{&first, 2}, {&second, 1}}, 0.1, 10),
                   10520);
  EXPECT_DOUBLE_EQ(closedFuturesMarginOf(std::vector<Share>{}, 0.1, 10), 0);

  KVTMarginRatio ratio{};
  ratio.longMarginRatioByMoney = 0.1;
  ratio.shortMarginRatioByMoney = 0.12;
  // A sell that closes reduces a long position and so takes the long ratio; a buy that closes
  // takes the short one.
  EXPECT_DOUBLE_EQ(marginRatioOf(ratio, sideOf(KVT_DIRECTION_SELL, KVT_OFFSET_FLAG_CLOSE)), 0.1);
  EXPECT_DOUBLE_EQ(marginRatioOf(ratio, sideOf(KVT_DIRECTION_BUY, KVT_OFFSET_FLAG_CLOSE)), 0.12);
  // A direction that is neither buy nor sell gets a ratio of zero.
  EXPECT_DOUBLE_EQ(marginRatioOf(ratio, sideOf(0, KVT_OFFSET_FLAG_OPEN)), 0);
  // 2 buy-open lots at 100.0, multiple 10, ratio 0.1.
  EXPECT_DOUBLE_EQ(futuresMarginOf(2, 0.1, 100, 10), 200);
}

TEST(PositionValue, FuturesPositionsAreRevaluedAndTheAccountGetsTheChange) {
  TradingDay day;
  KVTInstrumentInternal* cu = day.instrument("cu2506", "cu", KVT_PRODUCT_CLASS_FUTURES, 10);
  cu->addPositionVolume(kLongSide, 2);
  cu->longPosition->positionCost = openingCostOf(2, 100);
  cu->addPositionVolume(kShortSide, 1);
  cu->shortPosition->positionCost = openingCostOf(1, 104);

  revaluePositionProfit(*cu, 103);
  EXPECT_DOUBLE_EQ(+cu->longPosition->positionProfit, 60);   // (103 - 100) x 2 x 10
  EXPECT_DOUBLE_EQ(+cu->shortPosition->positionProfit, 10);  // (104 - 103) x 1 x 10
  EXPECT_DOUBLE_EQ(day.account.positionProfit, 70);
  revaluePositionProfit(*cu, 101);
  // The account goes from 70 to 50, not to 120: each revaluation replaces the instrument's earlier
  // profit.
  EXPECT_DOUBLE_EQ(day.account.positionProfit, 20 + 30);

  KVTInstrumentInternal* option = day.instrument("cu2506C1", "cu_o", KVT_PRODUCT_CLASS_OPTIONS);
  option->addPositionVolume(kLongSide, 1);
  option->longPosition->positionCost = 5;
  revaluePositionProfit(*option, 9);
  // Options get no position profit even when the price has left the cost, so the account stays at
  // 50.
  EXPECT_DOUBLE_EQ(+option->longPosition->positionProfit, 0);
  EXPECT_DOUBLE_EQ(day.account.positionProfit, 50);
}

TEST(Premium, BuyersPaySellersReceive) {
  // 4 lots at 12.5, multiple 10; 3 of them trade at 12.0; a sale of 2 at 8.0.
  EXPECT_DOUBLE_EQ(frozenPremiumOf(4, 12.5, 10), 500);
  // A negative volume releases, at the frozen price of 12.5 rather than the traded 12, which
  // leaves 125 frozen for the fourth lot.
  EXPECT_DOUBLE_EQ(frozenPremiumOf(-3, 12.5, 10), -375);
  EXPECT_DOUBLE_EQ(tradePremiumOf(KVT_DIRECTION_BUY, 3, 12, 10), -360);
  EXPECT_DOUBLE_EQ(tradePremiumOf(KVT_DIRECTION_SELL, 2, 8, 10), 160);
}

}  // namespace
}  // namespace kvt
