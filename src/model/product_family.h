// A product family of the portfolio margin models, with the counters and rates the
// calculators keep on it.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/accumulator.h"
#include "model/exchange_code.h"
#include "model/member_list.h"
#include "model/record_text.h"

namespace kvt {

struct KVTProductInternal;
struct KVTProductGroupInternal;
class KvtProductCluster;

/// The DCE rule model's volumes of one time range, all zero at creation.
struct DceRuleRangeVolumes {
  double standardLong = 0;
  double standardShort = 0;
  double standardFrozenOpenLong = 0;
  double standardFrozenOpenShort = 0;
  double standardFrozenCloseLong = 0;
  double standardFrozenCloseShort = 0;
  double remainingLong = 0;
  double remainingShort = 0;
  double interLockedLong = 0;
  double interLockedShort = 0;
  double intraLocked = 0;
};

/// The DCE rule model's parameters, one entry per combination hedge flag (the parameter
/// store writes flag 1 only).
struct DceFamilyParameters {
  double unitMargin[kHedgeIndexCount] = {};
  double intraRateRange1[kHedgeIndexCount] = {};
  double intraRateRange2[kHedgeIndexCount] = {};
  double longLotRate[kHedgeIndexCount] = {};
  double shortLotRate[kHedgeIndexCount] = {};
};

class KvtProductFamily {
 public:
  /// The maximum hedge-rule rate a family starts with.
  static constexpr double kInitialMaxHedgeRuleRate = 0.5;
  static constexpr int kDceTimeRanges = 3;

  void setIndex(uint32_t i) { index = i; }
  void setID(std::string_view id) { copyText(familyID, id); }
  /// Links the cluster only when the family has none yet and `cluster` is not null.
  void setProductCluster(KvtProductCluster* cluster) {
    if (this->cluster == nullptr && cluster != nullptr) this->cluster = cluster;
  }
  void setProductGroup(KVTProductGroupInternal* group) { this->group = group; }
  void addProduct(KVTProductInternal* product) { products.add(product); }

  uint32_t index = 0;
  char familyID[40] = {};
  KvtProductCluster* cluster = nullptr;
  KVTProductGroupInternal* group = nullptr;
  MemberList<KVTProductInternal> products;

  // Rates of the combination margins.
  double highestIntraInstrumentOffsetRate = 0;
  double highestIntraFamilyOffsetRate = 0;
  double highestHedgeRuleRate = 0;
  double maxHedgeRuleRate = kInitialMaxHedgeRuleRate;
  double optionsFloorRate = 0;  // CFFEX, from the parameters that link the family
  DceFamilyParameters dce;

  // Options counters of the CFFEX position calculator.
  int32_t shortPutPosition = 0;
  int32_t shortCallPosition = 0;
  int32_t shortPutFrozenOpen = 0;
  int32_t shortCallFrozenOpen = 0;

  // The DCE rule model's volumes of time ranges 1 to 3 (index 0 to 2).
  DceRuleRangeVolumes dceRange[kDceTimeRanges];
  uint32_t range2FrozenOpenLong = 0;
  uint32_t range2FrozenOpenShort = 0;

  /// The exchange-specific accumulator of the calculators.
  AccumulatorSlot accumulator;
};

}  // namespace kvt
