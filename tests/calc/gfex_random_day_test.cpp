// Seeded random GFEX days: the single-side model charged in full on each side, through the
// mirror.
#include <gtest/gtest.h>

#include "random_day.h"

namespace kvt::calc_test {
namespace {

namespace ev = storage_event;
using mirror_test::setText;
using mirror_test::StorageFixture;

constexpr uint8_t kGfex = 6;

/// Industrial silicon futures of two months and a call on the first; ratios of hedge flag 1,
/// commission of every kind.
void siliconDay(MirrorDay& day, uint8_t optionsPriceType) {
  // Value-initialised, so every feature not named here goes in as zero.
  FtdExchangeFeatures features{};
  features.descriptor = kGfex;
  features.optionsPositionMarginPriceType = optionsPriceType;
  features.optionsFrozenMarginPriceType = optionsPriceType;
  // A failed ASSERT_EQ returns at once from the function around it, which is why siliconDay has to
  // return void.
  ASSERT_EQ(day.sync(ev::kExchangeFeatures, features), 0);
  // One counter runs through both futures and the call, so they get the distinct indexes 1, 2 and
  // 3.
  uint32_t index = 1;
  for (const char* id : {"si2509", "si2511"}) {
    FtdPreInstrument future = StorageFixture::instrument(kGfex, index++, id, "si", "si");
    future.volumeMultiple = 5;
    future.priceTick = 5;
    future.preSettlementPrice = 10000;
    future.allowDelivPersonOpen = '1';
    ASSERT_EQ(day.sync(ev::kInstrument, future), 0);
  }
  FtdPreInstrument call =
      StorageFixture::option(kGfex, index++, "si2509-C-10000", "si", "si_o", "si2509");
  call.volumeMultiple = 5;
  call.priceTick = 1;
  call.strikePrice = 10000;
  call.preSettlementPrice = 200;
  ASSERT_EQ(day.sync(ev::kInstrument, call), 0);

  for (const char* id : {"si2509", "si2511", "si2509-C-10000"}) {
    FtdInstrumentRatio ratio{};
    setText(ratio.instrumentID, id);
    // A futures id has six characters, so id[6] is its terminating null and gives '1'. In
    // "si2509-C-10000" index 6 holds the first dash and gives '2'. An id of another length would
    // break this test.
    ratio.productClass = id[6] == '-' ? '2' : '1';
    ratio.hedgeFlag = '1';
    // The two sides differ so that a mixed-up side shows in the sums: one lot at 10000 with
    // multiple 5 comes to 5000 long but 6000 short.
    ratio.longMarginRatioByMoney = 0.1;
    ratio.shortMarginRatioByMoney = 0.12;
    ratio.openRatioByVolume = 1;
    ratio.closeRatioByVolume = 2;
    ratio.closeTodayRatioByVolume = 3;
    ratio.openRatioByMoney = 0.0001;
    ratio.closeTodayRatioByMoney = 0.0002;
    ratio.execRatioByVolume = 5;
    ASSERT_EQ(day.sync(ev::kInstrumentRatio, ratio), 0);
  }
}

// Ids and ticks have to match the instruments siliconDay sends: ticks of 5 for the futures and 1
// for the call.
const std::vector<TradedInstrument> kSilicon = {
    {"si2509", 10000, 5}, {"si2511", 10050, 5}, {"si2509-C-10000", 200, 1}};

DayPlan planOf(uint8_t optionsPriceType) {
  DayPlan plan;
  plan.exchanges = {kGfex};
  // The price type is captured by value because the lambda is kept in the plan and runs after
  // planOf has returned.
  plan.staticRecords = [optionsPriceType](MirrorDay& day) { siliconDay(day, optionsPriceType); };
  plan.instruments = kSilicon;
  return plan;
}

class GfexRandomDay : public ::testing::TestWithParam<uint8_t> {};

TEST_P(GfexRandomDay, KeepsTheInvariantsAndEndsWithNothingFrozenAndNoMargin) {
  expectInvariantsOverSeeds(planOf(GetParam()), 5);
}

TEST_P(GfexRandomDay, EndsAlikeWhateverOrderTheReportsAndTradesComeIn) {
  expectAlikeInAnyOrder(planOf(GetParam()), 3);
}

// Each value serves as both the position and the frozen price type, so the two tests run three
// times each.
INSTANTIATE_TEST_SUITE_P(OptionsPriceTypes, GfexRandomDay, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace kvt::calc_test
