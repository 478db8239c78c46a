// Commission of SHFE and INE: orders freeze at the open rates (exercise orders at the
// exercise rates), trades pay the rates of their own offset.
#pragma once

#include "calc/common/order_event_commission_calculator.h"

namespace kvt {

class KvtShfeCommissionCalculator
    : public KvtOrderEventCommissionCalculator<CommissionPair::kOpen> {
 public:
  using KvtOrderEventCommissionCalculator::KvtOrderEventCommissionCalculator;

  int32_t updateCommission(KVTTradeInternal* trade) override;
};

}  // namespace kvt
