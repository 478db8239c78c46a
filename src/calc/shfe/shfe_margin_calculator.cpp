/*
 * Chooses a margin model for each event and hands the event on. The constructor fills one slot per
 * model, and modelFor picks a slot from the instrument's parameter for a hedge flag: a trade takes
 * that flag from its order's record, options re-pricing uses a fixed one. When no model fits,
 * holdings and trades get their cost booked here and the event is still refused, so an error
 * answer does not mean that nothing changed.
 */
#include "calc/shfe/shfe_margin_calculator.h"

#include "calc/common/event_side.h"
#include "calc/common/position_value.h"
#include "calc/shfe/shfe_mssm_margin_calculator.h"
#include "calc/shfe/shfe_spmm_margin_calculator.h"
#include "calc/shfe/shfe_spmm_normal_margin_calculator.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/pre_position.h"
#include "model/trade.h"

namespace kvt {
namespace {

/// Events of options re-pricing are valued by the speculation parameter.
constexpr uint8_t kRepricingHedgeFlag = 1;

}  // namespace

// Every slot has to be filled, because applyMarginFeatures calls through each one without a null
// check. A new model needs its enum value, a larger kModelCount and a line here.
KvtShfeMarginCalculator::KvtShfeMarginCalculator() {
  models_[kSingleSide] = std::make_unique<KvtShfeMssmMarginCalculator>();
  models_[kPortfolio] = std::make_unique<KvtShfeSpmmMarginCalculator>();
  models_[kPortfolioNormalType1] =
      std::make_unique<KvtShfeSpmmNormalMarginCalculator>(kShfeSpmmNormalType1);
  models_[kPortfolioNormalType4] =
      std::make_unique<KvtShfeSpmmNormalMarginCalculator>(kShfeSpmmNormalType4);
}

KvtShfeMarginCalculator::~KvtShfeMarginCalculator() = default;

KvtMarginCalculator* KvtShfeMarginCalculator::modelFor(const KVTInstrumentInternal& instrument,
                                                       uint8_t hedgeFlag) const {
  // The flag indexes combMarginParams on the next line, so a value past its end is caught first
  // and gets the single-side model.
  if (hedgeFlag >= kHedgeIndexCount) return model(kSingleSide);
  const KvtCombMarginParam& param = instrument.combMarginParams[hedgeFlag];
  // The rule flag is tested before the type: type 3 with rule flag 0 stays single-side, while rule
  // flag 1 with type 2 reaches the default and gets null.
  if (param.ruleFlag == 0) return model(kSingleSide);
  switch (param.type) {
    case kShfeSpmm:
      return model(kPortfolio);
    case kShfeSpmmNormalType1:
      return model(kPortfolioNormalType1);
    case kShfeSpmmNormalType4:
      return model(kPortfolioNormalType4);
    default:
      return nullptr;
  }
}

KvtMarginCalculator* KvtShfeMarginCalculator::modelForOrder(KvtOrderHandle* order) const {
  const KVTOrderInternal* record = recordOf(order);
  if (record == nullptr || record->instrumentRecord == nullptr) return nullptr;
  return modelFor(*record->instrumentRecord, record->hedgeFlag);
}

int32_t KvtShfeMarginCalculator::applyMarginFeatures(const KvtMarginFeatures& features) {
  for (const auto& algorithm : models_) {
    algorithm->setMarginFeatures(features);
    algorithm->applyMarginFeatures(features);
  }
  // The answers of the models are dropped, so this is success whatever they return.
  return kModelOk;
}

int32_t KvtShfeMarginCalculator::updateMarginByPrePosition(uint8_t hedgeFlag,
                                                           KvtPrePositionGroup* group) {
  KVTInstrumentInternal* instrument = group == nullptr ? nullptr : group->instrument();
  if (instrument == nullptr) return kErrInvalidArgument;
  if (KvtMarginCalculator* algorithm = modelFor(*instrument, hedgeFlag)) {
    return algorithm->updateMarginByPrePosition(hedgeFlag, group);
  }
  // Without a model the holdings still carry their cost.
  if (const KVTPrePositionInternal* record = group->getRecord(hedgeFlag)) {
    // The return above keeps this from running after a model has handled the holdings, which would
    // count their cost twice.
    bookYesterdayCost(*instrument, *record);
  }
  return kErrInvalidArgument;
}

int32_t KvtShfeMarginCalculator::updateMargin(KVTTradeInternal* trade) {
  // The order's record is required because its hedge flag chooses the model. Without it the trade
  // is refused before even its cost is booked.
  if (trade == nullptr || recordOf(trade->orderHandle()) == nullptr) {
    return kErrInvalidArgument;
  }
  if (KvtMarginCalculator* algorithm = modelForOrder(trade->orderHandle())) {
    return algorithm->updateMargin(trade);
  }
  // Without a model the position still carries its cost.
  if (KVTInstrumentInternal* instrument = trade->getInstrument()) {
    // The instrument comes from the trade here, since a null model can also mean that the order's
    // record has no instrument.
    bookTradeCost(*instrument, *trade);
  }
  return kErrInvalidArgument;
}

int32_t KvtShfeMarginCalculator::updatePositionProfit(KVTInstrumentInternal* instrument,
                                                      double price) {
  // No model is consulted, so profit is revalued even for an instrument whose parameter names no
  // model.
  return revaluePositionProfit(instrument, price);
}

int32_t KvtShfeMarginCalculator::updateOptionsMargin(KVTInstrumentInternal* instrument,
                                                     double price) {
  if (instrument == nullptr || classOf(*instrument) != InstrumentClass::kOptions) return kModelOk;
  KvtMarginCalculator* algorithm = modelFor(*instrument, kRepricingHedgeFlag);
  return algorithm == nullptr ? kErrInvalidArgument
                              : algorithm->updateOptionsMargin(instrument, price);
}

}  // namespace kvt
