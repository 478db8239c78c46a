// Commission of DCE: orders freeze as on SHFE (open rates, exercise orders at the exercise
// rates); a closing trade pays close-today rates for as many lots as the closed position
// opened today, whatever its offset, and close rates for the rest.
#pragma once

#include "calc/shfe/shfe_commission_calculator.h"

namespace kvt {

class KvtDceCommissionCalculator : public KvtShfeCommissionCalculator {
 public:
  using KvtShfeCommissionCalculator::KvtShfeCommissionCalculator;

  /// At the rates of the order's hedge flag; a trade without order or instrument pays none.
  int32_t updateCommission(KVTTradeInternal* trade) override;
};

}  // namespace kvt
