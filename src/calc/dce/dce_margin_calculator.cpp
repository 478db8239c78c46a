/*
 * Picks the margin algorithm for each call from the model flag, the instrument and the hedge flag.
 * Orders and trades are first reduced to an instrument and a hedge flag, so one overload of
 * algorithmFor makes the decision for both. The choice is made anew on each call and is not
 * remembered on the order or trade.
 */
#include "calc/dce/dce_margin_calculator.h"

#include "foundation/log.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/pre_position.h"
#include "model/pre_single_position.h"
#include "model/trade.h"

namespace kvt {

// Both pointers must be non-null, because algorithmFor dereferences them unchecked.
KvtDceMarginCalculator::KvtDceMarginCalculator(std::unique_ptr<KvtMarginCalculator> singleSide,
                                               std::unique_ptr<KvtMarginCalculator> dsm)
    : singleSide_(std::move(singleSide)), dsm_(std::move(dsm)) {}

void KvtDceMarginCalculator::enableRule(bool enable) {
  ruleEnabled_ = enable ? 1 : 0;
  if (enable) {
    KVT_LOG_INFO("enable dce-rule margin algorithm.");
  } else {
    KVT_LOG_INFO("enable dce-mssm margin algorithm.");
  }
}

KvtMarginCalculator& KvtDceMarginCalculator::algorithmFor(const KVTInstrumentInternal* instrument,
                                                          uint8_t hedgeFlag) {
  // Tested first, so in the single-side model neither the instrument nor the hedge flag matters.
  if (ruleEnabled_ == 0) return *singleSide_;
  // The null and range checks must stay ahead of the array access. An instrument that is null or a
  // hedge flag out of range goes to DSM.
  const bool ruled = instrument != nullptr && hedgeFlag < kHedgeIndexCount &&
                     instrument->combMarginParams[hedgeFlag].ruleFlag != 0;
  return ruled ? static_cast<KvtMarginCalculator&>(rule_) : *dsm_;
}

KvtMarginCalculator& KvtDceMarginCalculator::algorithmFor(KvtOrderHandle* order) {
  const KVTOrderInternal* record = order == nullptr ? nullptr : order->record();
  return record == nullptr ? algorithmFor(nullptr, 0)
                           : algorithmFor(record->instrumentRecord, record->hedgeFlag);
}

KvtMarginCalculator& KvtDceMarginCalculator::algorithmFor(const KVTTradeInternal* trade) {
  return trade == nullptr ? algorithmFor(nullptr, 0)
                          : algorithmFor(trade->getInstrument(), dceTradeHedgeFlagOf(*trade));
}

KvtMarginCalculator* KvtDceMarginCalculator::algorithmInUse() {
  return ruleEnabled_ != 0 ? static_cast<KvtMarginCalculator*>(&rule_) : singleSide_.get();
}

int32_t KvtDceMarginCalculator::applyMarginFeatures(const KvtMarginFeatures& features) {
  // The algorithms not in use get the features too, since enableRule can switch to them later
  // without handing the features over again.
  for (KvtMarginCalculator* algorithm :
       {singleSide_.get(), dsm_.get(), static_cast<KvtMarginCalculator*>(&rule_)}) {
    algorithm->setMarginFeatures(features);
    algorithm->applyMarginFeatures(features);
  }
  return kModelOk;
}

}  // namespace kvt
