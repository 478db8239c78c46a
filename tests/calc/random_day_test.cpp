// Seeded random days through the mirror, one row per market and money model: each keeps the
// invariants and ends flat with nothing frozen, ends alike whatever order its reports and
// trades come in, and (where the row says) a re-login or parameters sent again change no
// figure.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "calc/czce/czce_spbm_accumulator.h"
#include "calc/dce/dce_money_calculator.h"
#include "model/account.h"
#include "model/exchange.h"
#include "model/instrument.h"
#include "model/product.h"
#include "model/product_cluster.h"
#include "model/product_family.h"
#include "random_day.h"

namespace kvt::calc_test {
namespace {

namespace ev = storage_event;
using mirror_test::setText;
using mirror_test::StorageFixture;

constexpr uint8_t kShfe = 1;
constexpr uint8_t kDce = 3;
constexpr uint8_t kCzce = 4;
constexpr uint8_t kCffex = 5;
constexpr uint8_t kGfex = 6;

/// A market's days: the plan, how many seeds each check runs (0: not run), and the mid-day
/// changes, if the row checks them (over 3 seeds).
struct MarketDays {
  std::string name;
  DayPlan plan;
  uint32_t invariantSeeds;
  uint32_t alikeSeeds;
  MidDayPlan midDay;
};

/// Re-logins after the 75th and 150th events, the parameters sent again after the 225th.
MidDayPlan reloginAndRepeatedParameters(standin::ModelDay (*records)(uint8_t), uint8_t variant) {
  return [records, variant](MirrorDay& day) {
    auto relogin = [&day] { day.relogin(); };
    return std::vector<MidDayChange>{{75, "re-login", relogin},
                                     {150, "second re-login", relogin},
                                     {225, "repeated parameters", [&day, records, variant] {
                                        syncParameters(day, records(variant));
                                      }}};
  };
}

// CFFEX index days, under the single-side model and under the portfolio (RCAMS) model.

constexpr uint8_t kRcamsCombMarginType = 2;

standin::ModelDay cffexIndexDay(uint8_t optionsPriceType) {
  return standin::cffexIndexDay(optionsPriceType);
}

DayPlan cffexPlan(uint8_t combMarginType, uint8_t optionsPriceType) {
  DayPlan plan;
  plan.exchanges = {kCffex};
  plan.combMarginType = combMarginType;
  plan.staticRecords = [optionsPriceType](MirrorDay& day) {
    syncStaticRecords(day, standin::cffexIndexDay(optionsPriceType));
    // The three families joined one cluster, which took the rule between IF and IH.
    const KvtProductCluster* cluster =
        day.storage.productClusters().find(std::to_string(standin::kCffexIndexCluster));
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->hedgeRuleCount(), 1u);
  };
  plan.instruments = standin::cffexIndexDay(0).traded;
  return plan;
}

/// Under price type 0 the written calls are re-priced at the market: held lots by the price
/// change times the lots held at the tick, which buying back at the pre-settlement risk never
/// takes off, and frozen lots on the position alone. The re-pricing stays as the exchange
/// writes it, so those days keep its residue and depend on when each trade arrived: they are
/// not compared across orderings.
bool repricesAtTheMarket(uint8_t optionsPriceType) {
  return optionsPriceType == 0;
}

DayPlan rcamsPlan(uint8_t optionsPriceType) {
  DayPlan plan = cffexPlan(kRcamsCombMarginType, optionsPriceType);
  plan.options.keepsRepricingResidue = repricesAtTheMarket(optionsPriceType);
  return plan;
}

// CZCE sugar and GFEX industrial silicon days under the single-side model (GFEX's charged in
// full on each side): two futures months and a call on the first, ratios of hedge flag 1.

/// One such market: its instruments and what its ratios charge.
struct TwoMonthsAndACall {
  uint8_t exchange;
  const char* product;
  const char* months[2];
  const char* call;
  int32_t multiple;
  double futuresTick = 0, futuresPreSettlement = 0;
  double callTick = 0, strike = 0, callPreSettlement = 0;
  double longMargin = 0, shortMargin = 0;
  double openByVolume = 0, closeByVolume = 0, closeTodayByVolume = 0;
  double openByMoney = 0, closeByMoney = 0, closeTodayByMoney = 0;
  double execByVolume = 0;
};

const TwoMonthsAndACall kSugar = {.exchange = kCzce,
                                  .product = "SR",
                                  .months = {"SR505", "SR509"},
                                  .call = "SR505C6000",
                                  .multiple = 10,
                                  .futuresTick = 1,
                                  .futuresPreSettlement = 6000,
                                  .callTick = 0.5,
                                  .strike = 6000,
                                  .callPreSettlement = 100,
                                  .longMargin = 0.08,
                                  .shortMargin = 0.1,
                                  .openByVolume = 2,
                                  .closeByVolume = 3,
                                  .closeTodayByVolume = 4,
                                  .closeByMoney = 0.0001,
                                  .execByVolume = 1};
const TwoMonthsAndACall kSilicon = {.exchange = kGfex,
                                    .product = "si",
                                    .months = {"si2509", "si2511"},
                                    .call = "si2509-C-10000",
                                    .multiple = 5,
                                    .futuresTick = 5,
                                    .futuresPreSettlement = 10000,
                                    .callTick = 1,
                                    .strike = 10000,
                                    .callPreSettlement = 200,
                                    .longMargin = 0.1,
                                    .shortMargin = 0.12,
                                    .openByVolume = 1,
                                    .closeByVolume = 2,
                                    .closeTodayByVolume = 3,
                                    .openByMoney = 0.0001,
                                    .closeTodayByMoney = 0.0002,
                                    .execByVolume = 5};

void twoMonthsAndACallDay(MirrorDay& day, const TwoMonthsAndACall& m, uint8_t optionsPriceType) {
  FtdExchangeFeatures features{};
  features.descriptor = m.exchange;
  features.optionsPositionMarginPriceType = optionsPriceType;
  features.optionsFrozenMarginPriceType = optionsPriceType;
  ASSERT_EQ(day.sync(ev::kExchangeFeatures, features), 0);
  const std::string product = m.product;
  uint32_t index = 1;
  for (const char* id : m.months) {
    FtdPreInstrument future = StorageFixture::instrument(m.exchange, index++, id, product, product);
    future.volumeMultiple = m.multiple;
    future.priceTick = m.futuresTick;
    future.preSettlementPrice = m.futuresPreSettlement;
    future.allowDelivPersonOpen = '1';
    ASSERT_EQ(day.sync(ev::kInstrument, future), 0);
  }
  FtdPreInstrument call =
      StorageFixture::option(m.exchange, index++, m.call, product, product + "_o", m.months[0]);
  call.volumeMultiple = m.multiple;
  call.priceTick = m.callTick;
  call.strikePrice = m.strike;
  call.preSettlementPrice = m.callPreSettlement;
  ASSERT_EQ(day.sync(ev::kInstrument, call), 0);

  for (const char* id : {m.months[0], m.months[1], m.call}) {
    FtdInstrumentRatio ratio{};
    setText(ratio.instrumentID, id);
    ratio.productClass = id == m.call ? '2' : '1';
    ratio.hedgeFlag = '1';
    ratio.longMarginRatioByMoney = m.longMargin;
    ratio.shortMarginRatioByMoney = m.shortMargin;
    ratio.openRatioByVolume = m.openByVolume;
    ratio.closeRatioByVolume = m.closeByVolume;
    ratio.closeTodayRatioByVolume = m.closeTodayByVolume;
    ratio.openRatioByMoney = m.openByMoney;
    ratio.closeRatioByMoney = m.closeByMoney;
    ratio.closeTodayRatioByMoney = m.closeTodayByMoney;
    ratio.execRatioByVolume = m.execByVolume;
    ASSERT_EQ(day.sync(ev::kInstrumentRatio, ratio), 0);
  }
}

/// The day trades the first month at its pre-settlement price, the second 50 above, and the
/// call at its own.
DayPlan twoMonthsAndACallPlan(const TwoMonthsAndACall& m, uint8_t optionsPriceType) {
  DayPlan plan;
  plan.exchanges = {m.exchange};
  plan.staticRecords = [&m, optionsPriceType](MirrorDay& day) {
    twoMonthsAndACallDay(day, m, optionsPriceType);
  };
  plan.instruments = {{m.months[0], m.futuresPreSettlement, m.futuresTick},
                      {m.months[1], m.futuresPreSettlement + 50, m.futuresTick},
                      {m.call, m.callPreSettlement, m.callTick}};
  return plan;
}

// CZCE softs days under the portfolio model (SPBM): families, hedge rules on both tiers and
// portfolio blocks come in as the trading system sends them.

// The time ranges of a block: the full requirement, or only each instrument's larger side.
constexpr uint8_t kFullRange = 1;
constexpr uint8_t kSingleSideRange = 3;

const SpbmFamilySums* sumsOf(MirrorDay& day, const char* familyID) {
  const KvtProductFamily* family = day.storage.productFamilies().find(familyID);
  if (family == nullptr || family->accumulator.kind != kCzce) return nullptr;
  const auto* sums = dynamic_cast<const KvtCzceSpbmAccumulator*>(family->accumulator.object.get());
  return sums == nullptr ? nullptr : &sums->family;
}

/// Every instrument is under SPBM: the account's margin is what the families' requirements
/// book (orders included), and nothing is frozen for it.
void requirementsMakeTheMargin(MirrorDay& day, const std::string& at) {
  double requirements = 0;
  for (const char* id : {"SR", "CF"}) {
    const SpbmFamilySums* sums = sumsOf(day, id);
    ASSERT_NE(sums, nullptr) << at << ": family " << id;
    requirements += sums->bookedRequirement;
  }
  const KvtAccount& account = day.account();
  EXPECT_NEAR(account.margin, requirements * account.portfolioMarginRatio, 1e-6) << at;
  EXPECT_NEAR(account.frozenMargin, 0, 1e-6) << at;
}

DayPlan czceSpbmPlan(uint8_t timeRange) {
  DayPlan plan;
  plan.exchanges = {kCzce};
  plan.staticRecords = [timeRange](MirrorDay& day) {
    syncStaticRecords(day, standin::czceSoftsDay(timeRange));
    // Both families joined the exchange's one cluster, which took a rule of each tier.
    const KvtProductCluster* cluster = day.storage.productClusters().find("spbm-cluster");
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->hedgeRuleCount(), 1u);
    EXPECT_EQ(cluster->addonHedgeRuleCount(), 1u);
  };
  plan.instruments = standin::czceSoftsDay(kFullRange).traded;
  plan.options.modelCheck = requirementsMakeTheMargin;
  return plan;
}

// DCE soybean days: the single-side model (any login without combination-margin type 4), and
// the rule model with no parameter, where DSM margins every instrument.

constexpr uint8_t kDceSingleSideModel = 0;
constexpr uint8_t kDceRuleModel = 4;

DayPlan dceSingleSidePlan(uint8_t model, uint8_t optionsPriceType) {
  DayPlan plan;
  plan.exchanges = {kDce};
  plan.combMarginType = model;
  plan.staticRecords = [model, optionsPriceType](MirrorDay& day) {
    syncStaticRecords(day, standin::dceSoybeanDay(optionsPriceType));
    auto* money = dynamic_cast<KvtDceMoneyCalculator*>(
        day.storage.exchanges().findByDescriptor(kDce)->moneyCalculator());
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->marginDispatcher().ruleEnabled(), model == kDceRuleModel);
  };
  plan.instruments = standin::dceSoybeanDay(0).traded;
  return plan;
}

// SHFE copper days under the single-side model, and under the portfolio model (3) and the
// portfolio prices charged one by one (1, 4) with a portfolio margin ratio of 1.1.

constexpr uint8_t kShfeSingleSide = 0;

DayPlan shfePlan(uint8_t optionsPriceType, uint8_t model) {
  DayPlan plan;
  plan.exchanges = {kShfe};
  plan.instruments = standin::shfeCopperDay(0).traded;
  plan.options.closeOffset = '3';
  plan.staticRecords = [optionsPriceType, model, copper = plan.instruments](MirrorDay& day) {
    syncStaticRecords(day, standin::shfeCopperDay(optionsPriceType, model));
    if (model == kShfeSingleSide) return;
    day.account().portfolioMarginRatio = 1.1;
    // Every instrument is under the model, with its sums, its family's and its cluster's.
    for (const TradedInstrument& traded : copper) {
      const KVTInstrumentInternal* instrument = day.storage.instruments().find(traded.id.c_str());
      ASSERT_NE(instrument, nullptr);
      EXPECT_EQ(instrument->combMarginParams[1].type, model);
      const KvtProductFamily* family = instrument->product->family;
      ASSERT_TRUE(family != nullptr && family->cluster != nullptr) << traded.id;
      EXPECT_STREQ(family->familyID, "cu");
      EXPECT_NE(instrument->accumulator.object, nullptr);
      EXPECT_NE(family->accumulator.object, nullptr);
      EXPECT_NE(family->cluster->accumulator.object, nullptr);
    }
  };
  return plan;
}

std::vector<MarketDays> markets() {
  std::vector<MarketDays> rows;
  const std::string type = "PriceType";
  for (uint8_t t : {0, 1, 2}) {
    const std::string priceType = type + std::to_string(t);
    rows.push_back({"CffexSingleSide" + priceType, cffexPlan(0, t), 5, 3,
                    reloginAndRepeatedParameters(cffexIndexDay, t)});
    rows.push_back({"CffexRcams" + priceType, rcamsPlan(t), 5, repricesAtTheMarket(t) ? 0u : 3u,
                    reloginAndRepeatedParameters(cffexIndexDay, t)});
    rows.push_back({"Czce" + priceType, twoMonthsAndACallPlan(kSugar, t), 5, 3, {}});
    for (uint8_t model : {kDceSingleSideModel, kDceRuleModel}) {
      rows.push_back({"DceSingleSideModel" + std::to_string(model) + priceType,
                      dceSingleSidePlan(model, t),
                      5,
                      3,
                      {}});
    }
    rows.push_back({"Gfex" + priceType, twoMonthsAndACallPlan(kSilicon, t), 5, 3, {}});
    rows.push_back({"Shfe" + priceType, shfePlan(t, kShfeSingleSide), 5, 3, {}});
    for (uint8_t model : {3, 1, 4}) {
      rows.push_back(
          {"ShfePortfolioModel" + std::to_string(model) + priceType, shfePlan(t, model), 3, 2, {}});
    }
  }
  for (uint8_t range : {kFullRange, kSingleSideRange}) {
    rows.push_back({"CzceSpbmTimeRange" + std::to_string(range), czceSpbmPlan(range), 5, 3,
                    reloginAndRepeatedParameters(standin::czceSoftsDay, range)});
  }
  return rows;
}

std::vector<MarketDays> marketsWhere(uint32_t MarketDays::*seeds) {
  std::vector<MarketDays> rows;
  for (MarketDays& row : markets()) {
    if (row.*seeds > 0) rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<MarketDays> marketsChangedInMidDay() {
  std::vector<MarketDays> rows;
  for (MarketDays& row : markets()) {
    if (row.midDay) rows.push_back(std::move(row));
  }
  return rows;
}

void PrintTo(const MarketDays& row, std::ostream* out) {
  *out << row.name;
}

std::string rowName(const ::testing::TestParamInfo<MarketDays>& info) {
  return info.param.name;
}

class RandomDayInvariants : public ::testing::TestWithParam<MarketDays> {};

TEST_P(RandomDayInvariants, KeepsTheInvariantsAndEndsWithNothingFrozenAndNoMargin) {
  expectInvariantsOverSeeds(GetParam().plan, GetParam().invariantSeeds);
}

INSTANTIATE_TEST_SUITE_P(Markets, RandomDayInvariants,
                         ::testing::ValuesIn(marketsWhere(&MarketDays::invariantSeeds)), rowName);

class RandomDayOrderings : public ::testing::TestWithParam<MarketDays> {};

TEST_P(RandomDayOrderings, EndsAlikeWhateverOrderTheReportsAndTradesComeIn) {
  expectAlikeInAnyOrder(GetParam().plan, GetParam().alikeSeeds);
}

INSTANTIATE_TEST_SUITE_P(Markets, RandomDayOrderings,
                         ::testing::ValuesIn(marketsWhere(&MarketDays::alikeSeeds)), rowName);

class RandomDayChangedInMidDay : public ::testing::TestWithParam<MarketDays> {};

TEST_P(RandomDayChangedInMidDay, AReloginOrRepeatedParametersChangeNoFigure) {
  expectMidDayChangesChangeNothing(GetParam().plan, GetParam().midDay, 3);
}

INSTANTIATE_TEST_SUITE_P(Markets, RandomDayChangedInMidDay,
                         ::testing::ValuesIn(marketsChangedInMidDay()), rowName);

}  // namespace
}  // namespace kvt::calc_test
