// The per-hedge records of an instrument: margin ratios, commission ratios and combination
// margin parameters.
#pragma once

#include <cstdint>

#include <kvt/kvt_records.h>

namespace kvt {

struct KVTInstrumentInternal;

/// The calculators take the first by-money pair for one calculation mode and the exchange
/// pair (`exchangeLongMarginRatio`, `exchangeShortMarginRatio`) for the others.
struct KVTMarginRatioInternal : KVTMarginRatio {
  KVTMarginRatioInternal() : KVTMarginRatio{} {}
  const KVTMarginRatio* publicPart() const { return this; }

  KVTInstrumentInternal* instrument = nullptr;
  uint32_t index = 0;
  uint32_t state = 1;
};

struct KVTCommissionRatioInternal : KVTCommissionRatio {
  KVTCommissionRatioInternal() : KVTCommissionRatio{} {}
  const KVTCommissionRatio* publicPart() const { return this; }

  KVTInstrumentInternal* instrument = nullptr;
  uint32_t index = 0;
  uint32_t state = 1;
};

/// The combination-margin parameters of one hedge index. A record never received has rule
/// flag 0 and all values 0. What each member holds by exchange:
/// - SHFE, INE: ruleFlag 1; type 1, 3 or 4; parameters = options risk rate, floor rate, family
///   offset rate, cluster offset rate; idText = the cluster ID.
/// - DCE: ruleFlag = enabled word (0: the rule does not apply); type = time range 1 to 3;
///   parameters = long and short standard factor, long and short lot rate; tailValues = unit
///   margin, intra rate of time range 1 and 2; clusterNumberText; idText = base instrument ID.
/// - CZCE: ruleFlag as sent; type = time range; parameters = locked factor, add-on rate, base
///   rate, delta; tailValues = floor rate, long options factor, family lock rate; lotFactor;
///   extraValues = add-on locked factor, family add-on lock rate.
/// - CFFEX: ruleFlag = enabled word; type 2 = NSP instrument; parameters[0..2] = intra-
///   instrument offset rate, options floor rate, intra-family offset rate;
///   familyNumberText, clusterNumberText.
struct KvtCombMarginParam {
  KVTInstrumentInternal* instrument = nullptr;
  KVTInstrumentInternal* baseInstrument = nullptr;  // DCE only
  uint32_t index = 0;
  uint8_t hedgeIndex = 1;
  uint32_t ruleFlag = 0;
  uint8_t type = 0;
  double parameters[4] = {};
  double tailValues[3] = {};
  int32_t lotFactor = 0;
  double extraValues[2] = {};
  char idText[32] = {};
  char familyNumberText[11] = {};
  char clusterNumberText[11] = {};
};

}  // namespace kvt
