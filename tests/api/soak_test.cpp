// The fault soak: each market's seeded day run without faults and with them ends alike, and no
// trade is lost or called back twice. SOAK_SEEDS sets how many fault seeds each market runs
// (a few by default; scripts/run-soak.sh runs many); KVT_TEST_SEED runs the one seed it names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "api/soak_day.h"
#include "support/test_seed.h"

namespace kvt::soak {
namespace {

constexpr double kMoneyTolerance = 1e-6;
constexpr uint32_t kDefaultSeeds = 3;

uint32_t seedCount() {
  const char* text = std::getenv("SOAK_SEEDS");
  const long count = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  return count > 0 ? static_cast<uint32_t>(count) : kDefaultSeeds;
}

/// Every figure of `faulted` equals that of `clean`, and nothing is missing on either side.
void expectSameEnd(const DayEnd& clean, const DayEnd& faulted, const std::string& label) {
  for (const auto& [name, value] : clean) {
    const auto found = faulted.find(name);
    if (found == faulted.end()) {
      ADD_FAILURE() << label << ": " << name << " missing after the faults";
    } else {
      EXPECT_NEAR(found->second, value, kMoneyTolerance) << label << ": " << name;
    }
  }
  for (const auto& [name, value] : faulted) {
    if (clean.find(name) == clean.end()) {
      ADD_FAILURE() << label << ": " << name << " = " << value << " only after the faults";
    }
  }
}

/// Each trade the trading system made was called back exactly once.
void expectEveryTradeOnce(const SoakOutcome& outcome, const std::string& label) {
  EXPECT_EQ(static_cast<int>(outcome.tradeCallbacks.size()), outcome.trades) << label;
  for (const auto& [id, calls] : outcome.tradeCallbacks) {
    EXPECT_EQ(calls, 1) << label << ": trade " << id;
  }
}

}  // namespace

void PrintTo(const SoakMarket& market, std::ostream* out) {
  *out << market.name;
}

namespace {

class Soak : public ::testing::TestWithParam<SoakMarket> {};

TEST_P(Soak, ADayWithFaultsEndsAsTheSameDayWithout) {
  const SoakMarket& market = GetParam();
  const uint32_t seeds = seedCount();
  int cuts = 0;
  int staticCuts = 0;
  int recoveries = 0;
  const std::vector<uint32_t> run = testing_support::testSeeds(seeds);
  for (uint32_t seed : run) {
    if (HasFailure()) break;
    const std::string label = std::string(market.name) + ", seed " + std::to_string(seed);
    SoakOutcome clean;
    {
      SoakDay day(market, {.daySeed = seed, .faultSeed = 0});
      clean = day.run();
    }
    SoakOutcome faulted;
    {
      SoakDay day(market, {.daySeed = seed, .faultSeed = seed});
      faulted = day.run();
    }
    ASSERT_FALSE(clean.end.empty()) << label;
    EXPECT_GT(clean.trades, 10) << label;
    EXPECT_EQ(faulted.trades, clean.trades) << label;
    expectSameEnd(clean.end, faulted.end, label);
    expectEveryTradeOnce(clean, label + " without faults");
    expectEveryTradeOnce(faulted, label + " with faults");
    cuts += faulted.cuts;
    staticCuts += faulted.staticCuts;
    recoveries += faulted.recoveries;
  }
  std::printf("soak %s: %zu seeds, %d cuts (%d in the first static records), %d recoveries\n",
              market.name, run.size(), cuts, staticCuts, recoveries);
  EXPECT_GT(cuts, 0);
}

INSTANTIATE_TEST_SUITE_P(Markets, Soak, ::testing::ValuesIn(soakMarkets()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvt::soak
