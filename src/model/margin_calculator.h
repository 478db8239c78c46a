// One margin algorithm of an exchange, or a front that chooses between algorithms.
#pragma once

#include <cstdint>

#include "model/margin_features.h"
#include "model/session_calculator.h"

namespace kvt {

/// Every operation answers 0 on success or a negative code; the defaults do nothing.
class KvtMarginCalculator : public KvtSessionCalculator {
 public:
  using KvtSessionCalculator::KvtSessionCalculator;

  /// Takes over the bytes the algorithm uses.
  virtual int32_t applyMarginFeatures(const KvtMarginFeatures& features);
  /// Stores the five bytes unless `features` is this calculator's own block; 0.
  virtual int32_t setMarginFeatures(const KvtMarginFeatures& features);
  virtual int32_t reservedMarginOperation();
  virtual int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group);
  virtual int32_t updateMarginByPreSinglePosition(uint8_t hedgeFlag,
                                                  KvtPreSinglePositionGroup* group);
  virtual int32_t freezeMargin(KvtOrderHandle* order);
  virtual int32_t unfreezeMargin(KvtOrderHandle* order);
  virtual int32_t unfreezeRemainMargin(KvtOrderHandle* order);
  virtual int32_t unfreezeMargin(KVTTradeInternal* trade);
  virtual int32_t updateMargin(KVTTradeInternal* trade);
  virtual int32_t updatePositionProfit(KVTInstrumentInternal* instrument, double price);
  virtual int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price);
  virtual int32_t updateCombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume);
  virtual int32_t updateUncombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume);

  const KvtMarginFeatures& marginFeatures() const { return features_; }

 protected:
  KvtMarginFeatures features_;
};

}  // namespace kvt
