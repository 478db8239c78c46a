// The CFFEX margin front: one margin algorithm at a time, the portfolio (RCAMS) one or the
// single-side one, and every margin operation handed to it.
#pragma once

#include <memory>

#include "model/margin_calculator.h"

namespace kvt {

class KvtCffexMarginCalculator : public KvtMarginCalculator {
 public:
  /// Starts on the portfolio algorithm.
  KvtCffexMarginCalculator();
  ~KvtCffexMarginCalculator() override;

  /// Switches the algorithm when `enable` differs from the current model; the new algorithm
  /// takes this front's feature block. Logs the model in use either way.
  void enableRcams(bool enable);
  bool rcamsEnabled() const { return rcamsEnabled_; }
  /// The algorithm in use.
  KvtMarginCalculator* algorithm() const { return algorithm_.get(); }

  /// Copies the block into the algorithm and lets it take its bytes.
  int32_t applyMarginFeatures(const KvtMarginFeatures& features) override;
  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  int32_t updateMarginByPreSinglePosition(uint8_t hedgeFlag,
                                          KvtPreSinglePositionGroup* group) override;
  int32_t freezeMargin(KvtOrderHandle* order) override;
  int32_t unfreezeMargin(KvtOrderHandle* order) override;
  int32_t unfreezeRemainMargin(KvtOrderHandle* order) override;
  int32_t unfreezeMargin(KVTTradeInternal* trade) override;
  int32_t updateMargin(KVTTradeInternal* trade) override;
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override;
  int32_t updateCombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;
  int32_t updateUncombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;

 private:
  bool rcamsEnabled_ = true;
  std::unique_ptr<KvtMarginCalculator> algorithm_;
};

}  // namespace kvt
