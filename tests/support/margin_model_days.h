#pragma once

// The static records of trading days under each exchange's margin models, as the trading system
// sends them: the exchange's features, the instruments with their ratios, the combination-margin
// parameters and the hedge rules. The mirror's seeded days store them directly; the stand-in
// serves them to the library over the wire.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/trading_day.h"
#include "wire/ftd_fields.h"

namespace kvt::standin {

/// An instrument a day trades: its ID, and the price and tick its orders and ticks start from.
struct TradedInstrument {
  std::string id;
  double price;
  double tick;
};

/// One exchange's static records of a day, in the order the trading system replays them.
struct ModelDay {
  FtdExchangeFeatures features{};
  std::vector<FtdPreInstrument> instruments;  // an option after its underlying
  std::vector<FtdInstrumentRatio> ratios;     // of hedge flag 1
  std::vector<FtdInstrumentCombMarginParam> parameters;
  std::vector<FtdProductHedgeRule> rules;
  std::vector<TradedInstrument> traded;  // one per instrument, in their order
};

// The records one at a time, for days of any size.

/// The four rates of an SHFE combination-margin parameter, in the order it carries them.
struct ShfeParameterRates {
  double optionsRisk = 0.5;
  double floor = 0.2;
  double familyOffset = 0.8;
  double clusterOffset = 0.5;
};

/// SHFE's parameter of hedge flag `hedge` for a model type (1, 3 or 4), in cluster `clusterID`.
FtdInstrumentCombMarginParam shfeParameter(uint32_t index, uint8_t type,
                                           const std::string& clusterID,
                                           const ShfeParameterRates& rates = {},
                                           char hedge = kHedgeSpeculation);

/// CFFEX's portfolio parameter of hedge flag 1 that puts an instrument in family and cluster
/// (by number) with instrument offset 0.8 and family offset 0.7; type 0 nets with offsets, 2
/// charges in full.
FtdInstrumentCombMarginParam cffexParameter(uint32_t index, uint32_t family, uint32_t cluster,
                                            uint8_t type, double optionsFloor);
/// A CFFEX hedge rule between two families, by number.
FtdProductHedgeRule cffexRule(uint32_t priority, uint32_t leftFamily, uint32_t rightFamily,
                              double rate);

/// The figures of a DCE rule parameter: standard lots a lot, the family's unit margin and intra
/// rates, and what a long and a short lot pay on top.
struct DceRuleFigures {
  double standardFactor;
  double unitMargin;
  double intraRateRange1 = 0.3;
  double intraRateRange2 = 0.25;
  double longLotRate = 2;
  double shortLotRate = 1;
};
/// DCE's enabled rule parameter of hedge flag 1 in `timeRange` (1, 2 or 3), in cluster
/// `cluster`, on the base instrument `baseID`.
FtdInstrumentCombMarginParam dceRuleParameter(uint32_t index, const std::string& id,
                                              const std::string& baseID, uint8_t timeRange,
                                              const DceRuleFigures& figures, uint32_t cluster = 1);
/// A DCE main hedge rule: `leftRatio` standard lots of the left family against `rightRatio`
/// of the right one, at `rate`.
FtdProductHedgeRule dceRule(uint32_t priority, const std::string& left, const std::string& right,
                            double rate, double leftRatio, double rightRatio);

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
inline constexpr size_t kSpbmBlockStart = offsetof(FtdInstrumentCombMarginParam, byExchange);
static_assert(kSpbmBlockStart + offsetof(SpbmBlockRecord, enabled) == 37 &&
              kSpbmBlockStart + offsetof(SpbmBlockRecord, timeRange) == 41 &&
              kSpbmBlockStart + offsetof(SpbmBlockRecord, lockedFactor) == 42 &&
              kSpbmBlockStart + offsetof(SpbmBlockRecord, floorRate) == 74 &&
              kSpbmBlockStart + offsetof(SpbmBlockRecord, lotFactor) == 98 &&
              kSpbmBlockStart + offsetof(SpbmBlockRecord, addonLockedFactor) == 102 &&
              sizeof(SpbmBlockRecord) <= sizeof(FtdInstrumentCombMarginParam::ByExchange));
/// CZCE's combination-margin parameter carrying `block`.
FtdInstrumentCombMarginParam czceParameter(uint32_t index, const SpbmBlockRecord& block);
/// An enabled futures block of hedge flag 1: base 0.1, locked 0.5, add-on 0.02, add-on locked
/// 0.5, family locks 0.3 and 0.2.
SpbmBlockRecord spbmFuturesBlock(uint8_t timeRange);
/// A CZCE hedge rule between two families on a tier (0 base, 2 add-on).
FtdProductHedgeRule czceRule(uint32_t priority, const std::string& left, const std::string& right,
                             uint8_t tier, double rate);

// Whole days.

/// Futures on one exchange, each with the ratios of `ratio` and traded from its
/// pre-settlement price; exchange features all zero.
ModelDay futuresDay(const std::vector<InstrumentTerms>& terms, const FtdInstrumentRatio& ratio);

/// SHFE copper: futures of two months (multiple 5, tick 10, pre-settlement 70,000, single-side)
/// and a call on the first (strike 70,000, tick 2, pre-settlement 1,000); investor ratios long
/// 0.125 and short 0.25, the exchange's 0.1 and 0.2; commission 2, 3 and 4 a lot and 0.0001 of
/// the money. Under a combination-margin type (1, 3 or 4) every instrument has its parameter
/// in the metals cluster: options risk 0.5, floor 0.2, family offset 0.8, cluster offset 0.5.
ModelDay shfeCopperDay(uint8_t optionsPriceType, uint8_t combMarginType = 0);

/// CFFEX index: IF futures of two months (multiple 300, pre-settlement 4,000, ratios long 0.10
/// and short 0.12, single-side), IH futures (multiple 300, pre-settlement 3,000, ratios 0.10)
/// and calls on the first IF month (multiple 100, strike 4,000, pre-settlement 50). Their
/// portfolio parameters make each product its own family (numbers 1, 2, 3) in cluster 30 with
/// the rule IF-IH at 0.6, instrument offset 0.8 and family offset 0.7; the second IF month is
/// charged without offsets, and the calls have a floor of 3,000 a lot.
ModelDay cffexIndexDay(uint8_t optionsPriceType);
/// The CFFEX index day's cluster, by the number its parameters give.
inline constexpr uint32_t kCffexIndexCluster = 30;

/// DCE soybeans: meal of two months with a call and a put on the first (family m) and oil of
/// one month (family y), multiple 10; ratios long 0.08 and short 0.1, commission of every kind.
/// With a time range (1, 2 or 3) every instrument has its rule parameter and the families the
/// hedge rule m-y at 0.5 (2 standard lots of m against 3 of y).
ModelDay dceSoybeanDay(uint8_t optionsPriceType, uint8_t timeRange = 0);

/// The rule parameter's figures of a soybean instrument: a futures lot is one standard lot, an
/// options lot half of one; the unit margin is the family's; a long lot pays 2 and a short lot
/// 1 on top.
DceRuleFigures soybeanRuleFiguresOf(const std::string& id);

/// CZCE softs: sugar futures of two months (multiple 10, pre-settlement 6,000) and a call on the
/// first (strike 6,000, pre-settlement 100) in family SR; cotton futures (multiple 5,
/// pre-settlement 14,000) in family CF. Every instrument has a portfolio block of hedge flag 1
/// in `timeRange`; the families hedge at 0.4 on the base tier and 0.2 on the add-on tier.
ModelDay czceSoftsDay(uint8_t timeRange);

}  // namespace kvt::standin
