/*
 * Keeps one position calculator for the margin model in force and forwards each position operation
 * to it. The constructor starts with the rule calculator and lets enableRule correct the choice
 * from the context. After that, the model flag and the inner calculator change together, and only
 * in enableRule.
 */
#include "calc/dce/dce_position_calculator.h"

#include "calc/dce/dce_mssm_position_calculator.h"
#include "calc/dce/dce_rule_model.h"
#include "calc/dce/dce_rule_position_calculator.h"
#include "foundation/log.h"

namespace kvt {

KvtDcePositionCalculator::KvtDcePositionCalculator(KvtModelContext* context)
    : KvtPositionCalculator(context),
      inner_(std::make_unique<KvtDceRulePositionCalculator>(context)) {
  // When the rule model is announced this only logs, as the calculator built above already fits;
  // otherwise it swaps in the single-side one.
  enableRule(dceRuleModelAnnounced(context));
}

KvtDcePositionCalculator::~KvtDcePositionCalculator() = default;

void KvtDcePositionCalculator::enableRule(bool enable) {
  // Asking for the model already in force keeps the inner calculator, along with any state it
  // holds.
  if (enable != (ruleEnabled_ != 0)) {
    ruleEnabled_ = enable ? 1 : 0;
    // The old calculator is destroyed before its successor is built, so a reference taken earlier
    // from inner() must not be used after a switch.
    inner_.reset();
    if (enable) {
      inner_ = std::make_unique<KvtDceRulePositionCalculator>(context_);
    } else {
      inner_ = std::make_unique<KvtDceMssmPositionCalculator>(context_);
    }
  }
  // Outside the branch above, so the model is logged even when nothing was replaced.
  if (ruleEnabled_ != 0) {
    KVT_LOG_INFO("enable dce-rule position algorithm.");
  } else {
    KVT_LOG_INFO("enable dce-mssm position algorithm.");
  }
}

// The inner calculator exists from construction on, so this and the operations below forward
// without a null check and return its answer unchanged.
int32_t KvtDcePositionCalculator::openPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) {
  return inner_->openPrePosition(hedgeFlag, group);
}

int32_t KvtDcePositionCalculator::openPreSinglePosition(uint8_t hedgeFlag,
                                                        KvtPreSinglePositionGroup* group) {
  return inner_->openPreSinglePosition(hedgeFlag, group);
}

int32_t KvtDcePositionCalculator::freezePosition(KvtOrderHandle* order) {
  return inner_->freezePosition(order);
}

int32_t KvtDcePositionCalculator::unfreezePosition(KvtOrderHandle* order) {
  return inner_->unfreezePosition(order);
}

int32_t KvtDcePositionCalculator::unfreezePosition(KVTTradeInternal* trade) {
  return inner_->unfreezePosition(trade);
}

int32_t KvtDcePositionCalculator::unfreezeRemainPosition(KvtOrderHandle* order) {
  return inner_->unfreezeRemainPosition(order);
}

int32_t KvtDcePositionCalculator::openPositionDetail(KVTTradeInternal* trade) {
  return inner_->openPositionDetail(trade);
}

int32_t KvtDcePositionCalculator::closePositionDetail(KVTTradeInternal* trade) {
  return inner_->closePositionDetail(trade);
}

int32_t KvtDcePositionCalculator::openPosition(KVTTradeInternal* trade) {
  return inner_->openPosition(trade);
}

int32_t KvtDcePositionCalculator::closePosition(KVTTradeInternal* trade) {
  return inner_->closePosition(trade);
}

}  // namespace kvt
