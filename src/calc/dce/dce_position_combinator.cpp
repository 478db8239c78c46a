#include "calc/dce/dce_position_combinator.h"

#include "calc/dce/dce_mssm_position_calculator.h"
#include "calc/dce/dce_rule_model.h"
#include "foundation/log.h"
#include "model/model_results.h"

namespace kvt {

KvtDcePositionCombinator::~KvtDcePositionCombinator() = default;

int32_t KvtDcePositionCombinator::initCombinator() {
  releaseCombinator();
  if (context_ != nullptr && !dceRuleModelAnnounced(context_)) {
    inner_ = std::make_unique<KvtDceMssmPositionCombinator>(context_);
    KVT_LOG_INFO("enable dce-mssm position combinator.");
  }
  return kModelOk;
}

int32_t KvtDcePositionCombinator::releaseCombinator() {
  inner_.reset();
  return kModelOk;
}

int32_t KvtDcePositionCombinator::setMoneyCalculator(KvtMoneyCalculator* calculator) {
  KvtPositionCombinator::setMoneyCalculator(calculator);
  if (inner_ != nullptr) inner_->setMoneyCalculator(calculator);
  return kModelOk;
}

int32_t KvtDcePositionCombinator::combinePositions() {
  return inner_ == nullptr ? kErrModelNotSupported : inner_->combinePositions();
}

int32_t KvtDcePositionCombinator::combinePosition(uint8_t hedgeFlag,
                                                  KvtPreSinglePositionGroup* group) {
  return inner_ == nullptr ? kErrModelNotSupported : inner_->combinePosition(hedgeFlag, group);
}

int32_t KvtDcePositionCombinator::combinePositions(uint8_t hedgeFlag,
                                                   KvtCombInstrument* combInstrument,
                                                   int32_t volume) {
  return inner_ == nullptr ? kErrModelNotSupported
                           : inner_->combinePositions(hedgeFlag, combInstrument, volume);
}

int32_t KvtDcePositionCombinator::uncombinePositions(uint8_t hedgeFlag,
                                                     KvtCombInstrument* combInstrument,
                                                     int32_t volume) {
  return inner_ == nullptr ? kErrModelNotSupported
                           : inner_->uncombinePositions(hedgeFlag, combInstrument, volume);
}

int32_t KvtDcePositionCombinator::uncombinePosition(KVTPositionInternal* position, int32_t volume) {
  return inner_ == nullptr ? kErrModelNotSupported : inner_->uncombinePosition(position, volume);
}

}  // namespace kvt
