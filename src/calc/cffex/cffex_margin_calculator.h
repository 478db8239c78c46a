// The CFFEX margin front: one margin algorithm at a time, the portfolio (RCAMS) one or the
// single-side one, and every margin operation handed to it.
#pragma once

#include <memory>

#include "calc/common/margin_router.h"

namespace kvt {

class KvtCffexMarginCalculator : public KvtMarginRouter {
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
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override;
  int32_t updateCombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;
  int32_t updateUncombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;

 private:
  /// Every event goes to the algorithm in use.
  KvtMarginCalculator* algorithmForOrder(KvtOrderHandle*) override { return algorithm_.get(); }

  bool rcamsEnabled_ = true;
  std::unique_ptr<KvtMarginCalculator> algorithm_;
};

}  // namespace kvt
