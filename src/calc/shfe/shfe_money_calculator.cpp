#include "calc/shfe/shfe_money_calculator.h"

#include "calc/common/event_side.h"
#include "calc/common/order_commission.h"
#include "calc/common/order_event.h"
#include "calc/common/position_value.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/trade.h"

namespace kvt {
namespace {

/// Releases reach the margin front only while the order's margin is frozen and not released.
bool marginMayRelease(const KVTOrderInternal* order) {
  return order != nullptr && mayRelease(order->calcFlags, kMarginBits);
}

}  // namespace

KvtShfeMoneyCalculator::KvtShfeMoneyCalculator(KvtModelContext* context)
    : KvtCommissionGate(context) {}

int32_t KvtShfeMoneyCalculator::updateMarginByPrePosition(uint8_t hedgeFlag,
                                                          KvtPrePositionGroup* group) {
  return margin_.updateMarginByPrePosition(hedgeFlag, group);
}

int32_t KvtShfeMoneyCalculator::freezeMargin(KvtOrderHandle* order) {
  const KVTOrderInternal* record = recordOf(order);
  if (record == nullptr) return kModelOk;
  if ((record->calcFlags & kCalcMarginFrozen) == 0) margin_.freezeMargin(order);
  // The premium keeps its own bits: frozen once even where no margin model sets the margin's.
  premium_.freezePremium(order);
  return kModelOk;
}

int32_t KvtShfeMoneyCalculator::unfreezeMargin(KvtOrderHandle* order) {
  if (marginMayRelease(recordOf(order))) margin_.unfreezeMargin(order);
  premium_.unfreezePremium(order);
  return kModelOk;
}

int32_t KvtShfeMoneyCalculator::unfreezeRemainMargin(KvtOrderHandle* order) {
  if (marginMayRelease(recordOf(order))) margin_.unfreezeRemainMargin(order);
  premium_.unfreezeRemainPremium(order);
  return kModelOk;
}

int32_t KvtShfeMoneyCalculator::unfreezeMargin(KVTTradeInternal* trade) {
  if (trade == nullptr) return kModelOk;
  if (marginMayRelease(recordOf(trade->orderHandle()))) margin_.unfreezeMargin(trade);
  premium_.unfreezePremium(trade);
  return kModelOk;
}

int32_t KvtShfeMoneyCalculator::updateMargin(KVTTradeInternal* trade) {
  margin_.updateMargin(trade);
  premium_.updatePremium(trade);
  return kModelOk;
}

int32_t KvtShfeMoneyCalculator::updatePositionProfit(KVTInstrumentInternal* instrument,
                                                     double price) {
  if (instrument != nullptr) revaluePositionProfit(*instrument, price);
  return kModelOk;
}

int32_t KvtShfeMoneyCalculator::updateOptionsMargin(KVTInstrumentInternal* instrument,
                                                    double price) {
  return margin_.updateOptionsMargin(instrument, price);
}

int32_t KvtShfeMoneyCalculator::pushMarginFeatures() {
  margin_.setMarginFeatures(features_);
  margin_.applyMarginFeatures(features_);
  return kModelOk;
}

int32_t KvtShfeMoneyCalculator::onFuturesMarginFeatureChanged() {
  return pushMarginFeatures();
}

int32_t KvtShfeMoneyCalculator::onOptionsMarginFeatureChanged() {
  return pushMarginFeatures();
}

int32_t KvtShfeMoneyCalculator::onMarginFeatureChanged() {
  return pushMarginFeatures();
}

}  // namespace kvt
