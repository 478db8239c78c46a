// Seeded random CFFEX days through the mirror, under the single-side model and under the
// portfolio (RCAMS) model.
#include <gtest/gtest.h>

#include <string>

#include "model/product_cluster.h"
#include "random_day.h"

namespace kvt::calc_test {
namespace {

constexpr uint8_t kCffex = 5;
constexpr uint8_t kRcamsCombMarginType = 2;

const std::vector<TradedInstrument> kIndex = standin::cffexIndexDay(0).traded;

DayPlan planOf(uint8_t combMarginType, uint8_t optionsPriceType) {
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
                                        syncParameters(day,
                                                       standin::cffexIndexDay(optionsPriceType));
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
