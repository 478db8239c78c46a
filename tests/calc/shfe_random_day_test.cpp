// Seeded random SHFE days under the single-side model and the portfolio models, through the
// mirror.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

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
/// No combination-margin parameter: the single-side model.
constexpr uint8_t kSingleSide = 0;

/// The combination-margin parameter of hedge flag 1 for a model type, with options risk rate
/// 0.5, floor 0.2, family offset 0.8 and cluster offset 0.5, in the metals cluster.
FtdInstrumentCombMarginParam portfolioParameter(uint32_t index, uint8_t type) {
#pragma pack(push, 1)
  struct Block {
    char hedgeFlag;
    uint8_t type;
    double rates[4];
  };
#pragma pack(pop)
  static_assert(sizeof(Block) == offsetof(FtdInstrumentCombMarginParam::Shfe, clusterID));
  const Block block{'1', type, {0.5, 0.2, 0.8, 0.5}};
  FtdInstrumentCombMarginParam field{};
  field.exchangeDescriptor = kShfe;
  field.instrumentIndex = index;
  std::memcpy(field.byExchange.raw, &block, sizeof block);
  setText(field.byExchange.shfe.clusterID, "metals");
  return field;
}

/// Copper futures of two months, single-side, and a call on the first; ratios of hedge flag 1
/// (the exchange's somewhat below the investor's), and the parameters of `model` unless it is
/// the single-side model.
void copperDay(MirrorDay& day, uint8_t optionsPriceType, uint8_t model = kSingleSide) {
  FtdExchangeFeatures features{};
  features.descriptor = kShfe;
  features.optionsPositionMarginPriceType = optionsPriceType;
  features.optionsFrozenMarginPriceType = optionsPriceType;
  ASSERT_EQ(day.sync(ev::kExchangeFeatures, features), 0);
  uint32_t index = 1;
  for (const char* id : {"cu2506", "cu2507"}) {
    FtdPreInstrument future = StorageFixture::instrument(kShfe, index++, id, "cu", "cu");
    future.volumeMultiple = 5;
    future.priceTick = 10;
    future.preSettlementPrice = 70000;
    future.allowDelivPersonOpen = '1';
    ASSERT_EQ(day.sync(ev::kInstrument, future), 0);
  }
  FtdPreInstrument call =
      StorageFixture::option(kShfe, index++, "cu2506C70000", "cu", "cu_o", "cu2506");
  call.volumeMultiple = 5;
  call.priceTick = 2;
  call.strikePrice = 70000;
  call.preSettlementPrice = 1000;
  ASSERT_EQ(day.sync(ev::kInstrument, call), 0);

  index = 1;
  for (const char* id : {"cu2506", "cu2507", "cu2506C70000"}) {
    FtdInstrumentRatio ratio{};
    setText(ratio.instrumentID, id);
    ratio.productClass = id[6] == 'C' ? '2' : '1';
    ratio.hedgeFlag = '1';
    ratio.longMarginRatioByMoney = 0.125;
    ratio.shortMarginRatioByMoney = 0.25;
    ratio.secondLongMarginRatioByMoney = 0.1;
    ratio.secondShortMarginRatioByMoney = 0.2;
    ratio.openRatioByVolume = 2;
    ratio.closeRatioByVolume = 3;
    ratio.closeTodayRatioByVolume = 4;
    ratio.openRatioByMoney = 0.0001;
    ratio.execRatioByVolume = 1;
    ASSERT_EQ(day.sync(ev::kInstrumentRatio, ratio), 0);
    if (model != kSingleSide) {
      ASSERT_EQ(day.sync(ev::kCombMarginParam, portfolioParameter(index++, model)), 0);
    }
  }
}

const std::vector<TradedInstrument> kCopper = {
    {"cu2506", 70000, 10}, {"cu2507", 70100, 10}, {"cu2506C70000", 1000, 2}};

DayPlan planOf(uint8_t optionsPriceType, uint8_t model = kSingleSide) {
  DayPlan plan;
  plan.exchanges = {kShfe};
  plan.staticRecords = [optionsPriceType, model](MirrorDay& day) {
    copperDay(day, optionsPriceType, model);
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
