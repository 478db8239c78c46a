#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "every_ordering.h"
#include "rcams_day.h"

namespace kvt {
namespace {

using calc_test::OrderTerms;
using calc_test::RcamsDay;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;
constexpr uint8_t kClose = KVT_OFFSET_FLAG_CLOSE;
constexpr double kCent = 1e-6;

/// The account's margin and premium, as a row to compare.
struct Money {
  double margin, frozenMargin, premium, frozenPremium;
};

void expectMoney(const KVTAccount& account, const Money& want) {
  EXPECT_NEAR(account.margin, want.margin, kCent);
  EXPECT_NEAR(account.frozenMargin, want.frozenMargin, kCent);
  EXPECT_NEAR(account.premium, want.premium, kCent);
  EXPECT_NEAR(account.frozenPremium, want.frozenPremium, kCent);
}

// Every figure worked out by hand from the rates of rcams_day.h.
TEST(RcamsTradingDay, FuturesAndOptionsBookedAfterEveryEvent) {
  RcamsDay r;
  const KVTAccount& funds = r.funds();

  // Buy open 2 IF: the family's long side would grow by 2 x 120,000.
  KvtOrderHandle* buy = r.order(r.IF, {kBuy, kOpen, 2, 4010});
  r.report(buy);
  r.report(buy);
  expectMoney(funds, {0, 240000, 0, 0});
  r.fill(buy, 2, 4000);
  expectMoney(funds, {240000, 0, 0, 0});
  EXPECT_NEAR(r.IF->longPosition->margin, 240000, kCent);

  // A sell open of 1 IF would only net: it freezes nothing, and its trade lowers the margin
  // to 240,000 + 144,000 - 2 x 144,000 x 0.8.
  KvtOrderHandle* hedge = r.order(r.IF, {kSell, kOpen, 1, 4005});
  r.report(hedge);
  expectMoney(funds, {240000, 0, 0, 0});
  r.fill(hedge, 1, 4005);
  expectMoney(funds, {153600, 0, 0, 0});

  // Sell open 2 IO calls: risk 2 x 4,000 against a floor of 2 x 3,000.
  KvtOrderHandle* write = r.order(r.IO, {kSell, kOpen, 2, 60});
  r.report(write);
  expectMoney(funds, {153600, 8000, 0, 0});
  // The family asks max(2 x 3,000, 8,000) + 2 x 100 x 50 of short options value.
  r.fill(write, 2, 60);
  expectMoney(funds, {171600, 0, 12000, 0});
  EXPECT_NEAR(r.IO->shortPosition->margin, 8000, kCent);

  // Buy close 1 IO: the family's free short risk covers it; premium held at 1 x 50 x 100.
  KvtOrderHandle* cover = r.order(r.IO, {kBuy, kClose, 1, 55});
  r.report(cover);
  expectMoney(funds, {171600, 0, 12000, 5000});
  // max(3,000, 4,000) + 5,000 left; 1 x 55 x 100 paid.
  r.fill(cover, 1, 55);
  expectMoney(funds, {162600, 0, 6500, 0});

  // Sell close 1 IF: 120,000 of long risk of which 96,000 is free; the other 24,000 breaks
  // offsets at 0.6 (cluster), 0.7 (family) and 0.8 (instrument): 0.2, 0.4 and 0.6 of it.
  KvtOrderHandle* close = r.order(r.IF, {kSell, kClose, 1, 4020});
  r.report(close);
  expectMoney(funds, {162600, 28800, 6500, 0});
  EXPECT_EQ(r.rcams().closeFrozen().listed().size(), 1u);
  // Long 1, short 1: 120,000 + 144,000 - 2 x 120,000 x 0.8 = 72,000 for IF.
  r.fill(close, 1, 4020);
  expectMoney(funds, {81000, 0, 6500, 0});
  EXPECT_TRUE(r.rcams().closeFrozen().listed().empty());

  // Buy open 1 IH: 90,000 frozen; traded, its long risk locks IF's 24,000 of free short risk
  // at 0.6: each family earns 14,400.
  KvtOrderHandle* other = r.order(r.IH, {kBuy, kOpen, 1, 3000});
  r.report(other);
  expectMoney(funds, {81000, 90000, 6500, 0});
  r.fill(other, 1, 3000);
  expectMoney(funds, {57600 + 75600 + 9000, 0, 6500, 0});
  EXPECT_NEAR(RcamsDay::sums(r.ifFamily).interFamilyCredit, 14400, kCent);
  EXPECT_NEAR(RcamsDay::sums(r.ihFamily).remainingLongRisk, 66000, kCent);
}

/// Long 2 IF and short 1 IF (153,600 of margin), then a close order of the long side that
/// stays working; `relogin` and new parameters in the middle.
void closeAcrossARelogin(bool relogin) {
  RcamsDay r;
  r.trade(r.IF, {kBuy, kOpen, 2, 4000});
  r.trade(r.IF, {kSell, kOpen, 1, 4000});
  KvtOrderHandle* close = r.order(r.IF, {kSell, kClose, 1, 4020});
  r.report(close);
  expectMoney(r.funds(), {153600, 28800, 0, 0});
  if (relogin) {
    r.d.relogin();
    r.sendParameters();
    expectMoney(r.funds(), {153600, 28800, 0, 0});
  }
  // A short IH locks 90,000 of IF's 96,000 free long risk at 0.6: IF asks 99,600, IH 36,000.
  // The working close now breaks 114,000 of locks: 0.2 x 114,000 + 9,600 + 14,400. After the
  // re-login too: the new part finds the listed close again, or the 28,800 would stay.
  r.trade(r.IH, {kSell, kOpen, 1, 3000});
  expectMoney(r.funds(), {135600, 46800, 0, 0});
  r.cancel(close);
  expectMoney(r.funds(), {135600, 0, 0, 0});
}

TEST(RcamsTradingDay, AReloginOrRepeatedParametersChangeNoFigure) {
  {
    SCOPED_TRACE("straight");
    closeAcrossARelogin(false);
  }
  {
    SCOPED_TRACE("relogin");
    closeAcrossARelogin(true);
  }
}

struct OrderCase {
  const char* name;
  KVTInstrumentInternal* RcamsDay::*instrument;
  uint8_t direction;
  uint8_t offset;
  Money after;  // once everything has arrived
};

TEST(RcamsTradingDay, EveryOrderingOfReportTradeAndCancelEndsAlike) {
  const OrderCase cases[] = {
      // 1 of 3 lots: 1 x 120,000.
      {"futures buy open", &RcamsDay::IF, kBuy, kOpen, {120000, 0, 0, 0}},
      // max(3,000, 4,000) + 1 x 100 x 50; premium 1 x 60 x 100 received.
      {"options sell open", &RcamsDay::IO, kSell, kOpen, {9000, 0, 6000, 0}},
      // From long 3 and short 2: long 2, short 2 ask 240,000 + 288,000 - 2 x 240,000 x 0.8.
      {"futures sell close", &RcamsDay::IF, kSell, kClose, {144000, 0, 0, 0}},
  };
  for (const OrderCase& c : cases) {
    for (const std::string& ordering : calc_test::kTradeAnywhere) {
      SCOPED_TRACE(std::string(c.name) + " " + ordering);
      RcamsDay r;
      KVTInstrumentInternal* instrument = r.*c.instrument;
      if (c.offset == kClose) {
        r.trade(r.IF, {kBuy, kOpen, 3, 4000});
        r.trade(r.IF, {kSell, kOpen, 2, 4000});
      }
      KvtOrderHandle* order = r.order(instrument, {c.direction, c.offset, 3, 60});
      KVTTradeInternal* trade = r.d.day.trade(order, 1, 60);
      if (instrument == r.IF) trade->price = 4000;
      calc_test::playWithParkedTrade(
          ordering, [&] { r.report(order); }, [&] { r.cancel(order); }, [&] { r.d.trade(trade); });
      expectMoney(r.funds(), c.after);
      for (const KvtProductFamily* family : {&r.ifFamily, &r.d.family}) {
        EXPECT_NEAR(RcamsDay::sums(*family).openFrozenRequirement, 0, kCent);
        EXPECT_NEAR(RcamsDay::sums(*family).closeFrozenRequirement, 0, kCent);
      }
      EXPECT_EQ(r.d.family.shortCallFrozenOpen, 0);
      EXPECT_EQ(r.d.day.exchange->totals.frozenOpen, 0u);
      EXPECT_EQ(r.d.day.exchange->totals.frozenClose, 0u);
    }
  }
}

// Under the fixed price types every lot leaves the risk it brought.
TEST(RcamsTradingDay, AFlatAccountHoldsNoMarginUnderTheFixedPriceTypes) {
  for (uint8_t priceType : {kPreSettlementPrice, kOrderPrice}) {
    SCOPED_TRACE(int(priceType));
    RcamsDay r;
    r.d.money()->setOptionsPositionMarginPriceType(priceType);
    r.d.money()->setOptionsFrozenMarginPriceType(priceType);
    r.trade(r.IF, {kBuy, kOpen, 3, 4000});
    r.trade(r.IF, {kSell, kOpen, 1, 4010});
    r.trade(r.IH, {kSell, kOpen, 2, 3000});
    r.trade(r.IO, {kSell, kOpen, 2, 60});
    r.d.money()->updateOptionsMargin(r.IO, 70);
    EXPECT_GT(+r.funds().margin, 0);
    r.trade(r.IF, {kSell, kClose, 3, 3990});
    r.trade(r.IF, {kBuy, kClose, 1, 3980});
    r.trade(r.IO, {kBuy, kClose, 2, 55});
    r.trade(r.IH, {kBuy, kClose, 2, 3010});
    EXPECT_NEAR(r.funds().margin, 0, kCent);
    EXPECT_NEAR(r.funds().frozenMargin, 0, kCent);
    EXPECT_TRUE(r.rcams().closeFrozen().listed().empty());
  }
}

}  // namespace
}  // namespace kvt
