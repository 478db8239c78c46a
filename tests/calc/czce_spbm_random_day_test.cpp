// Seeded random CZCE days under the portfolio model (SPBM), through the mirror: families,
// hedge rules on both tiers and portfolio blocks come in as the trading system sends them.
#include <gtest/gtest.h>

#include <cstring>

#include "calc/czce/czce_spbm_accumulator.h"
#include "model/account.h"
#include "model/product_cluster.h"
#include "model/product_family.h"
#include "random_day.h"

namespace kvt::calc_test {
namespace {

namespace ev = storage_event;
using mirror_test::setText;
using mirror_test::StorageFixture;

constexpr uint8_t kCzce = 4;
constexpr char kHedgeFlag = '1';

// The time ranges of a block: the full requirement, or only each instrument's larger side.
constexpr uint8_t kFullRange = 1;
constexpr uint8_t kSingleSideRange = 3;

// The tiers of a hedge rule between families.
constexpr uint8_t kBaseRule = 0;
constexpr uint8_t kAddonRule = 2;

#pragma pack(push, 1)
/// CZCE's portfolio block of a combination-margin parameter record, after its common head.
struct SpbmBlockRecord {
  char hedgeFlag;
  uint32_t enabled;
  uint8_t timeRange;
  double lockedFactor;
  double addonRate;
  double baseRate;
  double delta;
  double floorRate;
  double longOptionsFactor;
  double familyLockRate;
  int32_t lotFactor;
  double addonLockedFactor;
  double familyAddonLockRate;
};
#pragma pack(pop)
constexpr size_t kBlockStart = offsetof(FtdInstrumentCombMarginParam, byExchange);
static_assert(kBlockStart + offsetof(SpbmBlockRecord, enabled) == 37 &&
              kBlockStart + offsetof(SpbmBlockRecord, timeRange) == 41 &&
              kBlockStart + offsetof(SpbmBlockRecord, lockedFactor) == 42 &&
              kBlockStart + offsetof(SpbmBlockRecord, floorRate) == 74 &&
              kBlockStart + offsetof(SpbmBlockRecord, lotFactor) == 98 &&
              kBlockStart + offsetof(SpbmBlockRecord, addonLockedFactor) == 102 &&
              sizeof(SpbmBlockRecord) <= sizeof(FtdInstrumentCombMarginParam::ByExchange));

FtdInstrumentCombMarginParam parameterOf(uint32_t index, const SpbmBlockRecord& block) {
  FtdInstrumentCombMarginParam record{};
  record.exchangeDescriptor = kCzce;
  record.instrumentIndex = index;
  std::memcpy(record.byExchange.raw, &block, sizeof block);
  return record;
}

/// Futures rates: base 0.1, locked 0.5, add-on 0.02, add-on locked 0.5, family locks 0.3 and
/// 0.2.
SpbmBlockRecord futuresBlock(uint8_t timeRange) {
  SpbmBlockRecord b{};
  b.hedgeFlag = kHedgeFlag;
  b.enabled = 1;
  b.timeRange = timeRange;
  b.baseRate = 0.1;
  b.lockedFactor = 0.5;
  b.addonRate = 0.02;
  b.addonLockedFactor = 0.5;
  b.familyLockRate = 0.3;
  b.familyAddonLockRate = 0.2;
  return b;
}

/// Options: 10 underlying units a lot, delta 0.5, floor rate 0.3, long options at 0.1 of
/// their value, the same family locks.
SpbmBlockRecord optionsBlock(uint8_t timeRange) {
  SpbmBlockRecord b{};
  b.hedgeFlag = kHedgeFlag;
  b.enabled = 1;
  b.timeRange = timeRange;
  b.lotFactor = 10;
  b.delta = 0.5;
  b.floorRate = 0.3;
  b.longOptionsFactor = 0.1;
  b.familyLockRate = 0.3;
  b.familyAddonLockRate = 0.2;
  return b;
}

FtdProductHedgeRule ruleOf(uint32_t priority, const char* left, const char* right, uint8_t tier,
                           double rate) {
  return StorageFixture::czceRule(priority, left, right, tier, rate);
}

/// The static records of a sugar and cotton day, kept so that a day may be sent them again.
struct SoftsDay {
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

/// Sugar futures of two months (multiple 10, pre-settlement 6,000) and a call on the first
/// (strike 6,000, pre-settlement 100), all in family SR; cotton futures (multiple 5,
/// pre-settlement 14,000) in family CF. The families hedge at 0.4 on the base tier and 0.2 on
/// the add-on tier. Every instrument has a block of hedge flag 1 in `timeRange`.
SoftsDay softsDay(uint8_t timeRange) {
  SoftsDay d;
  d.features.descriptor = kCzce;
  struct Future {
    const char* id;
    const char* product;
    int32_t multiple;
    double preSettlement;
  };
  const Future futures[] = {
      {"SR505", "SR", 10, 6000}, {"SR509", "SR", 10, 6000}, {"CF505", "CF", 5, 14000}};
  uint32_t index = 1;
  for (const Future& f : futures) {
    FtdPreInstrument record = StorageFixture::instrument(kCzce, index, f.id, f.product, f.product);
    record.volumeMultiple = f.multiple;
    record.priceTick = 1;
    record.preSettlementPrice = f.preSettlement;
    d.instruments.push_back(record);
    d.parameters.push_back(parameterOf(index, futuresBlock(timeRange)));
    ++index;
  }
  FtdPreInstrument call = StorageFixture::option(kCzce, index, "SR505C6000", "SR", "SR_o", "SR505");
  call.volumeMultiple = 10;
  call.priceTick = 0.5;
  call.strikePrice = 6000;
  call.preSettlementPrice = 100;
  d.instruments.push_back(call);
  d.parameters.push_back(parameterOf(index, optionsBlock(timeRange)));

  for (const FtdPreInstrument& instrument : d.instruments) {
    FtdInstrumentRatio ratio{};
    std::memcpy(ratio.instrumentID, instrument.instrumentID, sizeof ratio.instrumentID);
    ratio.productClass = instrument.productClass;
    ratio.hedgeFlag = kHedgeFlag;
    ratio.longMarginRatioByMoney = 0.08;
    ratio.shortMarginRatioByMoney = 0.1;
    ratio.openRatioByVolume = 2;
    ratio.closeRatioByVolume = 3;
    ratio.closeTodayRatioByVolume = 4;
    ratio.closeRatioByMoney = 0.0001;
    d.ratios.push_back(ratio);
  }
  d.rules.push_back(ruleOf(1, "SR", "CF", kBaseRule, 0.4));
  d.rules.push_back(ruleOf(2, "SR", "CF", kAddonRule, 0.2));
  return d;
}

const std::vector<TradedInstrument> kSofts = {
    {"SR505", 6000, 1}, {"SR509", 6050, 1}, {"CF505", 14000, 5}, {"SR505C6000", 100, 0.5}};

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
    softsDay(timeRange).sendAll(day);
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
                                        softsDay(timeRange).sendParameters(day);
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
