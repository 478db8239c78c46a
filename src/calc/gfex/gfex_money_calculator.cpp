/*
 * Fixes the rule values the single-side margin model runs with on GFEX, and hands the model the
 * current margin features when the futures or the options feature changes.
 */
#include "calc/gfex/gfex_money_calculator.h"

#include "calc/common/order_commission.h"
#include "calc/common/trade_commission.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {
namespace {

constexpr SingleSideRules kGfexRules{
    .tag = "",
    .longStartOfDayTag = "",
    .shortStartOfDayTag = "",
    .failure = kModelFailed,
    .booksPremium = true,
    .optionsNeedDirection = true,
    .updateNamesClass = false,
    .freezesBothSides = false,
    .startOfDay = StartOfDay::kPreSinglePositions,
    .combines = true,
    .warnsExerciseRelease = false,
};

}  // namespace

KvtGfexMoneyCalculator::KvtGfexMoneyCalculator(KvtModelContext* context)
    : KvtOwnCommission(context, kGfexRules) {}

// Both change hooks pass the whole of `features_` to the model, whichever of the two features
// changed.
int32_t KvtGfexMoneyCalculator::onFuturesMarginFeatureChanged() {
  model_.applyMarginFeatures(features_);
  return kModelOk;
}

int32_t KvtGfexMoneyCalculator::onOptionsMarginFeatureChanged() {
  model_.applyMarginFeatures(features_);
  return kModelOk;
}

}  // namespace kvt
