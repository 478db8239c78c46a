// The money front of an exchange: margin, premium, commission, position profit and the
// combination margins.
#pragma once

#include <cstdint>

#include "model/margin_features.h"
#include "model/session_calculator.h"

namespace kvt {

/// Every operation answers 0 on success or a negative code; the defaults do nothing. The
/// feature setters store their byte and then call the hook, whether the value changed or not.
class KvtMoneyCalculator : public KvtSessionCalculator {
 public:
  using KvtSessionCalculator::KvtSessionCalculator;

  virtual int32_t reservedMoneyOperationA();
  virtual int32_t reservedMoneyOperationB();
  virtual int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group);
  virtual int32_t updateMarginByPreSinglePosition(uint8_t hedgeFlag,
                                                  KvtPreSinglePositionGroup* group);
  /// Freezes the order's margin; the fronts also freeze the premium of options buy orders.
  virtual int32_t freezeMargin(KvtOrderHandle* order);
  virtual int32_t unfreezeMargin(KvtOrderHandle* order);
  virtual int32_t unfreezeRemainMargin(KvtOrderHandle* order);
  virtual int32_t unfreezeMargin(KVTTradeInternal* trade);
  /// Books the margin of a trade (open adds, close releases) and its premium.
  virtual int32_t updateMargin(KVTTradeInternal* trade);
  virtual int32_t updatePositionProfit(KVTInstrumentInternal* instrument, double price);
  virtual int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price);
  virtual int32_t updateCombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume);
  virtual int32_t updateUncombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume);
  virtual int32_t freezeCommission(KvtOrderHandle* order);
  virtual int32_t unfreezeCommission(KvtOrderHandle* order);
  virtual int32_t unfreezeRemainCommission(KvtOrderHandle* order);
  virtual int32_t unfreezeCommission(KVTTradeInternal* trade);
  virtual int32_t updateCommission(KVTTradeInternal* trade);
  virtual int32_t onFuturesMarginFeatureChanged();
  virtual int32_t onOptionsMarginFeatureChanged();
  virtual int32_t onMarginFeatureChanged();
  /// After `closeCommissionEnabled` was set: the fronts copy it into their commission member.
  virtual int32_t onCloseCommissionFeatureChanged();
  /// Switches the fronts to or from the combination (RCAMS) model; the subscription switches
  /// it off when the trading system has no combination-margin parameters. Nothing by default.
  virtual void enableRcams(bool enable) { (void)enable; }

  bool isFuturesMarginFeature(uint8_t v) const { return features_.futuresMarginFeature == v; }
  void setFuturesMarginFeature(uint8_t v) {
    features_.futuresMarginFeature = v;
    onFuturesMarginFeatureChanged();
  }
  bool isOptionsPositionMarginPriceType(uint8_t v) const {
    return features_.optionsPositionMarginPriceType == v;
  }
  void setOptionsPositionMarginPriceType(uint8_t v) {
    features_.optionsPositionMarginPriceType = v;
    onOptionsMarginFeatureChanged();
  }
  bool isOptionsFrozenMarginPriceType(uint8_t v) const {
    return features_.optionsFrozenMarginPriceType == v;
  }
  void setOptionsFrozenMarginPriceType(uint8_t v) {
    features_.optionsFrozenMarginPriceType = v;
    onOptionsMarginFeatureChanged();
  }
  const KvtMarginFeatures& marginFeatures() const { return features_; }

  uint8_t closeCommissionEnabled() const { return closeCommissionEnabled_; }
  void setCloseCommissionEnabled(uint8_t enabled) { closeCommissionEnabled_ = enabled; }

 protected:
  KvtMarginFeatures features_;
  uint8_t closeCommissionEnabled_ = 0;
};

}  // namespace kvt
