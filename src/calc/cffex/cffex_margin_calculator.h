// The CFFEX margin front: one margin algorithm at a time, the portfolio (RCAMS) one or the
// single-side one, and every margin operation handed to it.
#pragma once

#include <memory>

#include "calc/common/margin_router.h"

namespace kvt {

class KvtCffexMarginCalculator : public KvtWholeMarginRouter {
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

 private:
  /// Every event goes to the algorithm in use.
  KvtMarginCalculator* algorithmForOrder(KvtOrderHandle*) override { return algorithm_.get(); }
  KvtMarginCalculator* algorithmInUse() override { return algorithm_.get(); }

  bool rcamsEnabled_ = true;
  std::unique_ptr<KvtMarginCalculator> algorithm_;
};

}  // namespace kvt
