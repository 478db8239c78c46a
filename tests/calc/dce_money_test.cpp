// DCE through the calculators the exchange gets at login, called as the executors call them:
// the model chosen by the login, and a rule-model day worked out by hand and checked after
// every event.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "calc/dce/dce_money_calculator.h"
#include "calc/dce/dce_mssm_position_calculator.h"
#include "calc/dce/dce_position_calculator.h"
#include "calc/dce/dce_position_combinator.h"
#include "calc/dce/dce_rule_position_calculator.h"
#include "dce_rule_day.h"
#include "model/exchange.h"
#include "model/model_results.h"
#include "model/position.h"
#include "model/pre_position.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using calc_test::DceRuleDay;
using calc_test::OrderTerms;
using calc_test::RuleTerms;
using testing_support::LogWatch;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kClose = KVT_OFFSET_FLAG_CLOSE;
constexpr double kCent = 1e-6;

/// Logs in to DCE with the system information as it now stands: new calculators.
void login(DceRuleDay& d) {
  FtdRspUserLogin answer{};
  std::memcpy(answer.TradingDay, "20250314", 8);
  answer.ExchangeNum = 1;
  answer.exchangeDescriptor[0] = kExchangeDce;
  d.day.exchanges.initExchanges(answer);
}

TEST(DceCalculators, CombinationMarginType4ChoosesTheRuleModelForAllThree) {
  DceRuleDay d;
  const LogWatch log;
  login(d);
  EXPECT_EQ(log.count("enable dce-rule margin algorithm."), 1u);
  EXPECT_EQ(log.count("enable dce-rule position algorithm."), 1u);
  EXPECT_EQ(log.count("enable dce-mssm position combinator."), 0u);
  auto* money = dynamic_cast<KvtDceMoneyCalculator*>(d.day.exchange->moneyCalculator());
  ASSERT_NE(money, nullptr);
  EXPECT_TRUE(money->marginDispatcher().ruleEnabled());
  auto* positions = dynamic_cast<KvtDcePositionCalculator*>(d.day.exchange->positionCalculator());
  ASSERT_NE(positions, nullptr);
  EXPECT_NE(dynamic_cast<KvtDceRulePositionCalculator*>(&positions->inner()), nullptr);
  KvtPositionCombinator* combinator = d.day.exchange->positionCombinator();
  EXPECT_EQ(combinator->combinePositions(), kErrNotSupported);
  EXPECT_EQ(combinator->combinePosition(1, nullptr), kErrNotSupported);
  EXPECT_EQ(combinator->combinePositions(1, nullptr, 0), kErrNotSupported);
  EXPECT_EQ(combinator->uncombinePositions(1, nullptr, 0), kErrNotSupported);
  EXPECT_EQ(combinator->uncombinePosition(nullptr, 1), kErrNotSupported);
}

TEST(DceCalculators, AnyOtherLoginChoosesTheSingleSideModel) {
  const struct { uint8_t enabled, type; } rows[] = {{0, 4}, {1, 1}, {1, 2}, {1, 3}};
  for (const auto& row : rows) {
    SCOPED_TRACE(int(row.type));
    DceRuleDay d;
    d.day.systemInfo.combMarginEnabled = row.enabled;
    d.day.systemInfo.combMarginType = row.type;
    const LogWatch log;
    login(d);
    EXPECT_EQ(log.count("enable dce-mssm margin algorithm."), 1u);
    // Built on the rule calculator, and switched at once.
    EXPECT_EQ(log.count("enable dce-mssm position algorithm."), 1u);
    EXPECT_EQ(log.count("enable dce-mssm position combinator."), 1u);
    auto* positions = dynamic_cast<KvtDcePositionCalculator*>(d.day.exchange->positionCalculator());
    ASSERT_NE(positions, nullptr);
    EXPECT_EQ(dynamic_cast<KvtDceRulePositionCalculator*>(&positions->inner()), nullptr);
    EXPECT_NE(dynamic_cast<KvtDceMssmPositionCalculator*>(&positions->inner()), nullptr);
    auto* combinator =
        dynamic_cast<KvtDcePositionCombinator*>(d.day.exchange->positionCombinator());
    ASSERT_NE(combinator, nullptr);
    EXPECT_NE(dynamic_cast<KvtDceMssmPositionCombinator*>(combinator->inner()), nullptr);
    EXPECT_EQ(combinator->inner()->getMoneyCalculator(), d.day.exchange->moneyCalculator());
  }
}

/// The account's money, as a row to compare.
struct Funds {
  double margin, frozenMargin, commission, frozenCommission, closeProfit, positionProfit;
};

void expectFunds(const KVTAccount& account, const Funds& want) {
  EXPECT_NEAR(account.margin, want.margin, kCent);
  EXPECT_NEAR(account.frozenMargin, want.frozenMargin, kCent);
  EXPECT_NEAR(account.commission, want.commission, kCent);
  EXPECT_NEAR(account.frozenCommission, want.frozenCommission, kCent);
  EXPECT_NEAR(account.closeProfit, want.closeProfit, kCent);
  EXPECT_NEAR(account.positionProfit, want.positionProfit, kCent);
}

/// Soybean meal (family M, U = 1,000, a1 = 0.3, 2 per long lot) and soybean oil (family Y,
/// U = 2,000) in one cluster, locked by a rule of rate 0.5 and ratios 1 : 1; both time range
/// 1, multiple 10; commission by volume: open 1, close 1, close today 2.
struct RuleModelDay : ::testing::Test {
  RuleModelDay() {
    KvtProductFamily* familyM = d.family("M", 1000);
    KvtProductFamily* familyY = d.family("Y", 2000);
    d.hedgeRule(1, familyM, familyY, 0.5, 1, 1);
    RuleTerms mTerms;
    mTerms.longLotRate = 2;
    m = d.instrument("m2509", "m", familyM, mTerms);
    RuleTerms yTerms;
    yTerms.unitMargin = 2000;
    y = d.instrument("y2509", "y", familyY, yTerms);
    for (KVTInstrumentInternal* instrument : {m, y}) {
      KVTCommissionRatioInternal& rates = instrument->commissionRatios[1];
      rates.openRatioByVolume = 1;
      rates.closeRatioByVolume = 1;
      rates.closeTodayRatioByVolume = 2;
    }
    login(d);
  }

  KvtMoneyCalculator* money() const { return d.day.exchange->moneyCalculator(); }
  KvtPositionCalculator* positions() const { return d.day.exchange->positionCalculator(); }

  void startOfDay(KVTInstrumentInternal* instrument, uint32_t longLots, double preSettlement) {
    KvtPrePositionGroup& group = preGroups.emplace_back();
    group.setInstrument(instrument);
    KVTPrePositionInternal* record = group.getRecord(1);
    record->longYdPosition = longLots;
    record->preSettlementPrice = preSettlement;
    positions()->openPrePosition(1, &group);
    money()->updateMarginByPrePosition(1, &group);
  }
  KvtOrderHandle* report(KVTInstrumentInternal* instrument, const OrderTerms& terms) {
    KvtOrderHandle* order = d.day.order(instrument, terms);
    positions()->freezePosition(order);
    money()->freezeMargin(order);
    money()->freezeCommission(order);
    return order;
  }
  void cancel(KvtOrderHandle* order) {
    positions()->unfreezeRemainPosition(order);
    money()->unfreezeRemainMargin(order);
    money()->unfreezeRemainCommission(order);
  }
  void fill(KvtOrderHandle* order, uint32_t volume, double price) {
    KVTTradeInternal* trade = d.day.trade(order, volume, price);
    positions()->unfreezePosition(trade);
    if (trade->offsetFlag == KVT_OFFSET_FLAG_OPEN) {
      positions()->openPosition(trade);
      positions()->openPositionDetail(trade);
    } else {
      positions()->closePosition(trade);
      positions()->closePositionDetail(trade);
    }
    money()->unfreezeCommission(trade);
    money()->updateCommission(trade);
    money()->unfreezeMargin(trade);
    money()->updateMargin(trade);
    money()->updatePositionProfit(trade->getInstrument(), trade->price);
  }
  static OrderTerms terms(uint8_t direction, uint8_t offset, uint32_t volume, double price) {
    OrderTerms t;
    t.direction = direction;
    t.offset = offset;
    t.volume = volume;
    t.price = price;
    return t;
  }

  DceRuleDay d;
  KVTInstrumentInternal* m = nullptr;
  KVTInstrumentInternal* y = nullptr;
  std::deque<KvtPrePositionGroup> preGroups;
};

TEST_F(RuleModelDay, MoneyAfterEveryEvent) {
  // Yesterday: 5 long m at 3,000: single side 5 x 1,000 and 5 x 2 per lot.
  startOfDay(m, 5, 3000);
  expectFunds(d.funds(), {5010, 0, 0, 0, 0, 0});
  EXPECT_EQ(int32_t{m->longPosition->position}, 5);

  // Buy 2 m: frozen beyond the remaining 5 long, (7 - 5) x 1,000 + 2 x 2.
  KvtOrderHandle* buy = report(m, terms(kBuy, KVT_OFFSET_FLAG_OPEN, 2, 3010));
  expectFunds(d.funds(), {5010, 2004, 0, 2, 0, 0});
  // Filled: 7 long, 7,000 + 14; cost 15,000 + 6,020, profit (3,010 x 7 - 21,020) x 10.
  fill(buy, 2, 3010);
  expectFunds(d.funds(), {7014, 0, 2, 0, 0, 500});

  // Sell 3 y: 3 x 2,000 frozen, nothing to net against.
  KvtOrderHandle* sellY = report(y, terms(kSell, KVT_OFFSET_FLAG_OPEN, 3, 8000));
  expectFunds(d.funds(), {7014, 6000, 2, 3, 0, 500});
  // Filled: the rule locks 3 of m's 7 long against y's 3 short, 3 x 0.5 x 1,000 and
  // 3 x 0.5 x 2,000; m's single side falls to 4 x 1,000. Booked on y's family: 4,500 - 3,000.
  fill(sellY, 3, 8000);
  expectFunds(d.funds(), {8514, 0, 5, 0, 0, 500});

  // Sell-close 2 m: the long left after it is still locked against y, so nothing is frozen.
  KvtOrderHandle* closeM = report(m, terms(kSell, kClose, 2, 3020));
  expectFunds(d.funds(), {8514, 0, 5, 2, 0, 500});
  // Filled against yesterday's detail: profit (3,020 - 3,000) x 2 x 10; both lots were
  // opened today by volume, so close-today rates; m's single side falls to 2 x 1,000 and its
  // per-lot part to 10. Cost 21,020 - 6,000, profit (3,020 x 5 - 15,020) x 10.
  fill(closeM, 2, 3020);
  expectFunds(d.funds(), {6510, 0, 9, 0, 400, 800});
  EXPECT_EQ(m->longPosition->openedVolume, 0);

  // Buy 3 m, canceled: (5 - 2) x 1,000 + 3 x 2 while it lives.
  KvtOrderHandle* canceled = report(m, terms(kBuy, KVT_OFFSET_FLAG_OPEN, 3, 3000));
  expectFunds(d.funds(), {6510, 3006, 9, 3, 400, 800});
  cancel(canceled);
  cancel(canceled);
  expectFunds(d.funds(), {6510, 0, 9, 0, 400, 800});

  // Buy-close 3 y: the lots it takes are locked, not intra-locked, so nothing is frozen.
  KvtOrderHandle* closeY = report(y, terms(kBuy, kClose, 3, 7990));
  expectFunds(d.funds(), {6510, 0, 9, 3, 400, 800});
  // Filled: the lock goes, m's 5 long are single-sided again: 5,000 + 10 in all.
  fill(closeY, 3, 7990);
  expectFunds(d.funds(), {5010, 0, 15, 0, 700, 800});
}

TEST_F(RuleModelDay, ALoginAgainOrARepeatedEventChangesNoFigure) {
  startOfDay(m, 5, 3000);
  KvtOrderHandle* buy = report(m, terms(kBuy, KVT_OFFSET_FLAG_OPEN, 2, 3010));
  fill(buy, 1, 3010);
  // 6 long: 6,000 + 12; 1 lot still frozen: (7 - 6) x 1,000 + 2.
  const Funds before{6012, 1002, 1, 1, 0, 500};
  expectFunds(d.funds(), before);

  // New calculators find the sums where the old ones left them; the order's report again
  // books nothing twice.
  login(d);
  positions()->freezePosition(buy);
  money()->freezeMargin(buy);
  money()->freezeCommission(buy);
  expectFunds(d.funds(), before);
  fill(buy, 1, 3010);
  expectFunds(d.funds(), {7014, 0, 2, 0, 0, 500});
}

TEST_F(RuleModelDay, AnOrderOfAnotherHedgeFlagIsMarginedAtTheFamilysRates) {
  // Hedge orders on m: the parameter of flag 3 is enabled, the family's rates are flag 1's.
  RuleTerms hedge;
  hedge.hedgeFlag = KVT_HEDGE_FLAG_HEDGE;
  DceRuleDay::setParameter(m, hedge);
  OrderTerms order = terms(kBuy, KVT_OFFSET_FLAG_OPEN, 2, 3000);
  order.hedgeFlag = KVT_HEDGE_FLAG_HEDGE;
  KvtOrderHandle* placed = report(m, order);
  EXPECT_NEAR(d.funds().frozenMargin, 2000, kCent);
  fill(placed, 2, 3000);
  expectFunds(d.funds(), {2000, 0, 0, 0, 0, 0});
}

}  // namespace
}  // namespace kvt
