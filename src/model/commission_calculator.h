// Commission: frozen for orders, charged on trades.
#pragma once

#include <cstdint>

#include "model/session_calculator.h"

namespace kvt {

/// Every operation answers 0 on success or a negative code; the defaults do nothing.
class KvtCommissionCalculator : public KvtSessionCalculator {
 public:
  using KvtSessionCalculator::KvtSessionCalculator;

  virtual int32_t reservedCommissionOperation();
  virtual int32_t freezeCommission(KvtOrderHandle* order);
  virtual int32_t unfreezeCommission(KvtOrderHandle* order);
  virtual int32_t unfreezeRemainCommission(KvtOrderHandle* order);
  virtual int32_t unfreezeCommission(KVTTradeInternal* trade);
  virtual int32_t updateCommission(KVTTradeInternal* trade);

  /// The money calculator's close-commission switch, copied in.
  void setCloseCommissionEnabled(uint8_t enabled) { closeCommissionEnabled_ = enabled; }
  uint8_t closeCommissionEnabled() const { return closeCommissionEnabled_; }

 protected:
  uint8_t closeCommissionEnabled_ = 0;
};

}  // namespace kvt
