#include "calc/cffex/cffex_money_calculator.h"

#include "calc/cffex/rcams_algorithms.h"
#include "calc/common/event_side.h"
#include "calc/common/order_commission.h"
#include "calc/common/position_value.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {
namespace {

KVTOrderInternal* recordOf(KvtOrderHandle* order) {
  return order == nullptr ? nullptr : order->record();
}

}  // namespace

KvtCffexMoneyCalculator::KvtCffexMoneyCalculator(KvtModelContext* context)
    : KvtMoneyCalculator(context) {
  enableRcams(sessionAnnouncesRcams(context));
}

void KvtCffexMoneyCalculator::enableRcams(bool enable) {
  margin_.enableRcams(enable);
  premium_.enableRcams(enable);
}

int32_t KvtCffexMoneyCalculator::updateMarginByPrePosition(uint8_t hedgeFlag,
                                                           KvtPrePositionGroup* group) {
  return margin_.updateMarginByPrePosition(hedgeFlag, group);
}

int32_t KvtCffexMoneyCalculator::updateMarginByPreSinglePosition(uint8_t hedgeFlag,
                                                                 KvtPreSinglePositionGroup* group) {
  return margin_.updateMarginByPreSinglePosition(hedgeFlag, group);
}

// Margin and premium: both calls always, the premium after the margin, whatever either
// answers.
int32_t KvtCffexMoneyCalculator::freezeMargin(KvtOrderHandle* order) {
  margin_.freezeMargin(order);
  premium_.freezePremium(order);
  return 0;
}

int32_t KvtCffexMoneyCalculator::unfreezeMargin(KvtOrderHandle* order) {
  margin_.unfreezeMargin(order);
  premium_.unfreezePremium(order);
  return 0;
}

int32_t KvtCffexMoneyCalculator::unfreezeRemainMargin(KvtOrderHandle* order) {
  margin_.unfreezeRemainMargin(order);
  premium_.unfreezeRemainPremium(order);
  return 0;
}

int32_t KvtCffexMoneyCalculator::unfreezeMargin(KVTTradeInternal* trade) {
  margin_.unfreezeMargin(trade);
  premium_.unfreezePremium(trade);
  return 0;
}

int32_t KvtCffexMoneyCalculator::updateMargin(KVTTradeInternal* trade) {
  margin_.updateMargin(trade);
  premium_.updatePremium(trade);
  return 0;
}

int32_t KvtCffexMoneyCalculator::updatePositionProfit(KVTInstrumentInternal* instrument,
                                                      double price) {
  if (instrument != nullptr) revaluePositionProfit(*instrument, price);
  return 0;
}

int32_t KvtCffexMoneyCalculator::updateOptionsMargin(KVTInstrumentInternal* instrument,
                                                     double price) {
  return margin_.updateOptionsMargin(instrument, price);
}

int32_t KvtCffexMoneyCalculator::updateCombinedMargin(KVTCombPositionDetailInternal* detail,
                                                      int32_t volume) {
  return margin_.updateCombinedMargin(detail, volume);
}

int32_t KvtCffexMoneyCalculator::updateUncombinedMargin(KVTCombPositionDetailInternal* detail,
                                                        int32_t volume) {
  return margin_.updateUncombinedMargin(detail, volume);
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
  return 0;
}

int32_t KvtCffexMoneyCalculator::onOptionsMarginFeatureChanged() {
  pushMarginFeatures();
  return 0;
}

int32_t KvtCffexMoneyCalculator::onMarginFeatureChanged() {
  pushMarginFeatures();
  return 0;
}

int32_t KvtCffexMoneyCalculator::onCloseCommissionFeatureChanged() {
  commission_.setCloseCommissionEnabled(closeCommissionEnabled_);
  return 0;
}

}  // namespace kvt
