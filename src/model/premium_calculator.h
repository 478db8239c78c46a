// Options premium: frozen for buy orders, paid or received on trades.
#pragma once

#include <cstdint>

#include "model/session_calculator.h"

namespace kvt {

/// Every operation answers 0 on success or a negative code; the defaults do nothing.
class KvtPremiumCalculator : public KvtSessionCalculator {
 public:
  using KvtSessionCalculator::KvtSessionCalculator;

  virtual int32_t reservedPremiumOperation();
  virtual int32_t freezePremium(KvtOrderHandle* order);
  virtual int32_t unfreezePremium(KvtOrderHandle* order);
  virtual int32_t unfreezeRemainPremium(KvtOrderHandle* order);
  virtual int32_t unfreezePremium(KVTTradeInternal* trade);
  virtual int32_t updatePremium(KVTTradeInternal* trade);
};

}  // namespace kvt
