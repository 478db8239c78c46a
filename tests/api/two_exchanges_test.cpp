// One session trading on two exchanges at once through the public interface: copper on SHFE
// and the index future on CFFEX, filled and resting orders on both, and the positions, funds
// and commissions of each exchange adding up to the account's.
#include <kvt/kvt_api.h>

#include <map>
#include <string>

#include "api/objects_fixture.h"

namespace kvt::testing_support {
namespace {

constexpr double kCent = 1e-6;

// The sample day: copper (5 t a lot, 2 long held from yesterday at 70,000) and the index
// future (300 a point); 10 % margin by money and 3.0 commission a lot on both.
constexpr uint32_t kCopperIndex = 101;
constexpr uint32_t kIndexFutureIndex = 501;

KVTOrderRequest order(const KVTInstrument* instrument, int32_t localID, uint8_t direction,
                      uint8_t offset, uint32_t volume, double price) {
  KVTOrderRequest o{};
  o.localOrderID = localID;
  o.direction = direction;
  o.offsetFlag = offset;
  o.price = price;
  o.volume = volume;
  o.minVolume = 1;
  o.instrument = instrument;
  return o;
}

/// What one exchange holds: its positions' money and its trades' commission, or the
/// account's.
struct Money {
  double margin = 0, frozenMargin = 0, frozenCommission = 0, commission = 0, positionProfit = 0,
         closeProfit = 0;
};

void expectMoney(const Money& got, const Money& want, const std::string& where) {
  EXPECT_NEAR(got.margin, want.margin, kCent) << where;
  EXPECT_NEAR(got.frozenMargin, want.frozenMargin, kCent) << where;
  EXPECT_NEAR(got.frozenCommission, want.frozenCommission, kCent) << where;
  EXPECT_NEAR(got.commission, want.commission, kCent) << where;
  EXPECT_NEAR(got.positionProfit, want.positionProfit, kCent) << where;
  EXPECT_NEAR(got.closeProfit, want.closeProfit, kCent) << where;
}

class TwoExchanges : public ApiAgainstStandIn {
 protected:
  /// Each exchange's money, summed over the account's positions and trades.
  std::map<std::string, Money> byExchange() const {
    std::map<std::string, Money> money;
    const KVTAccount* account = api->getAccount();
    for (int i = 0; i < account->getPositionCount(); ++i) {
      const KVTPosition* p = account->getPosition(i);
      Money& m = money[p->getInstrument()->getExchange()->exchangeID];
      m.margin += p->margin;
      m.frozenMargin += p->frozenMargin;
      m.frozenCommission += p->frozenCommission;
      m.positionProfit += p->positionProfit;
      m.closeProfit += p->closeProfit;
    }
    for (int i = 0; i < account->getTradeCount(); ++i) {
      const KVTTrade* trade = account->getTrade(i);
      money[trade->order->instrument->getExchange()->exchangeID].commission += trade->commission;
    }
    return money;
  }
  Money ofAccount() const {
    const KVTAccount& a = *api->getAccount();
    return {a.margin,     a.frozenMargin,   a.frozenCommission,
            a.commission, a.positionProfit, a.closeProfit};
  }
  /// Each exchange as worked out, and the account as their sum.
  void expectDay(const Money& shfe, const Money& cffex, const std::string& where) {
    const std::map<std::string, Money> money = byExchange();
    expectMoney(money.count("SHFE") ? money.at("SHFE") : Money{}, shfe, where + ", SHFE");
    expectMoney(money.count("CFFEX") ? money.at("CFFEX") : Money{}, cffex, where + ", CFFEX");
    const Money sum{shfe.margin + cffex.margin,
                    shfe.frozenMargin + cffex.frozenMargin,
                    shfe.frozenCommission + cffex.frozenCommission,
                    shfe.commission + cffex.commission,
                    shfe.positionProfit + cffex.positionProfit,
                    shfe.closeProfit + cffex.closeProfit};
    expectMoney(ofAccount(), sum, where + ", account");
    // The funds rule over both exchanges.
    const KVTAccount& a = *api->getAccount();
    const double balance = a.staticBalance + a.premium - a.commission - a.declarationFee +
                           a.closeProfit + a.positionProfit;
    EXPECT_NEAR(a.balance, balance, kCent) << where;
    EXPECT_NEAR(a.available,
                balance - a.margin - a.frozenMargin - a.deliveryMargin - a.frozenPremium -
                    a.frozenCommission - std::max(+a.positionProfit, 0.0),
                kCent)
        << where;
  }
};

TEST_F(TwoExchanges, FillsAndRestingOrdersOnBothAddUpToTheAccount) {
  make("RUN_MODE=0\n");
  ready();
  const KVTInstrument* copper = api->getInstrumentByID("cu2606");
  const KVTInstrument* index = api->getInstrumentByID("IF2606");
  ASSERT_TRUE(copper != nullptr && index != nullptr);
  ASSERT_STREQ(copper->getExchange()->exchangeID, "SHFE");
  ASSERT_STREQ(index->getExchange()->exchangeID, "CFFEX");
  // Yesterday's 2 copper lots at 70,000: 2 x 70,000 x 5 x 0.1.
  expectDay({.margin = 70'000}, {}, "start of day");

  // Buy 2 copper at 70,500 and sell 2 index futures at 3,910, both filled there.
  standIn.setPrice(kCopperIndex, 70'500);
  standIn.setPrice(kIndexFutureIndex, 3'910);
  ASSERT_EQ(api->insertOrder(order(copper, 1, KVT_DIRECTION_BUY, KVT_OFFSET_FLAG_OPEN, 2, 70'500)),
            0);
  ASSERT_EQ(api->insertOrder(order(index, 2, KVT_DIRECTION_SELL, KVT_OFFSET_FLAG_OPEN, 2, 3'910)),
            0);
  ASSERT_TRUE(spi.await("order 1 all-traded") && spi.await("order 2 all-traded"));
  // Copper: 70,000 + 2 x 70,500 x 5 x 0.1; 6 commission; 4 long cost 140,000 + 141,000, worth
  // 4 x 70,500: (282,000 - 281,000) x 5. Index: 2 x 3,910 x 300 x 0.1; 6 commission; no profit.
  const Money shfeFilled{.margin = 140'500, .commission = 6, .positionProfit = 5'000};
  expectDay(shfeFilled, {.margin = 234'600, .commission = 6}, "opened on both");
  EXPECT_EQ(+copper->getLongPosition()->position, 4);
  EXPECT_EQ(+index->getShortPosition()->position, 2);

  // Buy back 1 index future at 3,900: its margin at the open price 3,910 is released, 10
  // points x 300 gained; the lot left is worth 3,900 against its cost 3,910.
  standIn.setPrice(kIndexFutureIndex, 3'900);
  ASSERT_EQ(api->insertOrder(order(index, 3, KVT_DIRECTION_BUY, KVT_OFFSET_FLAG_CLOSE, 1, 3'900)),
            0);
  ASSERT_TRUE(spi.await("order 3 all-traded"));
  const Money cffexAfterClose{
      .margin = 117'300, .commission = 9, .positionProfit = 3'000, .closeProfit = 3'000};
  expectDay(shfeFilled, cffexAfterClose, "closed on CFFEX");
  EXPECT_EQ(+index->getShortPosition()->position, 1);

  // Orders that rest on both: buy 1 copper at 70,000 freezes 1 x 70,000 x 5 x 0.1 and 3;
  // sell 1 index future at 4,000 freezes 1 x 4,000 x 300 x 0.1 and 3.
  ASSERT_EQ(api->insertOrder(order(copper, 4, KVT_DIRECTION_BUY, KVT_OFFSET_FLAG_OPEN, 1, 70'000)),
            0);
  ASSERT_EQ(api->insertOrder(order(index, 5, KVT_DIRECTION_SELL, KVT_OFFSET_FLAG_OPEN, 1, 4'000)),
            0);
  ASSERT_TRUE(spi.await("order 4 queuing") && spi.await("order 5 queuing"));
  Money shfeResting = shfeFilled;
  shfeResting.frozenMargin = 35'000;
  shfeResting.frozenCommission = 3;
  Money cffexResting = cffexAfterClose;
  cffexResting.frozenMargin = 120'000;
  cffexResting.frozenCommission = 3;
  expectDay(shfeResting, cffexResting, "resting on both");

  // Canceled, on each exchange by its system ID: nothing stays frozen.
  ASSERT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_SYSTEM, spi.systemIdOf(4), copper->getExchange()),
            0);
  ASSERT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_SYSTEM, spi.systemIdOf(5), index->getExchange()), 0);
  ASSERT_TRUE(spi.await("cancel 4 canceled") && spi.await("cancel 5 canceled"));
  expectDay(shfeFilled, cffexAfterClose, "canceled on both");
}

}  // namespace
}  // namespace kvt::testing_support
