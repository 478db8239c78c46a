/*
 * Decides at initialization whether positions are combined locally, creating the inner combinator
 * for the single-side model alone.
 */
#include "calc/dce/dce_position_combinator.h"

#include "calc/dce/dce_mssm_position_calculator.h"
#include "calc/dce/dce_rule_model.h"
#include "foundation/log.h"
#include "model/model_results.h"

namespace kvt {

KvtDcePositionCombinator::~KvtDcePositionCombinator() = default;

int32_t KvtDcePositionCombinator::initCombinator() {
  releaseCombinator();
  // A null context creates no combinator either, the same outcome as the rule model.
  if (context_ != nullptr && !dceRuleModelAnnounced(context_)) {
    inner_ = std::make_unique<KvtDceMssmPositionCombinator>(context_);
    KVT_LOG_INFO("enable dce-mssm position combinator.");
  }
  return kModelOk;
}

}  // namespace kvt
