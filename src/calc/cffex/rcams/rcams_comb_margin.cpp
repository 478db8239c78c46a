/*
 * Books a combination's fixed margin on the account when legs are combined and takes the same
 * amount back when they are split.
 */
#include "calc/cffex/rcams/rcams_comb_margin.h"

#include "calc/cffex/rcams/rcams_formulas.h"
#include "model/comb_instrument.h"
#include "model/comb_position.h"
#include "model/model_results.h"
#include "model/position.h"

namespace kvt {
namespace {

/// volume x the comb instrument's margin per lot, booked with `sign`.
void bookCombMargin(const KVTCombPositionDetailInternal* detail, int32_t volume, double sign) {
  // The rate comes from the combination's instrument, the account from the left leg's instrument,
  // so both chains are followed with null checks.
  const KVTCombPositionInternal* combPosition = detail == nullptr ? nullptr : detail->combPosition;
  const KvtCombInstrument* combInstrument =
      combPosition == nullptr ? nullptr : combPosition->combInstrument;
  const KVTPositionDetailInternal* leg = detail == nullptr ? nullptr : detail->leftDetail;
  const KVTInstrumentInternal* instrument =
      leg == nullptr || leg->position == nullptr ? nullptr : leg->position->instrument;
  // With either chain broken, nothing is booked and the callers still return kModelOk.
  if (combInstrument == nullptr || instrument == nullptr) return;
  // Combining 3 lots at 50 books +150 before the account's portfolio ratio; splitting them books
  // -150.
  addPortfolioMargin(*instrument, sign * (double(volume) * combInstrument->fieldValue));
}

}  // namespace

int32_t KvtCffexRcamsCombMarginCalculator::updateCombinedMargin(
    KVTCombPositionDetailInternal* detail, int32_t volume) {
  bookCombMargin(detail, volume, +1);
  return kModelOk;
}

int32_t KvtCffexRcamsCombMarginCalculator::updateUncombinedMargin(
    KVTCombPositionDetailInternal* detail, int32_t volume) {
  bookCombMargin(detail, volume, -1);
  return kModelOk;
}

}  // namespace kvt
