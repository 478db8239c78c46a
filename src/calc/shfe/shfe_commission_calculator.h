// Commission of SHFE and INE: orders freeze at the open rates (exercise orders at the
// exercise rates), trades pay the rates of their own offset.
#pragma once

#include "calc/common/order_event.h"
#include "model/commission_calculator.h"

namespace kvt {

class KvtShfeCommissionCalculator : public KvtCommissionCalculator {
 public:
  using KvtCommissionCalculator::KvtCommissionCalculator;

  int32_t freezeCommission(KvtOrderHandle* order) override;
  int32_t unfreezeCommission(KvtOrderHandle* order) override;
  int32_t unfreezeRemainCommission(KvtOrderHandle* order) override;
  int32_t unfreezeCommission(KVTTradeInternal* trade) override;
  int32_t updateCommission(KVTTradeInternal* trade) override;

 private:
  int32_t bookOrder(KVTOrderInternal* order, OrderEvent event, uint32_t tradeVolume);
};

}  // namespace kvt
