/*
 * Sets up the shared single-side margin front with the DCE single-side rule set and hands margin
 * features on to its model.
 */
#include "calc/dce/dce_single_side_margin_calculator.h"

#include "model/model_results.h"

namespace kvt {
namespace {

// Has static storage, so references to it passed through the constructors stay valid for the whole
// run.
constexpr SingleSideRules kDceMssmRules{
    .tag = "[dce:mssm] ",
    // The long side's line has always lacked its opening bracket.
    .longStartOfDayTag = "dce:mssm] ",
    .shortStartOfDayTag = "[dce:mssm] ",
    .failure = kModelFailed,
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

// Lets a caller supply another rule set; whatever it passes must outlive any use of the reference.
KvtDceMssmMarginCalculator::KvtDceMssmMarginCalculator(KvtModelContext* context,
                                                       const SingleSideRules& rules)
    : KvtSingleSideMarginFront(context, rules) {}

// Answers kModelOk whatever the features contain.
int32_t KvtDceMssmMarginCalculator::applyMarginFeatures(const KvtMarginFeatures& features) {
  model_.applyMarginFeatures(features);
  return kModelOk;
}

}  // namespace kvt
