// A combinator that hands every combining operation to the combinator its exchange chose at
// login, with the same arguments, and answers that one's results; "not supported" when the
// login chose none. The exchange's combinator says when it makes the inner one.
#pragma once

#include <cstdint>
#include <memory>

#include "model/model_results.h"
#include "model/position_combinator.h"

namespace kvt {

template <class Inner>
class KvtForwardingCombinator : public KvtPositionCombinator {
 public:
  using KvtPositionCombinator::KvtPositionCombinator;

  int32_t releaseCombinator() override {
    inner_.reset();
    return kModelOk;
  }
  /// Stores the money calculator and hands it to the inner combinator.
  int32_t setMoneyCalculator(KvtMoneyCalculator* calculator) override {
    KvtPositionCombinator::setMoneyCalculator(calculator);
    if (inner_ != nullptr) inner_->setMoneyCalculator(calculator);
    return kModelOk;
  }
  int32_t combinePositions() override {
    return inner_ == nullptr ? kErrNotSupported : inner_->combinePositions();
  }
  int32_t combinePosition(uint8_t hedgeFlag, KvtPreSinglePositionGroup* group) override {
    return inner_ == nullptr ? kErrNotSupported : inner_->combinePosition(hedgeFlag, group);
  }
  int32_t combinePositions(uint8_t combHedgeFlag, KvtCombInstrument* combInstrument,
                           int32_t volume) override {
    return inner_ == nullptr ? kErrNotSupported
                             : inner_->combinePositions(combHedgeFlag, combInstrument, volume);
  }
  int32_t uncombinePositions(uint8_t combHedgeFlag, KvtCombInstrument* combInstrument,
                             int32_t volume) override {
    return inner_ == nullptr ? kErrNotSupported
                             : inner_->uncombinePositions(combHedgeFlag, combInstrument, volume);
  }
  int32_t uncombinePosition(KVTPositionInternal* position, int32_t volume) override {
    return inner_ == nullptr ? kErrNotSupported : inner_->uncombinePosition(position, volume);
  }

  /// Null unless the login chose a model that combines.
  Inner* inner() const { return inner_.get(); }

 protected:
  std::unique_ptr<Inner> inner_;
};

}  // namespace kvt
