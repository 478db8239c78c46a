// Seeded random CZCE days under the single-side model, through the mirror.
#include <gtest/gtest.h>

#include "random_day.h"

namespace kvt::calc_test {
namespace {

namespace ev = storage_event;
using mirror_test::setText;
using mirror_test::StorageFixture;

constexpr uint8_t kCzce = 4;

/// Sugar futures of two months and a call on the first; ratios of hedge flag 1, no portfolio
/// block.
void sugarDay(MirrorDay& day, uint8_t optionsPriceType) {
  // The records are synced in dependency order: the exchange's features, the futures, the call
  // that names SR505 as its underlying, and last the ratios, which refer to instruments by ID.
  FtdExchangeFeatures features{};
  features.descriptor = kCzce;
  // Held and frozen option margin use the same price type, so one test parameter covers both.
  features.optionsPositionMarginPriceType = optionsPriceType;
  features.optionsFrozenMarginPriceType = optionsPriceType;
  ASSERT_EQ(day.sync(ev::kExchangeFeatures, features), 0);
  uint32_t index = 1;
  for (const char* id : {"SR505", "SR509"}) {
    FtdPreInstrument future = StorageFixture::instrument(kCzce, index++, id, "SR", "SR");
    future.volumeMultiple = 10;
    future.priceTick = 1;
    future.preSettlementPrice = 6000;
    future.allowDelivPersonOpen = '1';
    ASSERT_EQ(day.sync(ev::kInstrument, future), 0);
  }
  FtdPreInstrument call =
      StorageFixture::option(kCzce, index++, "SR505C6000", "SR", "SR_o", "SR505");
  call.volumeMultiple = 10;
  call.priceTick = 0.5;
  call.strikePrice = 6000;
  call.preSettlementPrice = 100;
  ASSERT_EQ(day.sync(ev::kInstrument, call), 0);

  for (const char* id : {"SR505", "SR509", "SR505C6000"}) {
    FtdInstrumentRatio ratio{};
    setText(ratio.instrumentID, id);
    // The sixth character tells the call from the futures. For a five-character ID it is the
    // terminating zero, so the read stays within the string.
    ratio.productClass = id[5] == 'C' ? '2' : '1';
    ratio.hedgeFlag = '1';
    ratio.longMarginRatioByMoney = 0.08;
    ratio.shortMarginRatioByMoney = 0.1;
    ratio.openRatioByVolume = 2;
    ratio.closeRatioByVolume = 3;
    ratio.closeTodayRatioByVolume = 4;
    ratio.closeRatioByMoney = 0.0001;
    ratio.execRatioByVolume = 1;
    ASSERT_EQ(day.sync(ev::kInstrumentRatio, ratio), 0);
  }
}

// The last number of each entry equals the price tick synced for that instrument, and the two must
// be changed together.
const std::vector<TradedInstrument> kSugar = {
    {"SR505", 6000, 1}, {"SR509", 6050, 1}, {"SR505C6000", 100, 0.5}};

DayPlan planOf(uint8_t optionsPriceType) {
  DayPlan plan;
  plan.exchanges = {kCzce};
  // The price type is captured by value because the plan, and the function stored in it, outlive
  // this call.
  plan.staticRecords = [optionsPriceType](MirrorDay& day) { sugarDay(day, optionsPriceType); };
  plan.instruments = kSugar;
  return plan;
}

class CzceRandomDay : public ::testing::TestWithParam<uint8_t> {};

TEST_P(CzceRandomDay, KeepsTheInvariantsAndEndsWithNothingFrozenAndNoMargin) {
  expectInvariantsOverSeeds(planOf(GetParam()), 5);
}

TEST_P(CzceRandomDay, EndsAlikeWhateverOrderTheReportsAndTradesComeIn) {
  expectAlikeInAnyOrder(planOf(GetParam()), 3);
}

// Both tests run once for each of the three price types, six runs in all.
INSTANTIATE_TEST_SUITE_P(OptionsPriceTypes, CzceRandomDay, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace kvt::calc_test
