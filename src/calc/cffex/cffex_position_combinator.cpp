/*
 * Translates combination requests into pairing and splitting of leg details, with the money
 * calculator passed along so that it can book each change. The exchange's combinator creates the
 * RCAMS one at initialisation, and only if the session announced that model.
 */
#include "calc/cffex/cffex_position_combinator.h"

#include "calc/cffex/rcams_algorithms.h"
#include "calc/common/pairing.h"
#include "model/model_results.h"

namespace kvt {
namespace {

int32_t resultOf(PairingResult result) {
  switch (result) {
    case PairingResult::kDone:
      return kModelOk;
    case PairingResult::kInvalidArgument:
      return kErrInvalidArgument;
    case PairingResult::kNoCombPosition:
      return kErrCombPositionNull;
  }
  // Reached only by a value outside the enumerators, which counts as success.
  return kModelOk;
}

}  // namespace

int32_t KvtCffexRcamsPositionCombinator::combinePositions() {
  return kModelOk;
}

int32_t KvtCffexRcamsPositionCombinator::combinePosition(uint8_t, KvtPreSinglePositionGroup*) {
  return kErrNotSupported;
}

// The caller's hedge flag is ignored; pairing always runs under kPairingCombHedgeFlag, oldest
// details first.
int32_t KvtCffexRcamsPositionCombinator::combinePositions(uint8_t,
                                                          KvtCombInstrument* combInstrument,
                                                          int32_t volume) {
  // A missing leg is a missing position: the pairing refuses it.
  const LegPositions legs =
      combInstrument == nullptr ? LegPositions{} : legPositionsOf(*combInstrument);
  return resultOf(pairPositions(kPairingCombHedgeFlag, combInstrument, legs.left, legs.right,
                                volume, PairingOrder::kOldestFirst, moneyCalculator_));
}

int32_t KvtCffexRcamsPositionCombinator::uncombinePositions(uint8_t,
                                                            KvtCombInstrument* combInstrument,
                                                            int32_t volume) {
  return resultOf(splitPositions(combInstrument, volume, moneyCalculator_));
}

// Frees combined lots starting from one position rather than from a comb instrument. Only a null
// position is an error; the outcome of the freeing is not reported.
int32_t KvtCffexRcamsPositionCombinator::uncombinePosition(KVTPositionInternal* position,
                                                           int32_t volume) {
  if (position == nullptr) return kErrInvalidArgument;
  freeCombinedVolume(*position, volume, moneyCalculator_);
  return kModelOk;
}

// Without the announcement inner_ is left as it is and the call still succeeds.
int32_t KvtCffexPositionCombinator::initCombinator() {
  if (!sessionAnnouncesRcams(context_)) return kModelOk;
  inner_ = std::make_unique<KvtCffexRcamsPositionCombinator>(context_);
  // The inner combinator gets the pointer held at this moment, so the money calculator should be
  // set before initialisation.
  inner_->setMoneyCalculator(moneyCalculator_);
  return kModelOk;
}

}  // namespace kvt
