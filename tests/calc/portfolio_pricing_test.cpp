#include "calc/shfe/portfolio_pricing.h"

#include <gtest/gtest.h>

#include "model/position.h"
#include "model/position_detail.h"

namespace kvt {
namespace {

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;
constexpr uint8_t kClose = KVT_OFFSET_FLAG_CLOSE;
constexpr uint8_t kExchangeTerms = 3;
constexpr uint8_t kInvestorTerms = 4;

/// An order of speculation.
struct Order {
  Order(uint8_t direction, uint8_t offset, uint32_t volume, double price) {
    record.direction = direction;
    record.offsetFlag = offset;
    record.volume = volume;
    record.price = price;
    record.hedgeFlag = 1;
  }
  KVTOrderInternal record;
};

/// Futures of multiple 10 at pre-settlement 4,050: exchange ratio 0.08, investor ratio 0.1.
struct FuturesPricing : ::testing::Test {
  void SetUp() override {
    rb.volumeMultiple = 10;
    rb.marketData.preSettlementPrice = 4050;
    KVTMarginRatioInternal& ratios = rb.marginRatios[1];
    ratios.exchangeLongMarginRatio = ratios.exchangeShortMarginRatio = 0.08;
    ratios.longMarginRatioByMoney = ratios.shortMarginRatioByMoney = 0.1;
  }
  KVTInstrumentInternal rb;
};

TEST_F(FuturesPricing, OrdersAreValuedByTheirTermsAndRiskedAtPreSettlement) {
  struct Case {
    uint8_t direction, offset, type;
    double price, margin, risk;
  };
  const Case cases[] = {
      // 2 x 0.08 x max(4,000, 4,050) x 10, and its risk at 4,050 whatever the price.
      {kBuy, kOpen, kExchangeTerms, 4000, 6480, 6480},
      {kBuy, kOpen, kExchangeTerms, 3000, 6480, 6480},
      {kBuy, kOpen, kExchangeTerms, 4100, 6560, 6480},
      // The investor's 0.1 at the order price: 2 x 0.1 x 4,000 x 10.
      {kBuy, kOpen, kInvestorTerms, 4000, 8000, 8100},
      // A close freezes nothing but risks the side it closes.
      {kSell, kClose, kExchangeTerms, 4000, 0, 6480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    const Order made(c.direction, c.offset, 2, c.price);
    const KVTOrderInternal& order = made.record;
    EXPECT_DOUBLE_EQ(futuresOrderMarginOf(rb, order, 2, c.type), c.margin);
    EXPECT_DOUBLE_EQ(futuresOrderRiskOf(rb, order, 2, c.type), c.risk);
    EXPECT_DOUBLE_EQ(futuresOrderMarginOf(rb, order, -2, c.type), -c.margin);  // the release
  }
}

TEST_F(FuturesPricing, ACloseValuesItsDetailsAtNoLessThanPreSettlement) {
  rb.marketData.preSettlementPrice = 4000;
  KVTPositionDetailInternal early;
  early.openPrice = 3900;
  KVTPositionDetailInternal late;
  late.openPrice = 4100;
  KVTTradeInternal trade;
  trade.direction = kSell;
  trade.offsetFlag = kClose;
  trade.hedgeFlag = 1;
  trade.volume = 3;
  trade.closedDetails = {{&early, 2}, {&late, 1}};
  // 0.08 x 10 x (2 x 4,000 + 4,100); the investor's 0.1 x 10 x (2 x 3,900 + 4,100).
  EXPECT_DOUBLE_EQ(futuresTradeMarginOf(rb, trade, false, kExchangeTerms), 9680);
  EXPECT_DOUBLE_EQ(futuresTradeMarginOf(rb, trade, false, kInvestorTerms), 11900);
  EXPECT_DOUBLE_EQ(futuresTradeRiskOf(rb, trade, kExchangeTerms), 3 * 0.08 * 4000 * 10);
}

TEST(OptionsPricing, ABuyerRisksNoMoreThanItsPremium) {
  // Multiple 10, capped value 150, risk rate 0.5.
  KVTInstrumentInternal call;
  call.volumeMultiple = 10;
  call.optionsType = KVT_OPTIONS_TYPE_CALL;
  call.optionsMargin.shortMarginCapped2[1] = 150;
  call.optionsMargin.shortMarginFixed2[1] = 400;
  call.combMarginParams[1].parameters[0] = 0.5;
  // 3 x 0.5 x min(200, 150), then 3 x 0.5 x 120 at a price of 12.
  EXPECT_DOUBLE_EQ(optionsOrderRiskOf(call, Order(kBuy, kOpen, 3, 20).record, 3, kExchangeTerms),
                   225);
  EXPECT_DOUBLE_EQ(optionsOrderRiskOf(call, Order(kBuy, kOpen, 3, 12).record, 3, kExchangeTerms),
                   180);
  // A seller risks its per-lot margin.
  EXPECT_DOUBLE_EQ(optionsOrderRiskOf(call, Order(kSell, kOpen, 3, 12).record, 3, kExchangeTerms),
                   600);

  // A bought lot holds no seller margin but risks the capped value.
  KVTPositionInternal shorts;
  call.shortPosition = &shorts;
  KVTTradeInternal trade;
  trade.direction = kBuy;
  trade.offsetFlag = kOpen;
  trade.hedgeFlag = 1;
  trade.volume = 2;
  EXPECT_DOUBLE_EQ(optionsTradeMarginOf(call, trade, true, kExchangeTerms), 0);
  EXPECT_DOUBLE_EQ(optionsTradeRiskOf(call, trade, kExchangeTerms), 150);
}

}  // namespace
}  // namespace kvt
