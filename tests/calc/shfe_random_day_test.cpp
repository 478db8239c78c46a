// Seeded random SHFE days under the single-side model and the portfolio models, through the
// mirror.
#include <gtest/gtest.h>

#include <tuple>

#include "model/product.h"
#include "model/product_cluster.h"
#include "model/product_family.h"
#include "random_day.h"

namespace kvt::calc_test {
namespace {

constexpr uint8_t kShfe = 1;
/// No combination-margin parameter: the single-side model.
constexpr uint8_t kSingleSide = 0;

const std::vector<TradedInstrument> kCopper = standin::shfeCopperDay(0).traded;

DayPlan planOf(uint8_t optionsPriceType, uint8_t model = kSingleSide) {
  DayPlan plan;
  plan.exchanges = {kShfe};
  plan.staticRecords = [optionsPriceType, model](MirrorDay& day) {
    syncStaticRecords(day, standin::shfeCopperDay(optionsPriceType, model));
  };
  plan.instruments = kCopper;
  plan.options.closeOffset = '3';
  return plan;
}

class ShfeRandomDay : public ::testing::TestWithParam<uint8_t> {};

TEST_P(ShfeRandomDay, KeepsTheInvariantsAndEndsWithNothingFrozenAndNoMargin) {
  expectInvariantsOverSeeds(planOf(GetParam()), 5);
}

TEST_P(ShfeRandomDay, EndsAlikeWhateverOrderTheReportsAndTradesComeIn) {
  expectAlikeInAnyOrder(planOf(GetParam()), 3);
}

INSTANTIATE_TEST_SUITE_P(OptionsPriceTypes, ShfeRandomDay, ::testing::Values(0, 1, 2));

/// The portfolio model (3) and the portfolio prices charged one by one (1, 4), under each
/// options price type of the exchange, with a portfolio margin ratio of 1.1.
class ShfePortfolioRandomDay : public ::testing::TestWithParam<std::tuple<uint8_t, uint8_t>> {
 protected:
  static DayPlan plan() {
    const uint8_t model = std::get<0>(GetParam());
    DayPlan plan = planOf(std::get<1>(GetParam()), model);
    plan.staticRecords = [model, records = plan.staticRecords](MirrorDay& day) {
      records(day);
      day.account().portfolioMarginRatio = 1.1;
      // Every instrument is under the model, with its sums, its family's and its cluster's.
      for (const TradedInstrument& traded : kCopper) {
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
};

TEST_P(ShfePortfolioRandomDay, KeepsTheInvariantsAndEndsWithNothingFrozenAndNoMargin) {
  expectInvariantsOverSeeds(plan(), 3);
}

TEST_P(ShfePortfolioRandomDay, EndsAlikeWhateverOrderTheReportsAndTradesComeIn) {
  expectAlikeInAnyOrder(plan(), 2);
}

INSTANTIATE_TEST_SUITE_P(ModelsAndPriceTypes, ShfePortfolioRandomDay,
                         ::testing::Combine(::testing::Values(3, 1, 4),
                                            ::testing::Values(0, 1, 2)));

}  // namespace
}  // namespace kvt::calc_test
