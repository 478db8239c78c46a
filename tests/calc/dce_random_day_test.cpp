// Seeded random DCE days under the rule model (combination-margin type 4), every instrument
// under its rule parameter, the requirement worked out from the positions alone. The days of
// the single-side model and of the rule model without parameters are rows of random_day_test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "model/exchange.h"
#include "model/instrument.h"
#include "model/position.h"
#include "model/product.h"
#include "model/product_cluster.h"
#include "model/product_family.h"
#include "random_day.h"
#include "support/test_seed.h"

namespace kvt::calc_test {
namespace {

constexpr uint8_t kDce = 3;
constexpr uint8_t kRuleModel = 4;

/// Soybean meal of two months with a call and a put on the first (family m), and soybean
/// oil of one month (family y).
const std::vector<TradedInstrument> kSoybeans = standin::dceSoybeanDay(0).traded;

/// The static records of the day: for a day under the rule model with a `timeRange`, every
/// instrument's rule parameter and the hedge rule between the two families. Without
/// `timeRange` the rule model margins every instrument by DSM.
void soybeanDay(MirrorDay& day, uint8_t optionsPriceType, uint8_t timeRange = 0) {
  syncStaticRecords(day, standin::dceSoybeanDay(optionsPriceType, timeRange));
}

RandomDayOptions options(uint32_t seed, uint32_t orderingSeed) {
  RandomDayOptions o;
  o.seed = seed;
  o.orderingSeed = orderingSeed;
  return o;
}

// The rule model, every instrument under its parameter, per time range. The rule model does
// not price options by the exchange's price types: it counts them as standard lots.
//
// Under hedge rules (time range 1) the account may keep a rounding residue: a family's
// recompute adds the inter-product charges of both families of a rule to its own running
// total, so the totals of m and y drift apart by equal and opposite amounts while their sum
// stays the true requirement. Each total is rounded up alone, and a negative total with a
// fraction rounds up too (-0.4 books 1, 0.4 books 1). A family with a positive total books
// less than 1 beyond it, one with a negative total less than 2: in this two-family cluster the
// account holds less than 4 beyond the true requirement, and a flat day, whose totals are x
// and -x, books 2 whenever x has a fraction. Which family carries how much depends on the
// order of the events, so orderings may differ by as much.
constexpr double kHedgeRuleResidue = 4;
constexpr double kFlatHedgeRuleResidue = 2;
constexpr double kMoneyTolerance = 1e-6;

class DceRuleRandomDay : public ::testing::TestWithParam<uint8_t> {
 protected:
  static uint8_t timeRange() { return GetParam(); }
  static bool locksAcrossFamilies() { return timeRange() == 1; }
  static double residue() { return locksAcrossFamilies() ? kHedgeRuleResidue : kMoneyTolerance; }
  static double flatResidue() {
    return locksAcrossFamilies() ? kFlatHedgeRuleResidue : kMoneyTolerance;
  }

  static void expectRuleModel(MirrorDay& day) {
    for (const TradedInstrument& traded : kSoybeans) {
      const KVTInstrumentInternal* instrument = day.storage.instruments().find(traded.id.c_str());
      ASSERT_NE(instrument, nullptr);
      EXPECT_NE(instrument->combMarginParams[1].ruleFlag, 0u) << traded.id;
      const KvtProductFamily* family = instrument->product->family;
      ASSERT_TRUE(family != nullptr && family->cluster != nullptr) << traded.id;
      EXPECT_NE(family->accumulator.object, nullptr) << traded.id;
    }
  }

  /// The requirement worked out from the positions alone, for the time ranges without
  /// locking across families: per family, standard lots (a put counted the other way round)
  /// netted long against short at the time range's intra rate (time range 3 nets nothing),
  /// the rest at the unit margin, the per-lot parts on top, rounded up to a whole amount.
  static double requirementOfPositions(MirrorDay& day) {
    struct FamilySums {
      double standardLong = 0, standardShort = 0, lotPart = 0, unitMargin = 0, intraRate = 0;
    };
    std::map<char, FamilySums> families;
    for (const TradedInstrument& traded : kSoybeans) {
      const KVTInstrumentInternal* instrument = day.storage.instruments().find(traded.id.c_str());
      const double longLots = int32_t{instrument->longPosition->position};
      const double shortLots = int32_t{instrument->shortPosition->position};
      const standin::DceRuleFigures f = standin::soybeanRuleFiguresOf(traded.id);
      FamilySums& sums = families[traded.id[0]];
      const bool put = traded.id.find("-P-") != std::string::npos;
      (put ? sums.standardShort : sums.standardLong) += longLots * f.standardFactor;
      (put ? sums.standardLong : sums.standardShort) += shortLots * f.standardFactor;
      sums.lotPart += longLots * f.longLotRate + shortLots * f.shortLotRate;
      sums.unitMargin = f.unitMargin;
      sums.intraRate = timeRange() == 2 ? f.intraRateRange2 : 0;
    }
    double total = 0;
    for (const auto& [id, s] : families) {
      const double locked = timeRange() == 3 ? 0 : std::min(s.standardLong, s.standardShort);
      const double requirement = 2 * s.intraRate * locked * s.unitMargin +
                                 (s.standardLong + s.standardShort - 2 * locked) * s.unitMargin +
                                 s.lotPart;
      total += std::ceil(requirement - kMoneyTolerance);
    }
    return total;
  }

  void expectBookedRequirement(MirrorDay& day, const std::string& where) {
    if (locksAcrossFamilies()) return;
    EXPECT_NEAR(day.account().margin, requirementOfPositions(day), kMoneyTolerance) << where;
  }
};

TEST_P(DceRuleRandomDay, KeepsTheInvariantsAndBooksTheFamiliesRequirement) {
  constexpr int kStretches = 6;
  for (uint32_t seed : testing_support::testSeeds(5)) {
    if (HasFailure()) break;
    MirrorDay day({kDce}, kRuleModel);
    soybeanDay(day, 0, timeRange());
    expectRuleModel(day);
    RandomDayOptions o = options(seed, seed);
    o.events = 50;
    o.flatMeansNoMargin = !locksAcrossFamilies();
    RandomDay random(day, kSoybeans, o);
    for (int stretch = 1; stretch <= kStretches; ++stretch) {
      random.run();
      expectBookedRequirement(
          day, "seed " + std::to_string(seed) + ", stretch " + std::to_string(stretch));
    }
    random.flatten();
    const double flatMargin = day.account().margin;  // a packed member, by value
    EXPECT_LE(flatMargin, flatResidue() + kMoneyTolerance) << "seed " << seed;
    EXPECT_GE(flatMargin, -kMoneyTolerance) << "seed " << seed;
    EXPECT_GT(random.tradesSent(), 50);
  }
}

TEST_P(DceRuleRandomDay, EndsAlikeWhateverOrderTheReportsAndTradesComeIn) {
  for (uint32_t seed : testing_support::testSeeds(3)) {
    if (HasFailure()) break;
    std::vector<DaySnapshot> ends;
    for (uint32_t ordering = 1; ordering <= 3; ++ordering) {
      MirrorDay day({kDce}, kRuleModel);
      soybeanDay(day, 0, timeRange());
      RandomDay random(day, kSoybeans, options(seed, ordering));
      random.run();
      random.finishOrders();
      random.closingTicks();
      ends.push_back(random.snapshot());
    }
    // The account's margin, and the available funds it holds back, within the residue; every
    // other figure exactly.
    for (DaySnapshot& end : ends) {
      for (const char* name : {"account margin", "account available"}) {
        const auto at = std::find(end.names.begin(), end.names.end(), name);
        ASSERT_NE(at, end.names.end());
        const size_t i = static_cast<size_t>(at - end.names.begin());
        EXPECT_NEAR(end.figures[i], ends[0].figures[i], residue())
            << "seed " << seed << ": " << name;
        end.figures[i] = ends[0].figures[i];
      }
    }
    expectAlike(ends, seed);
  }
}

INSTANTIATE_TEST_SUITE_P(TimeRanges, DceRuleRandomDay, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace kvt::calc_test
