#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calc/cffex/cffex_mssm_margin_calculator.h"
#include "calc/cffex/cffex_mssm_premium_calculator.h"
#include "calc/cffex/cffex_position_calculator.h"
#include "calc/cffex/cffex_position_combinator.h"
#include "cffex_day.h"
#include "every_ordering.h"
#include "model/position.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using calc_test::CffexDay;
using calc_test::OrderTerms;
using testing_support::LogWatch;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;
constexpr double kCent = 1e-6;

/// The account's money, as a row to compare.
struct Funds {
  double margin, frozenMargin, commission, frozenCommission, premium, closeProfit, positionProfit;
};

void expectFunds(const KVTAccount& account, const Funds& want) {
  EXPECT_NEAR(account.margin, want.margin, kCent);
  EXPECT_NEAR(account.frozenMargin, want.frozenMargin, kCent);
  EXPECT_NEAR(account.commission, want.commission, kCent);
  EXPECT_NEAR(account.frozenCommission, want.frozenCommission, kCent);
  EXPECT_NEAR(account.premium, want.premium, kCent);
  EXPECT_NEAR(account.closeProfit, want.closeProfit, kCent);
  EXPECT_NEAR(account.positionProfit, want.positionProfit, kCent);
}

// A day of IF and IO under the single-side model, every figure worked out by hand from the
// rates of the day (see cffex_day.h).
TEST(CffexTradingDay, FuturesAndOptionsBookedAfterEveryEvent) {
  CffexDay d;
  ASSERT_NE(d.money(), nullptr);
  const KVTAccount& funds = d.funds();

  // Buy open 2 IF at 4,000: 2 x 0.10 x 4,000 x 300 frozen on the long side only; commission
  // frozen at the close rates, 2 x 0.0002 x 4,000 x 300 + 2 x 2.
  KvtOrderHandle* a = d.order(d.IF, {kBuy, kOpen, 2, 4000});
  d.report(a);
  d.report(a);
  expectFunds(funds, {0, 240000, 0, 484, 0, 0, 0});

  // 1 lot at 3,990: its frozen share goes, margin 0.10 x 3,990 x 300, commission at the open
  // rates 0.0001 x 3,990 x 300 + 1.
  d.fill(a, 1, 3990);
  expectFunds(funds, {119700, 120000, 120.7, 242, 0, 0, 0});

  // Sell open 1 IF at 4,010 freezes 0.12 x 4,010 x 300 = 144,360 short, but the group's
  // larger side stays the long one: max(144,360, 119,700 + 120,000) - 119,700.
  KvtOrderHandle* b = d.order(d.IF, {kSell, kOpen, 1, 4010});
  d.report(b);
  expectFunds(funds, {119700, 120000, 120.7, 484.6, 0, 0, 0});

  // The cancel of A's last lot: now the short orders decide, 144,360 - 119,700. Repeated, it
  // changes nothing.
  d.cancel(a);
  expectFunds(funds, {119700, 24660, 120.7, 242.6, 0, 0, 0});
  d.cancel(a);
  expectFunds(funds, {119700, 24660, 120.7, 242.6, 0, 0, 0});
  EXPECT_EQ(+d.IF->longPosition->frozenOpenVolume, 0u);

  // Sell open 2 IO calls at 60: (100 x 50 + 5,000) x 2 = 20,000 on both sides of the group
  // (options are outside the rule): max(144,360 + 20,000, 119,700 + 20,000) - 119,700.
  KvtOrderHandle* c = d.order(d.IO, {kSell, kOpen, 2, 60});
  d.report(c);
  expectFunds(funds, {119700, 44660, 120.7, 254.6, 0, 0, 0});
  EXPECT_EQ(d.family.shortCallFrozenOpen, 2);

  // C trades whole at 60: the seller margin is charged at once, the premium 2 x 60 x 100 is
  // received, commission 2 x 5.
  d.fill(c, 2, 60);
  expectFunds(funds, {139700, 24660, 130.7, 242.6, 12000, 0, 0});
  EXPECT_EQ(d.family.shortCallFrozenOpen, 0);
  EXPECT_EQ(d.family.shortCallPosition, 2);
  EXPECT_DOUBLE_EQ(+d.IO->shortPosition->margin, 20000);
  EXPECT_DOUBLE_EQ(+d.IO->shortPosition->positionCost, 120);

  // B trades at 4,020: short margin 0.12 x 4,020 x 300 = 144,720 makes the short side the
  // larger (164,720 against 139,700), and the IF short position carries the charge.
  d.fill(b, 1, 4020);
  expectFunds(funds, {164720, 0, 252.3, 0, 12000, 0, 9000});
  EXPECT_DOUBLE_EQ(+d.IF->shortPosition->chargedMargin, 144720);
  EXPECT_DOUBLE_EQ(+d.IF->longPosition->chargedMargin, 0);
  EXPECT_DOUBLE_EQ(d.IF->product->group->totals.chargedMargin, 164720);

  // Sell close today 1 IF at 4,030: it closes the lot opened at 3,990 for a profit of
  // 40 x 300, pays close-today rates (0.0003 x 4,030 x 300 + 3) and releases 119,700 from the
  // smaller side, which changes no charge.
  KvtOrderHandle* closing = d.order(d.IF, {kSell, KVT_OFFSET_FLAG_CLOSE_TODAY, 1, 4030});
  d.report(closing);
  expectFunds(funds, {164720, 0, 252.3, 243.8, 12000, 0, 9000});
  KVTTradeInternal* closed = d.fill(closing, 1, 4030);
  expectFunds(funds, {164720, 0, 618, 0, 12000, 12000, -3000});
  EXPECT_DOUBLE_EQ(+closed->margin, -119700);
  EXPECT_EQ(d.IF->longPosition->openedVolume, 0);
  EXPECT_EQ(+d.IF->longPosition->todayPosition, 0u);
  EXPECT_DOUBLE_EQ(+d.IF->longPosition->positionCost, 0);

  // A market price of 70 re-prices nothing at the pre-settlement price type; once the
  // exchange says "max-pre-settlement-or-last-price", 2 x 100 x (70 - 50) more.
  d.money()->updatePositionProfit(d.IO, 70);
  d.money()->updateOptionsMargin(d.IO, 70);
  expectFunds(funds, {164720, 0, 618, 0, 12000, 12000, -3000});
  d.money()->setOptionsPositionMarginPriceType(kMaxOfLastAndPreSettlement);
  d.money()->updateOptionsMargin(d.IO, 70);
  expectFunds(funds, {168720, 0, 618, 0, 12000, 12000, -3000});
  EXPECT_DOUBLE_EQ(+d.IO->shortPosition->margin, 24000);
  EXPECT_DOUBLE_EQ(d.IF->product->group->totals.chargedMargin, 164720);

  EXPECT_NEAR(funds.balance, 12000 - 3000 + 12000 - 618, kCent);
  EXPECT_NEAR(funds.available, funds.balance - 168720, kCent);
}

/// One order of 3 lots that trades 1 before it is canceled.
struct OrderCase {
  const char* name;
  bool options;
  uint8_t direction;
  double price;
  double tradePrice;
  Funds after;  // once everything has arrived
};

TEST(CffexTradingDay, EveryOrderingOfReportTradeAndCancelEndsAlike) {
  const OrderCase cases[] = {
      // Margin 0.10 x 4,000 x 300; commission 0.0001 x 4,000 x 300 + 1.
      {"futures buy", false, kBuy, 4010, 4000, {120000, 0, 121, 0, 0, 0, 0}},
      // Seller margin 100 x 50 + 5,000; commission 5; premium received 60 x 100.
      {"options sell", true, kSell, 61, 60, {10000, 0, 5, 0, 6000, 0, 0}},
      // Long options: no margin, premium paid.
      {"options buy", true, kBuy, 61, 60, {0, 0, 5, 0, -6000, 0, 0}},
  };
  for (const OrderCase& c : cases) {
    for (const std::string& ordering : calc_test::kTradeAnywhere) {
      SCOPED_TRACE(std::string(c.name) + " " + ordering);
      CffexDay d;
      KVTInstrumentInternal* instrument = c.options ? d.IO : d.IF;
      KvtOrderHandle* order = d.order(instrument, {c.direction, kOpen, 3, c.price});
      KVTTradeInternal* trade = d.day.trade(order, 1, c.tradePrice);
      calc_test::playWithParkedTrade(
          ordering, [&] { d.report(order); }, [&] { d.cancel(order); }, [&] { d.trade(trade); });
      expectFunds(d.funds(), c.after);
      EXPECT_NEAR(d.funds().frozenPremium, 0, kCent);
      const KVTPositionInternal* held =
          c.direction == kBuy ? instrument->longPosition : instrument->shortPosition;
      EXPECT_EQ(+held->position, 1);
      EXPECT_EQ(+held->frozenOpenVolume, 0u);
      EXPECT_NEAR(held->frozenMargin, 0, kCent);
      EXPECT_EQ(d.family.shortCallFrozenOpen, 0);
      EXPECT_EQ(d.day.exchange->totals.frozenOpen, 0u);
    }
  }
}

TEST(CffexMoneyCalculator, ALoginGivesCffexItsOwnCalculators) {
  CffexDay d;
  KVTExchangeInternal& exchange = *d.day.exchange;
  EXPECT_NE(dynamic_cast<KvtCffexPositionCalculator*>(exchange.positionCalculator()), nullptr);
  EXPECT_NE(d.money(), nullptr);
  EXPECT_NE(dynamic_cast<KvtCffexPositionCombinator*>(exchange.positionCombinator()), nullptr);
  EXPECT_EQ(exchange.positionCombinator()->getMoneyCalculator(), d.money());
}

TEST(CffexMoneyCalculator, TheLoginsCombinationMarginTypeChoosesTheModel) {
  struct Case {
    uint8_t enabled, type;
    bool rcams;
  };
  const Case cases[] = {{0, 0, false}, {1, 1, false}, {1, 2, true},
                        {1, 3, false}, {1, 4, false}, {0, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    CffexDay d;
    d.day.systemInfo.combMarginEnabled = c.enabled;
    d.day.systemInfo.combMarginType = c.type;
    LogWatch log;
    d.relogin();
    KvtCffexMoneyCalculator* money = d.money();
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->marginFront().rcamsEnabled(), c.rcams);
    EXPECT_EQ(money->premiumFront().rcamsEnabled(), c.rcams);
    EXPECT_EQ(
        dynamic_cast<KvtCffexMssmMarginCalculator*>(money->marginFront().algorithm()) != nullptr,
        !c.rcams);
    EXPECT_EQ(
        dynamic_cast<KvtCffexMssmPremiumCalculator*>(money->premiumFront().algorithm()) != nullptr,
        !c.rcams);
    EXPECT_EQ(log.count("enable rcams margin algorithm."), c.rcams ? 1u : 0u);
    EXPECT_EQ(log.count("enable mssm margin algorithm."), c.rcams ? 0u : 1u);
    EXPECT_EQ(log.count("enable mssm premium algorithm."), c.rcams ? 0u : 1u);
    EXPECT_EQ(log.count("enable rcams premium algorithm."), 0u);
    // The exchange turned the close commission on and the commission member holds it too.
    EXPECT_EQ(money->closeCommissionEnabled(), 1);
    EXPECT_EQ(money->commission().closeCommissionEnabled(), 1);
  }
}

TEST(CffexMoneyCalculator, SwitchingModelsKeepsOrRebuildsTheAlgorithms) {
  CffexDay d;
  d.day.systemInfo.combMarginEnabled = 1;
  d.day.systemInfo.combMarginType = 2;
  d.relogin();
  KvtCffexMoneyCalculator& money = *d.money();
  // The exchange features arrive while the portfolio model is on.
  money.setOptionsPositionMarginPriceType(kMaxOfLastAndPreSettlement);
  money.setOptionsFrozenMarginPriceType(kOrderPrice);

  {
    LogWatch log;
    money.enableRcams(true);
    EXPECT_EQ(log.count("enable rcams margin algorithm."), 1u);
    EXPECT_EQ(log.count("premium algorithm."), 0u);
  }
  {
    // No combination-margin parameters: both fronts go single-side, and the new algorithm
    // works with the features already received.
    LogWatch log;
    money.enableRcams(false);
    EXPECT_EQ(log.count("enable mssm margin algorithm."), 1u);
    EXPECT_EQ(log.count("enable mssm premium algorithm."), 1u);
    auto* single = dynamic_cast<KvtCffexMssmMarginCalculator*>(money.marginFront().algorithm());
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->positionPriceType(), kMaxOfLastAndPreSettlement);
    EXPECT_EQ(single->frozenPriceType(), kOrderPrice);
    EXPECT_EQ(single->futuresMarginFeature(), kFuturesMarginFeature);
  }
  KvtMarginCalculator* kept = money.marginFront().algorithm();
  money.enableRcams(false);
  EXPECT_EQ(money.marginFront().algorithm(), kept);
}

TEST(CffexMoneyCalculator, UnderThePortfolioModelABuyerOfOptionsHoldsPremiumNotMargin) {
  CffexDay d;
  d.day.systemInfo.combMarginEnabled = 1;
  d.day.systemInfo.combMarginType = 2;
  d.relogin();
  KvtOrderHandle* order = d.order(d.IO, {kBuy, kOpen, 2, 61});
  d.report(order);
  // Premium held back at the pre-settlement price, 2 x 50 x 100, on the account alone.
  EXPECT_NEAR(d.funds().frozenPremium, 10000, kCent);
  EXPECT_NEAR(d.IO->totals.frozenPremium, 0, kCent);
  d.fill(order, 2, 60);
  // Paid 2 x 60 x 100; commission 2 x 5.
  expectFunds(d.funds(), {0, 0, 10, 0, -12000, 0, 0});
  EXPECT_NEAR(d.funds().frozenPremium, 0, kCent);
  EXPECT_EQ(+d.IO->longPosition->position, 2);
}

TEST(CffexMoneyCalculator, PositionProfitBooksOnlyItsChange) {
  CffexDay d;
  KVTPositionInternal& longs = *d.IF->longPosition;
  longs.position = 2;
  longs.positionCost = 7000;
  longs.positionProfit = -15000;
  EXPECT_EQ(d.money()->updatePositionProfit(d.IF, 3400), 0);
  // (3,400 - 3,500) x 2 x 300.
  EXPECT_DOUBLE_EQ(+longs.positionProfit, -60000);
  EXPECT_DOUBLE_EQ(d.funds().positionProfit, -45000);

  d.IO->longPosition->position = 2;
  d.IO->longPosition->positionCost = 100;
  EXPECT_EQ(d.money()->updatePositionProfit(d.IO, 70), 0);
  EXPECT_DOUBLE_EQ(+d.IO->longPosition->positionProfit, 0);
  EXPECT_DOUBLE_EQ(d.funds().positionProfit, -45000);
}

TEST(CffexMoneyCalculator, WithCloseCommissionOffFuturesClosesAreNotCharged) {
  CffexDay d;
  KvtCffexMoneyCalculator& money = *d.money();
  money.setCloseCommissionEnabled(0);
  money.onCloseCommissionFeatureChanged();
  KvtOrderHandle* futuresClose = d.order(d.IF, {kSell, KVT_OFFSET_FLAG_CLOSE, 1, 4000});
  KvtOrderHandle* optionsClose = d.order(d.IO, {kSell, KVT_OFFSET_FLAG_CLOSE, 1, 60});
  money.freezeCommission(futuresClose);
  EXPECT_EQ(futuresClose->record()->calcFlags & kCalcCommissionFrozen, 0);
  money.freezeCommission(optionsClose);
  EXPECT_DOUBLE_EQ(d.funds().frozenCommission, 6);
  // A closing trade skips the release, but is still charged.
  KVTTradeInternal* trade = d.day.trade(optionsClose, 1, 60);
  money.unfreezeCommission(trade);
  money.updateCommission(trade);
  EXPECT_DOUBLE_EQ(d.funds().frozenCommission, 6);
  EXPECT_DOUBLE_EQ(d.funds().commission, 6);
}

TEST(CffexPremium, BuyOrdersFreezeOnceAndTradesPayAtTheirPrice) {
  CffexDay d;
  d.IO->volumeMultiple = 10;
  KvtOrderHandle* buy = d.order(d.IO, {kBuy, kOpen, 4, 12.5});
  for (int repeat = 0; repeat < 3; ++repeat) d.money()->freezeMargin(buy);
  // 4 x 12.5 x 10, on every level.
  EXPECT_DOUBLE_EQ(d.funds().frozenPremium, 500);
  EXPECT_DOUBLE_EQ(d.IO->totals.frozenPremium, 500);
  EXPECT_DOUBLE_EQ(d.day.exchange->totals.frozenPremium, 500);

  KVTTradeInternal* trade = d.day.trade(buy, 3, 12.0);
  d.money()->unfreezeMargin(trade);
  d.money()->updateMargin(trade);
  EXPECT_DOUBLE_EQ(d.funds().frozenPremium, 125);
  EXPECT_DOUBLE_EQ(d.funds().premium, -360);
  EXPECT_DOUBLE_EQ(d.funds().balance, -360);

  d.money()->unfreezeRemainMargin(buy);
  EXPECT_DOUBLE_EQ(d.funds().frozenPremium, 0);
  EXPECT_EQ(buy->record()->calcFlags & kCalcPremiumUnfrozen, 0);

  KvtOrderHandle* sell = d.order(d.IO, {kSell, kOpen, 2, 8.0});
  d.money()->freezeMargin(sell);
  EXPECT_DOUBLE_EQ(d.funds().frozenPremium, 0);
  d.money()->updateMargin(d.day.trade(sell, 2, 8.0));
  EXPECT_DOUBLE_EQ(d.funds().premium, -360 + 160);

  KvtOrderHandle* futures = d.order(d.IF, {kBuy, kOpen, 1, 4000});
  d.money()->freezeMargin(futures);
  d.money()->updateMargin(d.day.trade(futures, 1, 4000));
  EXPECT_DOUBLE_EQ(d.funds().frozenPremium, 0);
  EXPECT_DOUBLE_EQ(d.funds().premium, -200);
}

}  // namespace
}  // namespace kvt
