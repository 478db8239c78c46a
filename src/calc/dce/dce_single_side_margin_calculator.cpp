#include "calc/dce/dce_single_side_margin_calculator.h"

namespace kvt {
namespace {

constexpr SingleSideRules kDceMssmRules{
    .tag = "[dce:mssm] ",
    // The long side's line has always lacked its opening bracket.
    .longStartOfDayTag = "dce:mssm] ",
    .shortStartOfDayTag = "[dce:mssm] ",
    .failure = -1,
    .booksPremium = false,
    .optionsNeedDirection = false,
    .updateNamesClass = true,
    .freezesBothSides = false,
    .startOfDay = StartOfDay::kPreSinglePositions,
    .combines = true,
    .warnsExerciseRelease = false,
};

}  // namespace

KvtDceMssmMarginCalculator::KvtDceMssmMarginCalculator(KvtModelContext* context)
    : KvtDceMssmMarginCalculator(context, kDceMssmRules) {}

KvtDceMssmMarginCalculator::KvtDceMssmMarginCalculator(KvtModelContext* context,
                                                       const SingleSideRules& rules)
    : KvtMarginCalculator(context), model_(rules) {}

int32_t KvtDceMssmMarginCalculator::applyMarginFeatures(const KvtMarginFeatures& features) {
  model_.applyMarginFeatures(features);
  return 0;
}

int32_t KvtDceMssmMarginCalculator::updateMarginByPrePosition(uint8_t hedgeFlag,
                                                              KvtPrePositionGroup* group) {
  return model_.updateMarginByPrePosition(hedgeFlag, group);
}

int32_t KvtDceMssmMarginCalculator::updateMarginByPreSinglePosition(
    uint8_t hedgeFlag, KvtPreSinglePositionGroup* group) {
  return model_.updateMarginByPreSinglePosition(hedgeFlag, group);
}

int32_t KvtDceMssmMarginCalculator::freezeMargin(KvtOrderHandle* order) {
  return model_.freezeMargin(order);
}

int32_t KvtDceMssmMarginCalculator::unfreezeMargin(KvtOrderHandle* order) {
  return model_.unfreezeMargin(order);
}

int32_t KvtDceMssmMarginCalculator::unfreezeRemainMargin(KvtOrderHandle* order) {
  return model_.unfreezeRemainMargin(order);
}

int32_t KvtDceMssmMarginCalculator::unfreezeMargin(KVTTradeInternal* trade) {
  return model_.unfreezeMargin(trade);
}

int32_t KvtDceMssmMarginCalculator::updateMargin(KVTTradeInternal* trade) {
  return model_.updateMargin(trade);
}

int32_t KvtDceMssmMarginCalculator::updatePositionProfit(KVTInstrumentInternal* instrument,
                                                         double price) {
  return model_.updatePositionProfit(instrument, price);
}

int32_t KvtDceMssmMarginCalculator::updateOptionsMargin(KVTInstrumentInternal* instrument,
                                                        double price) {
  return model_.updateOptionsMargin(instrument, price);
}

int32_t KvtDceMssmMarginCalculator::updateCombinedMargin(KVTCombPositionDetailInternal* detail,
                                                         int32_t volume) {
  return model_.updateCombinedMargin(detail, volume);
}

int32_t KvtDceMssmMarginCalculator::updateUncombinedMargin(KVTCombPositionDetailInternal* detail,
                                                           int32_t volume) {
  return model_.updateUncombinedMargin(detail, volume);
}

}  // namespace kvt
