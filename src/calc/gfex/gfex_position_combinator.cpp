/*
 * Turns requests to combine or split positions into calls of the shared pairing functions, passing
 * the money calculator along so that the amounts follow the volumes. The two start-of-day
 * operations, over the whole container or for one yesterday holding, drop the pairing's result and
 * answer success. The operations that name a comb instrument return its result through resultOf
 * instead.
 */
#include "calc/gfex/gfex_position_combinator.h"

#include "calc/common/pairing.h"
#include "calc/common/yesterday_holding.h"
#include "foundation/log.h"
#include "model/comb_instrument_container.h"
#include "model/instrument.h"
#include "model/model_context.h"
#include "model/model_results.h"
#include "model/pre_single_position.h"

namespace kvt {
namespace {

constexpr int32_t kErrNoCombPosition = -2;

int32_t resultOf(PairingResult result) {
  switch (result) {
    case PairingResult::kDone:
      return kModelOk;
    case PairingResult::kInvalidArgument:
      return kModelFailed;
    case PairingResult::kNoCombPosition:
      return kErrNoCombPosition;
  }
  return kModelOk;
}

}  // namespace

int32_t KvtGfexPositionCombinator::combinePositions() {
  KvtCombInstrumentContainer* combInstruments =
      context_ == nullptr ? nullptr : context_->combInstrumentContainer();
  if (combInstruments == nullptr) return kModelOk;
  // A comb instrument whose legs are missing only logs the pairing's refusal.
  combInstruments->forEach([this](KvtCombInstrument* combInstrument) {
    const LegPositions legs = legPositionsOf(*combInstrument);
    // The 0 means no volume limit. The result is dropped on purpose of the loop: a comb instrument
    // that cannot be paired does not stop the ones after it.
    pairPositions(kPairingCombHedgeFlag, combInstrument, legs.left, legs.right, 0,
                  PairingOrder::kNewestFirst, moneyCalculator_);
  });
  return kModelOk;
}

int32_t KvtGfexPositionCombinator::combinePosition(uint8_t hedgeFlag,
                                                   KvtPreSinglePositionGroup* group) {
  const auto [record, instrument] = yesterdayHoldingOf(group, hedgeFlag);
  if (record == nullptr) return kModelOk;
  const size_t count = instrument->combInstrumentCount();
  if (count == 0) {
    KVT_LOG_WARN("no comb-instruments.");
    return kModelOk;
  }
  // A yesterday position's direction is compared with the leg's code as it stands.
  const uint8_t direction = record->direction;
  for (size_t i = 0; i < count; ++i) {
    KvtCombInstrument* combInstrument = instrument->combInstrument(i);
    if (combInstrument == nullptr) continue;
    const bool isLeft = combInstrument->leftInstrument == instrument;
    // Instrument and direction must match on the same leg: a long holding of the left instrument
    // does not qualify for a comb whose left leg is short.
    const bool qualifies = (isLeft && combInstrument->leftDirection == direction) ||
                           (combInstrument->rightInstrument == instrument &&
                            combInstrument->rightDirection == direction);
    if (!qualifies) continue;
    const LegPositions legs = legPositionsOf(*combInstrument);
    KVTPositionInternal* own = isLeft ? legs.left : legs.right;
    pairPositions(kPairingCombHedgeFlag, combInstrument, legs.left, legs.right, 0,
                  PairingOrder::kOldestFirst, moneyCalculator_);
    // The comb instruments draw on the same holding in list order. If 5 lots are held and the
    // first comb takes 3, the next can pair 2 at most; once none are left, further rounds could
    // not pair this holding. A missing own position ends the loop too.
    if (own == nullptr || !own->hasUncombinedVolume()) break;
  }
  return kModelOk;
}

int32_t KvtGfexPositionCombinator::combinePositions(uint8_t, KvtCombInstrument* combInstrument,
                                                    int32_t volume) {
  // A null comb instrument is not dereferenced: it gives empty legs, and the pairing's refusal
  // becomes kModelFailed in resultOf.
  const LegPositions legs =
      combInstrument == nullptr ? LegPositions{} : legPositionsOf(*combInstrument);
  return resultOf(pairPositions(kPairingCombHedgeFlag, combInstrument, legs.left, legs.right,
                                volume, PairingOrder::kOldestFirst, moneyCalculator_));
}

int32_t KvtGfexPositionCombinator::uncombinePositions(uint8_t, KvtCombInstrument* combInstrument,
                                                      int32_t volume) {
  return resultOf(splitPositions(combInstrument, volume, moneyCalculator_));
}

int32_t KvtGfexPositionCombinator::uncombinePosition(KVTPositionInternal* position,
                                                     int32_t volume) {
  // A missing position has nothing to free and counts as success; the outcome of freeing is not
  // reported to the caller.
  if (position != nullptr) freeCombinedVolume(*position, volume, moneyCalculator_);
  return kModelOk;
}

}  // namespace kvt
