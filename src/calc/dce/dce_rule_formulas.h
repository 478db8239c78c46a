// The formulas of the DCE rule model, the same for its three time ranges: standard volumes,
// intra-product and inter-product locking, single-side margin, the per-lot part, the frozen
// margins of live orders, and the round-up every booked amount goes through. A time range
// differs only in the few switches of its row.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/instrument_ratios.h"

namespace kvt {

/// A millionth is the smallest fraction the round-up sees.
inline constexpr double kRoundUpSteps = 1'000'000;

/// The exchange's own round-up: the whole amount, plus one when the fraction reaches a
/// millionth. Not `ceil`: a fraction below a millionth is dropped, and a negative fraction
/// rounds up too.
inline double roundUpAmount(double total) {
  const double whole = std::trunc(total);
  return std::trunc(total * kRoundUpSteps - whole * kRoundUpSteps) != 0 ? whole + 1 : whole;
}

/// The intra-product rate a time range nets with.
enum class IntraRate : uint8_t { kNone, kRange1, kRange2 };
/// Where the own frozen part of an instrument's open orders comes from.
enum class OwnFrozenSource : uint8_t {
  kInstrument,    // its own frozen-open volumes
  kFamilyTotals,  // the family's frozen-open totals of this time range
};

/// What sets one time range apart.
struct DceRuleTimeRange {
  uint8_t number;  // 1, 2 or 3
  const char* tag;
  IntraRate intraRate;       // kNone: no intra-product netting
  bool locksAcrossFamilies;  // by the hedge rules of the family's cluster
  bool nettedOpenFrozen;     // open orders frozen against the remaining volumes
  OwnFrozenSource ownFrozen;
  bool freezesClose;  // close orders may freeze margin
};

inline constexpr DceRuleTimeRange kDceUsualTimeRange{
    1, "usual", IntraRate::kRange1, true, true, OwnFrozenSource::kInstrument, true};
inline constexpr DceRuleTimeRange kDceTimeRange2{
    2, "time-range-2", IntraRate::kRange2, false, true, OwnFrozenSource::kFamilyTotals, true};
inline constexpr DceRuleTimeRange kDceTimeRange3{
    3, "time-range-3", IntraRate::kNone, false, false, OwnFrozenSource::kInstrument, false};

/// The row of a parameter's time range byte; null for any value but 1, 2 and 3.
constexpr const DceRuleTimeRange* dceTimeRangeOf(uint8_t timeRange) {
  switch (timeRange) {
    case 1:
      return &kDceUsualTimeRange;
    case 2:
      return &kDceTimeRange2;
    case 3:
      return &kDceTimeRange3;
    default:
      return nullptr;
  }
}

/// The terms of an instrument's rule parameter of one hedge flag.
struct DceRuleTerms {
  double longFactor;    // standard lots per long lot
  double shortFactor;   // standard lots per short lot
  double longLotRate;   // per-lot part of a long lot
  double shortLotRate;  // per-lot part of a short lot
  double unitMargin;
  double intraRate1;
  double intraRate2;
};

/// Where the parameter store keeps the DCE terms.
DceRuleTerms dceRuleTermsOf(const KvtCombMarginParam& param);

/// The intra-product rate of a time range.
inline double intraRateOf(const DceRuleTerms& terms, IntraRate which) {
  return which == IntraRate::kRange1   ? terms.intraRate1
         : which == IntraRate::kRange2 ? terms.intraRate2
                                       : 0.0;
}

/// How an instrument's long and short lots become standard long and short lots: a put
/// counts the other way round.
enum class StandardSides : uint8_t { kNone, kStraight, kSwapped };

struct StandardPair {
  double longLots = 0;
  double shortLots = 0;
};

constexpr StandardPair standardPairOf(StandardSides sides, double longLots, double shortLots,
                                      double longFactor, double shortFactor) {
  switch (sides) {
    case StandardSides::kStraight:
      return {longLots * longFactor, shortLots * shortFactor};
    case StandardSides::kSwapped:
      return {shortLots * shortFactor, longLots * longFactor};
    case StandardSides::kNone:
      break;
  }
  return {};
}

/// Both legs of the locked volume pay the intra-product rate.
constexpr double intraProductMarginOf(double rate, double lockedLots, double unitMargin) {
  return ((rate * lockedLots) * 2) * unitMargin;
}

/// Locked rule units keep four decimals.
inline constexpr double kRuleUnitSteps = 10'000;

/// Rule units two families lock: as many as both remaining volumes cover at the rule's
/// ratios, cut to four decimals. A ratio of 0 asks nothing of its family, so the other
/// ratio alone bounds the units. Two ratios of 0 would lock units without end and lots of
/// no number, and a ratio below 0 (or no finite number) negative or no lots: such a rule
/// locks nothing.
inline double lockedRuleUnitsOf(double leftRemaining, double rightRemaining, double leftRatio,
                                double rightRatio) {
  const auto usable = [](double ratio) { return std::isfinite(ratio) && ratio >= 0; };
  if (!usable(leftRatio) || !usable(rightRatio) || leftRatio + rightRatio == 0) return 0;
  return std::trunc(std::min(leftRemaining / leftRatio, rightRemaining / rightRatio) *
                    kRuleUnitSteps) /
         kRuleUnitSteps;
}

/// What one family's locked lots pay under a hedge rule.
constexpr double interProductChargeOf(double lockedLots, double rate, double unitMargin) {
  return (lockedLots * rate) * unitMargin;
}

/// Remaining volume of at most this locks nothing.
inline constexpr double kDceLockEpsilon = 1e-8;

/// Open orders, netted: only what they add beyond the larger remaining side is frozen.
inline double nettedOpenFrozenOf(double frozenLong, double frozenShort, double remainingLong,
                                 double remainingShort, double unitMargin, double ownFrozen) {
  return roundUpAmount((std::max(frozenShort + remainingShort, frozenLong + remainingLong) -
                        std::max(remainingLong, remainingShort)) *
                           unitMargin +
                       ownFrozen);
}

/// Open orders, not netted: every frozen standard lot.
inline double grossOpenFrozenOf(double frozenLong, double frozenShort, double unitMargin,
                                double ownFrozen) {
  return roundUpAmount((frozenLong + frozenShort) * unitMargin + ownFrozen);
}

/// Close orders that take away a leg of locked volume beyond what is remaining or locked
/// across families turn the other leg single-sided: each such lot costs u instead of
/// 2 x a x u.
inline double closeFrozenOf(double frozenCloseLong, double frozenCloseShort, double remainingLong,
                            double remainingShort, double interLockedLong, double interLockedShort,
                            double intraRate, double unitMargin) {
  const double uncovered =
      std::max(std::max(0.0, frozenCloseLong - remainingLong - interLockedLong),
               std::max(0.0, frozenCloseShort - remainingShort - interLockedShort));
  return roundUpAmount(uncovered * (std::max(0.0, 1 - 2 * intraRate) * unitMargin));
}

}  // namespace kvt
