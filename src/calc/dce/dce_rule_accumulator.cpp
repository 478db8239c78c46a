/*
 * Finds the DCE rule accumulator in a record's slot, making it on first use so callers need no
 * set-up step.
 */
#include "calc/dce/dce_rule_accumulator.h"

#include <memory>

namespace kvt {

KvtDceRuleAccumulator* dceRuleAccumulatorOf(AccumulatorSlot& slot) {
  if (slot.object == nullptr || slot.kind != kExchangeDce) {
    slot.installIfAbsent(kExchangeDce, std::make_unique<KvtDceRuleAccumulator>());
  }
  return accumulatorOfKind<KvtDceRuleAccumulator>(slot, kExchangeDce);
}

}  // namespace kvt
