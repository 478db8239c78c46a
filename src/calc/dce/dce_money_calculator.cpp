#include "calc/dce/dce_money_calculator.h"

#include <memory>

#include "calc/dce/dce_dsm_margin_calculator.h"
#include "calc/dce/dce_rule_model.h"
#include "calc/dce/dce_single_side_margin_calculator.h"
#include "model/model_results.h"

namespace kvt {

KvtDceMoneyCalculator::KvtDceMoneyCalculator(KvtModelContext* context)
    : KvtMarginPremiumFront(context),
      margin_(std::make_unique<KvtDceMssmMarginCalculator>(),
              std::make_unique<KvtDceDsmMarginCalculator>()) {
  margin_.enableRule(dceRuleModelAnnounced(context));
}

int32_t KvtDceMoneyCalculator::freezeCommission(KvtOrderHandle* order) {
  return commission_.freezeCommission(order);
}

int32_t KvtDceMoneyCalculator::unfreezeCommission(KvtOrderHandle* order) {
  return commission_.unfreezeCommission(order);
}

int32_t KvtDceMoneyCalculator::unfreezeRemainCommission(KvtOrderHandle* order) {
  return commission_.unfreezeRemainCommission(order);
}

int32_t KvtDceMoneyCalculator::unfreezeCommission(KVTTradeInternal* trade) {
  return commission_.unfreezeCommission(trade);
}

int32_t KvtDceMoneyCalculator::updateCommission(KVTTradeInternal* trade) {
  return commission_.updateCommission(trade);
}

int32_t KvtDceMoneyCalculator::pushMarginFeatures() {
  margin_.setMarginFeatures(features_);
  margin_.applyMarginFeatures(features_);
  return kModelOk;
}

int32_t KvtDceMoneyCalculator::onFuturesMarginFeatureChanged() {
  return pushMarginFeatures();
}

int32_t KvtDceMoneyCalculator::onOptionsMarginFeatureChanged() {
  return pushMarginFeatures();
}

int32_t KvtDceMoneyCalculator::onMarginFeatureChanged() {
  return pushMarginFeatures();
}

int32_t KvtDceMoneyCalculator::onCloseCommissionFeatureChanged() {
  commission_.setCloseCommissionEnabled(closeCommissionEnabled_);
  return kModelOk;
}

}  // namespace kvt
