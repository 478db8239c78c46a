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
      return kErrModelInvalidArgument;
    case PairingResult::kNoCombPosition:
      return kErrCombPositionNull;
  }
  return kModelOk;
}

}  // namespace

int32_t KvtCffexRcamsPositionCombinator::combinePositions() {
  return kModelOk;
}

int32_t KvtCffexRcamsPositionCombinator::combinePosition(uint8_t, KvtPreSinglePositionGroup*) {
  return kErrModelNotSupported;
}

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

int32_t KvtCffexRcamsPositionCombinator::uncombinePosition(KVTPositionInternal* position,
                                                           int32_t volume) {
  if (position == nullptr) return kErrModelInvalidArgument;
  freeCombinedVolume(*position, volume, moneyCalculator_);
  return kModelOk;
}

int32_t KvtCffexPositionCombinator::initCombinator() {
  if (!sessionAnnouncesRcams(context_)) return kModelOk;
  inner_ = std::make_unique<KvtCffexRcamsPositionCombinator>(context_);
  inner_->setMoneyCalculator(moneyCalculator_);
  return kModelOk;
}

int32_t KvtCffexPositionCombinator::releaseCombinator() {
  inner_.reset();
  return kModelOk;
}

int32_t KvtCffexPositionCombinator::setMoneyCalculator(KvtMoneyCalculator* calculator) {
  moneyCalculator_ = calculator;
  if (inner_ != nullptr) inner_->setMoneyCalculator(calculator);
  return kModelOk;
}

int32_t KvtCffexPositionCombinator::combinePositions() {
  return inner_ == nullptr ? kErrModelNotSupported : inner_->combinePositions();
}

int32_t KvtCffexPositionCombinator::combinePosition(uint8_t hedgeFlag,
                                                    KvtPreSinglePositionGroup* group) {
  return inner_ == nullptr ? kErrModelNotSupported : inner_->combinePosition(hedgeFlag, group);
}

int32_t KvtCffexPositionCombinator::combinePositions(uint8_t combHedgeFlag,
                                                     KvtCombInstrument* combInstrument,
                                                     int32_t volume) {
  return inner_ == nullptr ? kErrModelNotSupported
                           : inner_->combinePositions(combHedgeFlag, combInstrument, volume);
}

int32_t KvtCffexPositionCombinator::uncombinePositions(uint8_t combHedgeFlag,
                                                       KvtCombInstrument* combInstrument,
                                                       int32_t volume) {
  return inner_ == nullptr ? kErrModelNotSupported
                           : inner_->uncombinePositions(combHedgeFlag, combInstrument, volume);
}

int32_t KvtCffexPositionCombinator::uncombinePosition(KVTPositionInternal* position,
                                                      int32_t volume) {
  return inner_ == nullptr ? kErrModelNotSupported : inner_->uncombinePosition(position, volume);
}

}  // namespace kvt
