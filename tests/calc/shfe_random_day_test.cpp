// Seeded random SHFE days under the single-side model, through the mirror.
#include <gtest/gtest.h>

#include "random_day.h"

namespace kvt::calc_test {
namespace {

namespace ev = storage_event;
using mirror_test::setText;
using mirror_test::StorageFixture;

constexpr uint8_t kShfe = 1;

/// Copper futures of two months, single-side, and a call on the first; ratios of hedge flag 1.
void copperDay(MirrorDay& day, uint8_t optionsPriceType) {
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

  for (const char* id : {"cu2506", "cu2507", "cu2506C70000"}) {
    FtdInstrumentRatio ratio{};
    setText(ratio.instrumentID, id);
    ratio.productClass = id[6] == 'C' ? '2' : '1';
    ratio.hedgeFlag = '1';
    ratio.longMarginRatioByMoney = 0.125;
    ratio.shortMarginRatioByMoney = 0.25;
    ratio.openRatioByVolume = 2;
    ratio.closeRatioByVolume = 3;
    ratio.closeTodayRatioByVolume = 4;
    ratio.openRatioByMoney = 0.0001;
    ratio.execRatioByVolume = 1;
    ASSERT_EQ(day.sync(ev::kInstrumentRatio, ratio), 0);
  }
}

const std::vector<TradedInstrument> kCopper = {
    {"cu2506", 70000, 10}, {"cu2507", 70100, 10}, {"cu2506C70000", 1000, 2}};

RandomDayOptions options(uint32_t seed, uint32_t orderingSeed) {
  RandomDayOptions o;
  o.seed = seed;
  o.orderingSeed = orderingSeed;
  o.closeOffset = '3';
  return o;
}

class ShfeRandomDay : public ::testing::TestWithParam<uint8_t> {};

TEST_P(ShfeRandomDay, KeepsTheInvariantsAndEndsWithNothingFrozenAndNoMargin) {
  for (uint32_t seed = 1; seed <= 5 && !HasFailure(); ++seed) {
    MirrorDay day({kShfe});
    copperDay(day, GetParam());
    RandomDay random(day, kCopper, options(seed, seed));
    random.run();
    random.flatten();
    EXPECT_GT(random.tradesSent(), 50);
  }
}

TEST_P(ShfeRandomDay, EndsAlikeWhateverOrderTheReportsAndTradesComeIn) {
  for (uint32_t seed = 1; seed <= 3 && !HasFailure(); ++seed) {
    std::vector<DaySnapshot> ends;
    for (uint32_t ordering = 1; ordering <= 3; ++ordering) {
      MirrorDay day({kShfe});
      copperDay(day, GetParam());
      RandomDay random(day, kCopper, options(seed, ordering));
      random.run();
      random.finishOrders();
      random.closingTicks();
      ends.push_back(random.snapshot());
    }
    expectAlike(ends, seed);
  }
}

INSTANTIATE_TEST_SUITE_P(OptionsPriceTypes, ShfeRandomDay, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace kvt::calc_test
