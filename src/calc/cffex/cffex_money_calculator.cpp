#include "calc/cffex/cffex_money_calculator.h"

#include "calc/cffex/rcams_algorithms.h"
#include "calc/common/event_side.h"
#include "calc/common/order_commission.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {
KvtCffexMoneyCalculator::KvtCffexMoneyCalculator(KvtModelContext* context)
    : KvtMarginPremiumFront(context) {
  enableRcams(sessionAnnouncesRcams(context));
}

void KvtCffexMoneyCalculator::enableRcams(bool enable) {
  margin_.enableRcams(enable);
  premium_.enableRcams(enable);
}

int32_t KvtCffexMoneyCalculator::freezeCommission(KvtOrderHandle* order) {
  return closeCommissionHeldBack(closeCommissionEnabled_, recordOf(order))
             ? 0
             : commission_.freezeCommission(order);
}

int32_t KvtCffexMoneyCalculator::unfreezeCommission(KvtOrderHandle* order) {
  return closeCommissionHeldBack(closeCommissionEnabled_, recordOf(order))
             ? 0
             : commission_.unfreezeCommission(order);
}

int32_t KvtCffexMoneyCalculator::unfreezeRemainCommission(KvtOrderHandle* order) {
  return closeCommissionHeldBack(closeCommissionEnabled_, recordOf(order))
             ? 0
             : commission_.unfreezeRemainCommission(order);
}

int32_t KvtCffexMoneyCalculator::unfreezeCommission(KVTTradeInternal* trade) {
  return closeCommissionHeldBack(closeCommissionEnabled_, trade)
             ? 0
             : commission_.unfreezeCommission(trade);
}

int32_t KvtCffexMoneyCalculator::updateCommission(KVTTradeInternal* trade) {
  return commission_.updateCommission(trade);
}

void KvtCffexMoneyCalculator::pushMarginFeatures() {
  margin_.setMarginFeatures(features_);
  margin_.applyMarginFeatures(features_);
}

int32_t KvtCffexMoneyCalculator::onFuturesMarginFeatureChanged() {
  pushMarginFeatures();
  return kModelOk;
}

int32_t KvtCffexMoneyCalculator::onOptionsMarginFeatureChanged() {
  pushMarginFeatures();
  return kModelOk;
}

int32_t KvtCffexMoneyCalculator::onMarginFeatureChanged() {
  pushMarginFeatures();
  return kModelOk;
}

int32_t KvtCffexMoneyCalculator::onCloseCommissionFeatureChanged() {
  commission_.setCloseCommissionEnabled(closeCommissionEnabled_);
  return kModelOk;
}

}  // namespace kvt
