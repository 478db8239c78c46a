/*
 * Builds the single-side and DSM algorithms, gives them to the margin dispatcher and selects its
 * model from the context.
 */
#include "calc/dce/dce_money_calculator.h"

#include <memory>

#include "calc/dce/dce_dsm_margin_calculator.h"
#include "calc/dce/dce_rule_model.h"
#include "calc/dce/dce_single_side_margin_calculator.h"
#include "model/model_results.h"

namespace kvt {

KvtDceMoneyCalculator::KvtDceMoneyCalculator(KvtModelContext* context)
    : KvtCommissionGate(context),
      margin_(std::make_unique<KvtDceMssmMarginCalculator>(),
              std::make_unique<KvtDceDsmMarginCalculator>()) {
  // The dispatcher starts in the rule model, so a single-side session depends on this call.
  margin_.enableRule(dceRuleModelAnnounced(context));
}

}  // namespace kvt
