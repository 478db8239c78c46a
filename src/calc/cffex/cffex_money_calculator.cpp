#include "calc/cffex/cffex_money_calculator.h"

#include "calc/cffex/rcams_algorithms.h"
#include "calc/common/event_side.h"
#include "calc/common/order_commission.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {
KvtCffexMoneyCalculator::KvtCffexMoneyCalculator(KvtModelContext* context)
    : KvtCommissionGate(context) {
  enableRcams(sessionAnnouncesRcams(context));
}

void KvtCffexMoneyCalculator::enableRcams(bool enable) {
  margin_.enableRcams(enable);
  premium_.enableRcams(enable);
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

}  // namespace kvt
