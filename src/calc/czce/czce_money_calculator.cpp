/*
 * Forwards each margin call to one of two models, chosen from the instrument's portfolio block for
 * the hedge flag at hand. An exercise order under SPBM is the exception: it passes through the
 * single-side model first and SPBM second. Both models mark their progress in the same calcFlags
 * of the order, so the two-model paths test the bits once up front and clear one between the
 * steps. Feature changes are handed to both models.
 */
#include "calc/czce/czce_money_calculator.h"

#include "calc/common/commission_formula.h"
#include "calc/common/event_side.h"
#include "calc/common/order_commission.h"
#include "calc/common/position_value.h"
#include "calc/common/trade_commission.h"
#include "calc/czce/czce_spbm_params.h"
#include "foundation/result_codes.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/pre_position.h"
#include "model/trade.h"

namespace kvt {
namespace {

/// Options under SPBM are never re-priced; the block of this hedge flag says whether they are.
constexpr uint8_t kRepricingHedgeFlag = 1;

KVTInstrumentInternal* instrumentOf(const KVTOrderInternal* order) {
  return order == nullptr ? nullptr : order->instrumentRecord;
}

bool isExerciseOrder(const KVTOrderInternal& order) {
  return isExerciseBuy(order.orderFlag, order.direction);
}

}  // namespace

KvtCzceMoneyCalculator::KvtCzceMoneyCalculator(KvtModelContext* context)
    : KvtOwnCommission(context), singleSide_(context), portfolio_(context) {}

KvtMoneyCalculator& KvtCzceMoneyCalculator::modelFor(const KVTInstrumentInternal& instrument,
                                                     uint8_t hedgeFlag) {
  // Nothing is remembered between calls, so an order's freeze and its release meet in the same
  // model as long as the block's enabled state has not changed in between.
  if (isSpbmEnabled(instrument, hedgeFlag)) return portfolio_;
  return singleSide_;
}

int32_t KvtCzceMoneyCalculator::updateMarginByPrePosition(uint8_t hedgeFlag,
                                                          KvtPrePositionGroup* group) {
  // A null group, a group with no record for this flag and a group without an instrument all end
  // as a null instrument, and so in one error answer. The group is tested first because the record
  // is read through it.
  KVTInstrumentInternal* instrument =
      group == nullptr || group->getRecord(hedgeFlag) == nullptr ? nullptr : group->instrument();
  if (instrument == nullptr) return kErrNoInstrument;
  return modelFor(*instrument, hedgeFlag).updateMarginByPrePosition(hedgeFlag, group);
}

KvtMoneyCalculator* KvtCzceMoneyCalculator::algorithmForOrder(KvtOrderHandle* order) {
  const KVTOrderInternal* record = recordOf(order);
  KVTInstrumentInternal* instrument = instrumentOf(record);
  return instrument == nullptr ? nullptr : &modelFor(*instrument, record->hedgeFlag);
}

int32_t KvtCzceMoneyCalculator::freezeMargin(KvtOrderHandle* order) {
  KVTOrderInternal* record = recordOf(order);
  KvtMoneyCalculator* model = KvtCzceMoneyCalculator::algorithmForOrder(order);
  // algorithmForOrder answers portfolio_ just for a record that has an instrument, so the order of
  // the two tests keeps a null record from being dereferenced.
  if (model != &portfolio_ || !isExerciseOrder(*record)) {
    return route(model, [order](KvtMoneyCalculator& chosen) { return chosen.freezeMargin(order); });
  }
  // Both models book an exercise order's freeze once: the margin-frozen bit is the
  // single-side model's for its step and SPBM's afterwards.
  if ((record->calcFlags & kCalcMarginFrozen) != 0) return kModelOk;
  const int32_t exercise = singleSide_.freezeMargin(order);
  // With the bit still set from the single-side step, SPBM would take the order as already frozen
  // and leave out its recomputation.
  record->calcFlags = static_cast<uint16_t>(record->calcFlags & ~kCalcMarginFrozen);
  const int32_t recomputed = portfolio_.freezeMargin(order);
  // SPBM has run whatever the exercise step answered. The first non-zero result wins: 0 then 5
  // answers 5, and 3 then 5 answers 3.
  return exercise != 0 ? exercise : recomputed;
}

// Takes the release as a callable so that both kinds of release share one guard and one order of
// steps. The callable may run twice, once on each model, so it must not use up what it captures.
template <typename Release>
int32_t KvtCzceMoneyCalculator::releaseOrder(KvtOrderHandle* order, Release release) {
  KVTOrderInternal* record = recordOf(order);
  KvtMoneyCalculator* model = KvtCzceMoneyCalculator::algorithmForOrder(order);
  if (model != &portfolio_ || !isExerciseOrder(*record)) return route(model, release);
  // An exercise is released once, whichever release comes first: the margin-unfrozen bit is
  // the single-side model's for its step and SPBM's afterwards.
  if (!mayRelease(record->calcFlags, kMarginBits)) return kModelOk;
  const int32_t exercise = release(singleSide_);
  // Just the unfrozen bit is cleared, so that SPBM sees a release still to be done; the frozen bit
  // stays as the single-side step left it.
  record->calcFlags = static_cast<uint16_t>(record->calcFlags & ~kCalcMarginUnfrozen);
  const int32_t recomputed = release(portfolio_);
  return exercise != 0 ? exercise : recomputed;
}

int32_t KvtCzceMoneyCalculator::unfreezeMargin(KvtOrderHandle* order) {
  return releaseOrder(order,
                      [order](KvtMoneyCalculator& chosen) { return chosen.unfreezeMargin(order); });
}

int32_t KvtCzceMoneyCalculator::unfreezeRemainMargin(KvtOrderHandle* order) {
  return releaseOrder(
      order, [order](KvtMoneyCalculator& chosen) { return chosen.unfreezeRemainMargin(order); });
}

int32_t KvtCzceMoneyCalculator::updatePositionProfit(KVTInstrumentInternal* instrument,
                                                     double price) {
  return revaluePositionProfit(instrument, price);
}

int32_t KvtCzceMoneyCalculator::updateOptionsMargin(KVTInstrumentInternal* instrument,
                                                    double price) {
  // The call carries no hedge flag to choose a model by, hence the fixed one. A null instrument
  // counts as nothing to do here, whereas the start-of-day step answers an error for it.
  if (instrument == nullptr || isSpbmEnabled(*instrument, kRepricingHedgeFlag)) return kModelOk;
  return singleSide_.updateOptionsMargin(instrument, price);
}

int32_t KvtCzceMoneyCalculator::onFuturesMarginFeatureChanged() {
  // Both models are told, whichever is in use, because modelFor may choose either one on the next
  // call.
  for (KvtMoneyCalculator* model : models()) {
    model->setFuturesMarginFeature(features_.futuresMarginFeature);
  }
  return kModelOk;
}

int32_t KvtCzceMoneyCalculator::onOptionsMarginFeatureChanged() {
  for (KvtMoneyCalculator* model : models()) {
    model->setOptionsPositionMarginPriceType(features_.optionsPositionMarginPriceType);
    model->setOptionsFrozenMarginPriceType(features_.optionsFrozenMarginPriceType);
  }
  return kModelOk;
}

}  // namespace kvt
