#include "calc/dce/dce_rule_formulas.h"

namespace kvt {
namespace {

// Where the parameter store puts the DCE terms of a parameter record.
enum ParameterSlot : uint8_t { kLongFactor, kShortFactor, kLongLotRate, kShortLotRate };
enum TailSlot : uint8_t { kUnitMargin, kIntraRate1, kIntraRate2 };

}  // namespace

DceRuleTerms dceRuleTermsOf(const KvtCombMarginParam& param) {
  return {param.parameters[kLongFactor],  param.parameters[kShortFactor],
          param.parameters[kLongLotRate], param.parameters[kShortLotRate],
          param.tailValues[kUnitMargin],  param.tailValues[kIntraRate1],
          param.tailValues[kIntraRate2]};
}

}  // namespace kvt
