// Commission of CFFEX: every order freezes at the close rates (exercise orders at the exercise
// rates); opening trades pay the open rates, and a closing trade pays close-today rates for
// as many lots as the closed position opened today, whatever its offset, and close rates for
// the rest, using up that volume.
#pragma once

#include "calc/common/order_event_commission_calculator.h"

namespace kvt {

class KvtCffexCommissionCalculator
    : public KvtOrderEventCommissionCalculator<CommissionPair::kClose> {
 public:
  using KvtOrderEventCommissionCalculator::KvtOrderEventCommissionCalculator;

  int32_t updateCommission(KVTTradeInternal* trade) override;
};

}  // namespace kvt
