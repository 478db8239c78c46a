// Whether a session runs DCE under the rule model: its login announced combination-margin
// type 4. The money calculator, the position calculator and the combinator all decide by it
// when they are built.
#pragma once

#include "model/model_context.h"
#include "model/system_info.h"

namespace kvt {

inline constexpr uint8_t kDceRuleCombMarginType = 4;

inline bool dceRuleModelAnnounced(const KvtModelContext* context) {
  const KvtSystemInfo* info = context == nullptr ? nullptr : context->systemInfo();
  return info != nullptr && info->getCombMarginType() == kDceRuleCombMarginType;
}

}  // namespace kvt
