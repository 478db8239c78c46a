// The CFFEX premium front: one premium algorithm at a time, the portfolio (RCAMS) one or the
// single-side one, and every premium operation handed to it.
#pragma once

#include <memory>

#include "model/premium_calculator.h"

namespace kvt {

class KvtCffexPremiumCalculator : public KvtPremiumCalculator {
 public:
  /// Starts on the portfolio algorithm.
  KvtCffexPremiumCalculator();
  ~KvtCffexPremiumCalculator() override;

  /// Switches the algorithm, and says so, only when `enable` differs from the current model.
  void enableRcams(bool enable);
  bool rcamsEnabled() const { return rcamsEnabled_; }
  /// The algorithm in use.
  KvtPremiumCalculator* algorithm() const { return algorithm_.get(); }

  int32_t freezePremium(KvtOrderHandle* order) override;
  int32_t unfreezePremium(KvtOrderHandle* order) override;
  int32_t unfreezeRemainPremium(KvtOrderHandle* order) override;
  int32_t unfreezePremium(KVTTradeInternal* trade) override;
  int32_t updatePremium(KVTTradeInternal* trade) override;

 private:
  bool rcamsEnabled_ = true;
  std::unique_ptr<KvtPremiumCalculator> algorithm_;
};

}  // namespace kvt
