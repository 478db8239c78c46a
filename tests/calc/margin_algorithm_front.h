// A money calculator that hands every margin event to one margin algorithm, as the DCE
// dispatcher does for the instruments it routes there, so that a margin algorithm can be
// driven through a trading day. Commission and premium are another calculator's: none here.
#pragma once

#include "model/margin_calculator.h"
#include "model/money_calculator.h"

namespace kvt::calc_test {

class MarginAlgorithmFront : public KvtMoneyCalculator {
 public:
  explicit MarginAlgorithmFront(KvtMarginCalculator& algorithm) : algorithm_(algorithm) {}

  int32_t updateMarginByPrePosition(uint8_t h, KvtPrePositionGroup* group) override {
    return algorithm_.updateMarginByPrePosition(h, group);
  }
  int32_t updateMarginByPreSinglePosition(uint8_t h, KvtPreSinglePositionGroup* group) override {
    return algorithm_.updateMarginByPreSinglePosition(h, group);
  }
  int32_t freezeMargin(KvtOrderHandle* order) override { return algorithm_.freezeMargin(order); }
  int32_t unfreezeMargin(KvtOrderHandle* order) override {
    return algorithm_.unfreezeMargin(order);
  }
  int32_t unfreezeRemainMargin(KvtOrderHandle* order) override {
    return algorithm_.unfreezeRemainMargin(order);
  }
  int32_t unfreezeMargin(KVTTradeInternal* trade) override {
    return algorithm_.unfreezeMargin(trade);
  }
  int32_t updateMargin(KVTTradeInternal* trade) override { return algorithm_.updateMargin(trade); }
  int32_t updatePositionProfit(KVTInstrumentInternal* instrument, double price) override {
    return algorithm_.updatePositionProfit(instrument, price);
  }
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override {
    return algorithm_.updateOptionsMargin(instrument, price);
  }
  int32_t updateCombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override {
    return algorithm_.updateCombinedMargin(detail, volume);
  }
  int32_t updateUncombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override {
    return algorithm_.updateUncombinedMargin(detail, volume);
  }
  /// The algorithm takes over this calculator's feature block, as the dispatcher hands it on.
  int32_t onOptionsMarginFeatureChanged() override {
    algorithm_.setMarginFeatures(features_);
    algorithm_.applyMarginFeatures(features_);
    return 0;
  }

 private:
  KvtMarginCalculator& algorithm_;
};

}  // namespace kvt::calc_test
