// A hedge rule between two product families, as the mirror keeps it.
#pragma once

#include <cstdint>

namespace kvt {

class KvtProductFamily;

/// Rules of this type are add-on rules (CZCE); every other type is an ordinary rule.
inline constexpr uint8_t kAddonHedgeRule = 2;

/// Copied by value into the cluster and into the rule container.
struct KVTProductHedgeRuleInternal {
  KvtProductFamily* leftFamily = nullptr;
  KvtProductFamily* rightFamily = nullptr;
  uint8_t ruleType = 1;
  int32_t priority = 0;
  const char* leftFamilyID = "";  // the families' ID texts, for log lines
  const char* rightFamilyID = "";
  double rate = 0;        // offset rate of the rule
  double leftRatio = 0;   // DCE: ratio of the left family
  double rightRatio = 0;  // DCE: ratio of the right family
};

}  // namespace kvt
