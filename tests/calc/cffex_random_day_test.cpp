// Seeded random CFFEX days through the mirror, under the single-side model and under the
// portfolio (RCAMS) model.
#include <gtest/gtest.h>

#include <string>

#include "model/product_cluster.h"
#include "random_day.h"

namespace kvt::calc_test {
namespace {

namespace ev = storage_event;
using mirror_test::setText;
using mirror_test::StorageFixture;

constexpr uint8_t kCffex = 5;
constexpr uint8_t kRcamsCombMarginType = 2;
constexpr char kHedgeFlag = '1';

// The parameter types of the portfolio model: netted with offsets, or charged in full.
constexpr uint8_t kNettedType = 0;
constexpr uint8_t kNoOffsetType = 2;

// Families and the cluster of the portfolio model, by the numbers the trading system gives.
constexpr uint32_t kIfFamily = 1;
constexpr uint32_t kIhFamily = 2;
constexpr uint32_t kIoFamily = 3;
constexpr uint32_t kCluster = 30;

/// The static records of an index day, kept so that a day may be sent them again.
struct IndexDay {
  FtdExchangeFeatures features{};
  std::vector<FtdPreInstrument> instruments;
  std::vector<FtdInstrumentRatio> ratios;
  std::vector<FtdInstrumentCombMarginParam> parameters;
  std::vector<FtdProductHedgeRule> rules;

  void sendAll(MirrorDay& day) const {
    for (const FtdPreInstrument& record : instruments) {
      ASSERT_EQ(day.sync(ev::kInstrument, record), 0);
    }
    sendParameters(day);
  }
  /// Everything but the instruments: what a repeated parameter push carries.
  void sendParameters(MirrorDay& day) const {
    ASSERT_EQ(day.sync(ev::kExchangeFeatures, features), 0);
    for (const FtdInstrumentRatio& record : ratios) {
      ASSERT_EQ(day.sync(ev::kInstrumentRatio, record), 0);
    }
    for (const FtdInstrumentCombMarginParam& record : parameters) {
      ASSERT_EQ(day.sync(ev::kCombMarginParam, record), 0);
    }
    for (const FtdProductHedgeRule& record : rules) {
      ASSERT_EQ(day.sync(ev::kProductHedgeRule, record), 0);
    }
  }
};

/// Exchange ratios and commission of hedge flag 1; the investor's margin ratios are the
/// exchange's.
FtdInstrumentRatio ratioOf(const char* id, char productClass, double longRatio, double shortRatio) {
  FtdInstrumentRatio ratio{};
  setText(ratio.instrumentID, id);
  ratio.productClass = productClass;
  ratio.hedgeFlag = kHedgeFlag;
  ratio.longMarginRatioByMoney = longRatio;
  ratio.shortMarginRatioByMoney = shortRatio;
  ratio.secondLongMarginRatioByMoney = longRatio;
  ratio.secondShortMarginRatioByMoney = shortRatio;
  ratio.openRatioByMoney = 0.0001;
  ratio.openRatioByVolume = 1;
  ratio.closeRatioByMoney = 0.0002;
  ratio.closeRatioByVolume = 2;
  ratio.closeTodayRatioByMoney = 0.0003;
  ratio.closeTodayRatioByVolume = 3;
  return ratio;
}

/// The portfolio parameters of hedge flag 1 that put an instrument in its family and the
/// cluster: instrument offset 0.8, family offset 0.7.
FtdInstrumentCombMarginParam parameterOf(uint32_t index, uint32_t family, uint8_t type,
                                         double optionsFloor) {
  FtdInstrumentCombMarginParam record{};
  record.exchangeDescriptor = kCffex;
  record.instrumentIndex = index;
  FtdInstrumentCombMarginParam::Cffex& cffex = record.byExchange.cffex;
  cffex.unread0 = static_cast<uint8_t>(kHedgeFlag);  // the hedge flag
  cffex.enabled = 1;
  cffex.unread1 = type;  // the parameter type
  cffex.intraInstrumentRate = 0.8;
  cffex.optionsFloorRate = optionsFloor;
  cffex.intraFamilyRate = 0.7;
  cffex.familyNumber = family;
  cffex.clusterNumber = kCluster;
  return record;
}

/// IF futures of two months (multiple 300, pre-settlement 4,000, ratios long 0.10 and short
/// 0.12, single-side), IH futures (multiple 300, pre-settlement 3,000, ratios 0.10) and calls
/// on the first IF month (multiple 100, strike 4,000, pre-settlement 50). For the portfolio
/// model each product is its own family in one cluster, with the rule IF-IH at 0.6; the
/// second IF month is charged without offsets, and the calls have a floor of 3,000 a lot.
IndexDay indexDay(uint8_t optionsPriceType) {
  IndexDay d;
  d.features.descriptor = kCffex;
  d.features.optionsPositionMarginPriceType = optionsPriceType;
  d.features.optionsFrozenMarginPriceType = optionsPriceType;
  struct Future {
    const char* id;
    const char* product;
    double preSettlement;
    double longRatio, shortRatio;
    uint32_t family;
    uint8_t type;
  };
  const Future futures[] = {{"IF2506", "IF", 4000, 0.10, 0.12, kIfFamily, kNettedType},
                            {"IF2509", "IF", 4000, 0.10, 0.12, kIfFamily, kNoOffsetType},
                            {"IH2506", "IH", 3000, 0.10, 0.10, kIhFamily, kNettedType}};
  uint32_t index = 1;
  for (const Future& f : futures) {
    FtdPreInstrument record = StorageFixture::instrument(kCffex, index, f.id, f.product, f.product);
    record.volumeMultiple = 300;
    record.priceTick = 0.2;
    record.preSettlementPrice = f.preSettlement;
    record.allowDelivPersonOpen = '1';
    d.instruments.push_back(record);
    d.ratios.push_back(ratioOf(f.id, '1', f.longRatio, f.shortRatio));
    d.parameters.push_back(parameterOf(index, f.family, f.type, 0));
    ++index;
  }
  FtdPreInstrument call =
      StorageFixture::option(kCffex, index, "IO2506-C-4000", "IO", "IO", "IF2506");
  call.volumeMultiple = 100;
  call.priceTick = 0.2;
  call.strikePrice = 4000;
  call.preSettlementPrice = 50;
  d.instruments.push_back(call);
  FtdInstrumentRatio callRatio = ratioOf("IO2506-C-4000", '2', 0.10, 0.12);
  callRatio.openRatioByMoney = 0;
  callRatio.closeRatioByMoney = 0;
  callRatio.closeTodayRatioByMoney = 0;
  callRatio.openRatioByVolume = 5;
  d.ratios.push_back(callRatio);
  d.parameters.push_back(parameterOf(index, kIoFamily, kNettedType, 3000));

  FtdProductHedgeRule rule{};
  rule.exchangeDescriptor = kCffex;
  rule.byExchange.cffex.priority = 1;
  rule.byExchange.cffex.leftFamilyNumber = kIfFamily;
  rule.byExchange.cffex.rightFamilyNumber = kIhFamily;
  rule.byExchange.cffex.rate = 0.6;
  d.rules.push_back(rule);
  return d;
}

const std::vector<TradedInstrument> kIndex = {{"IF2506", 4000, 0.2},
                                              {"IF2509", 4010, 0.2},
                                              {"IH2506", 3000, 0.2},
                                              {"IO2506-C-4000", 50, 0.2}};

DayPlan planOf(uint8_t combMarginType, uint8_t optionsPriceType) {
  DayPlan plan;
  plan.exchanges = {kCffex};
  plan.combMarginType = combMarginType;
  plan.staticRecords = [optionsPriceType](MirrorDay& day) {
    indexDay(optionsPriceType).sendAll(day);
    // The three families joined one cluster, which took the rule between IF and IH.
    const KvtProductCluster* cluster = day.storage.productClusters().find(std::to_string(kCluster));
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->hedgeRuleCount(), 1u);
  };
  plan.instruments = kIndex;
  return plan;
}

/// Re-logins after the 75th and 150th events, the parameters sent again after the 225th.
MidDayPlan reloginAndRepeatedParameters(uint8_t optionsPriceType) {
  return [optionsPriceType](MirrorDay& day) {
    auto relogin = [&day] { day.relogin(); };
    return std::vector<MidDayChange>{{75, "re-login", relogin},
                                     {150, "second re-login", relogin},
                                     {225, "repeated parameters", [&day, optionsPriceType] {
                                        indexDay(optionsPriceType).sendParameters(day);
                                      }}};
  };
}

class CffexSingleSideRandomDay : public ::testing::TestWithParam<uint8_t> {
 protected:
  DayPlan plan() const { return planOf(0, GetParam()); }
};

TEST_P(CffexSingleSideRandomDay, KeepsTheInvariantsAndEndsWithNothingFrozenAndNoMargin) {
  expectInvariantsOverSeeds(plan(), 5);
}

TEST_P(CffexSingleSideRandomDay, EndsAlikeWhateverOrderTheReportsAndTradesComeIn) {
  expectAlikeInAnyOrder(plan(), 3);
}

TEST_P(CffexSingleSideRandomDay, AReloginOrRepeatedParametersChangeNoFigure) {
  expectMidDayChangesChangeNothing(plan(), reloginAndRepeatedParameters(GetParam()), 3);
}

INSTANTIATE_TEST_SUITE_P(OptionsPriceTypes, CffexSingleSideRandomDay, ::testing::Values(0, 1, 2));

/// Under price type 0 the written calls are re-priced at the market: held lots by the price
/// change times the lots held at the tick, which buying back at the pre-settlement risk never
/// takes off, and frozen lots on the position alone. The re-pricing stays as the exchange
/// writes it, so those days keep its residue and depend on when each trade arrived.
bool repricesAtTheMarket(uint8_t optionsPriceType) {
  return optionsPriceType == 0;
}

DayPlan rcamsPlan(uint8_t optionsPriceType) {
  DayPlan p = planOf(kRcamsCombMarginType, optionsPriceType);
  p.options.keepsRepricingResidue = repricesAtTheMarket(optionsPriceType);
  return p;
}

class CffexRcamsRandomDay : public ::testing::TestWithParam<uint8_t> {};

TEST_P(CffexRcamsRandomDay, KeepsTheInvariantsAndEndsWithNothingFrozen) {
  expectInvariantsOverSeeds(rcamsPlan(GetParam()), 5);
}

TEST_P(CffexRcamsRandomDay, AReloginOrRepeatedParametersChangeNoFigure) {
  expectMidDayChangesChangeNothing(rcamsPlan(GetParam()), reloginAndRepeatedParameters(GetParam()),
                                   3);
}

INSTANTIATE_TEST_SUITE_P(OptionsPriceTypes, CffexRcamsRandomDay, ::testing::Values(0, 1, 2));

class CffexRcamsFixedPriceRandomDay : public ::testing::TestWithParam<uint8_t> {};

TEST_P(CffexRcamsFixedPriceRandomDay, EndsAlikeWhateverOrderTheReportsAndTradesComeIn) {
  expectAlikeInAnyOrder(rcamsPlan(GetParam()), 3);
}

INSTANTIATE_TEST_SUITE_P(OptionsPriceTypes, CffexRcamsFixedPriceRandomDay, ::testing::Values(1, 2));

}  // namespace
}  // namespace kvt::calc_test
