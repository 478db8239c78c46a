// Seeded random CZCE days under the portfolio model (SPBM), through the mirror: families,
// hedge rules on both tiers and portfolio blocks come in as the trading system sends them.
#include <gtest/gtest.h>

#include "calc/czce/czce_spbm_accumulator.h"
#include "model/account.h"
#include "model/product_cluster.h"
#include "model/product_family.h"
#include "random_day.h"

namespace kvt::calc_test {
namespace {

constexpr uint8_t kCzce = 4;

// The time ranges of a block: the full requirement, or only each instrument's larger side.
constexpr uint8_t kFullRange = 1;
constexpr uint8_t kSingleSideRange = 3;

const std::vector<TradedInstrument> kSofts = standin::czceSoftsDay(kFullRange).traded;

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

DayPlan planOf(uint8_t timeRange) {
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
  plan.instruments = kSofts;
  plan.options.modelCheck = requirementsMakeTheMargin;
  return plan;
}

/// Re-logins after the 75th and 150th events, the parameters and rules sent again after the
/// 225th.
MidDayPlan reloginAndRepeatedParameters(uint8_t timeRange) {
  return [timeRange](MirrorDay& day) {
    auto relogin = [&day] { day.relogin(); };
    return std::vector<MidDayChange>{{75, "re-login", relogin},
                                     {150, "second re-login", relogin},
                                     {225, "repeated parameters", [&day, timeRange] {
                                        syncParameters(day, standin::czceSoftsDay(timeRange));
                                      }}};
  };
}

class CzceSpbmRandomDay : public ::testing::TestWithParam<uint8_t> {};

TEST_P(CzceSpbmRandomDay, KeepsTheInvariantsAndEndsWithNothingFrozenAndNoMargin) {
  expectInvariantsOverSeeds(planOf(GetParam()), 5);
}

TEST_P(CzceSpbmRandomDay, EndsAlikeWhateverOrderTheReportsAndTradesComeIn) {
  expectAlikeInAnyOrder(planOf(GetParam()), 3);
}

TEST_P(CzceSpbmRandomDay, AReloginOrRepeatedParametersChangeNoFigure) {
  expectMidDayChangesChangeNothing(planOf(GetParam()), reloginAndRepeatedParameters(GetParam()), 3);
}

INSTANTIATE_TEST_SUITE_P(TimeRanges, CzceSpbmRandomDay,
                         ::testing::Values(kFullRange, kSingleSideRange));

}  // namespace
}  // namespace kvt::calc_test
