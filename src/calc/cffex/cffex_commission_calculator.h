// Commission of CFFEX: every order freezes at the close rates (exercise orders at the exercise
// rates); opening trades pay the open rates, and a closing trade pays close-today rates for
// as many lots as the closed position opened today, whatever its offset, and close rates for
// the rest, using up that volume.
#pragma once

#include "calc/common/order_event.h"
#include "model/commission_calculator.h"

namespace kvt {

struct KVTOrderInternal;

class KvtCffexCommissionCalculator : public KvtCommissionCalculator {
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
