#include "calc/dce/dce_money_calculator.h"

#include <memory>

#include "calc/common/position_value.h"
#include "calc/dce/dce_dsm_margin_calculator.h"
#include "calc/dce/dce_rule_model.h"
#include "calc/dce/dce_single_side_margin_calculator.h"

namespace kvt {

KvtDceMoneyCalculator::KvtDceMoneyCalculator(KvtModelContext* context)
    : KvtMoneyCalculator(context),
      margin_(std::make_unique<KvtDceMssmMarginCalculator>(),
              std::make_unique<KvtDceDsmMarginCalculator>()) {
  margin_.enableRule(dceRuleModelAnnounced(context));
}

int32_t KvtDceMoneyCalculator::updateMarginByPrePosition(uint8_t hedgeFlag,
                                                         KvtPrePositionGroup* group) {
  return margin_.updateMarginByPrePosition(hedgeFlag, group);
}

int32_t KvtDceMoneyCalculator::updateMarginByPreSinglePosition(uint8_t hedgeFlag,
                                                               KvtPreSinglePositionGroup* group) {
  return margin_.updateMarginByPreSinglePosition(hedgeFlag, group);
}

int32_t KvtDceMoneyCalculator::freezeMargin(KvtOrderHandle* order) {
  margin_.freezeMargin(order);
  premium_.freezePremium(order);
  return 0;
}

int32_t KvtDceMoneyCalculator::unfreezeMargin(KvtOrderHandle* order) {
  margin_.unfreezeMargin(order);
  premium_.unfreezePremium(order);
  return 0;
}

int32_t KvtDceMoneyCalculator::unfreezeRemainMargin(KvtOrderHandle* order) {
  margin_.unfreezeRemainMargin(order);
  premium_.unfreezeRemainPremium(order);
  return 0;
}

int32_t KvtDceMoneyCalculator::unfreezeMargin(KVTTradeInternal* trade) {
  margin_.unfreezeMargin(trade);
  premium_.unfreezePremium(trade);
  return 0;
}

int32_t KvtDceMoneyCalculator::updateMargin(KVTTradeInternal* trade) {
  margin_.updateMargin(trade);
  premium_.updatePremium(trade);
  return 0;
}

int32_t KvtDceMoneyCalculator::updatePositionProfit(KVTInstrumentInternal* instrument,
                                                    double price) {
  if (instrument != nullptr) revaluePositionProfit(*instrument, price);
  return 0;
}

int32_t KvtDceMoneyCalculator::updateOptionsMargin(KVTInstrumentInternal* instrument,
                                                   double price) {
  return margin_.updateOptionsMargin(instrument, price);
}

int32_t KvtDceMoneyCalculator::updateCombinedMargin(KVTCombPositionDetailInternal* detail,
                                                    int32_t volume) {
  return margin_.updateCombinedMargin(detail, volume);
}

int32_t KvtDceMoneyCalculator::updateUncombinedMargin(KVTCombPositionDetailInternal* detail,
                                                      int32_t volume) {
  return margin_.updateUncombinedMargin(detail, volume);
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
  return 0;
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
  return 0;
}

}  // namespace kvt
