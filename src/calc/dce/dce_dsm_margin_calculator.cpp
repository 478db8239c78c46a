/*
 * Configures the shared single-side margin algorithm for DSM through a table of switches; it adds
 * no margin logic of its own.
 */
#include "calc/dce/dce_dsm_margin_calculator.h"

#include "model/model_results.h"

namespace kvt {
namespace {

// Constant-initialized, so the table is ready before any constructor that takes it can run.
constexpr SingleSideRules kDceDsmRules{
    .tag = "[dce:dsm] ",
    .longStartOfDayTag = "",
    .shortStartOfDayTag = "",
    .failure = kErrInvalidArgument,
    .booksPremium = false,
    .optionsNeedDirection = false,
    .updateNamesClass = true,
    .freezesBothSides = true,
    .startOfDay = StartOfDay::kPrePositions,
    .combines = false,
    .warnsExerciseRelease = true,
};

}  // namespace

KvtDceDsmMarginCalculator::KvtDceDsmMarginCalculator(KvtModelContext* context)
    : KvtDceMssmMarginCalculator(context, kDceDsmRules) {}

}  // namespace kvt
