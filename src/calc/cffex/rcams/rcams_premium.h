// Options premium under the portfolio (RCAMS) model: a working buy order of options freezes
// premium at the pre-settlement price, on the account alone; a trade pays or receives it at
// the trade price. It keeps its own premium bits of the orders.
#pragma once

#include "calc/common/order_event.h"
#include "model/premium_calculator.h"

namespace kvt {

class KvtCffexRcamsPremiumCalculator : public KvtPremiumCalculator {
 public:
  using KvtPremiumCalculator::KvtPremiumCalculator;

  int32_t freezePremium(KvtOrderHandle* order) override;
  int32_t unfreezePremium(KvtOrderHandle* order) override;
  int32_t unfreezeRemainPremium(KvtOrderHandle* order) override;
  int32_t unfreezePremium(KVTTradeInternal* trade) override;
  int32_t updatePremium(KVTTradeInternal* trade) override;

 private:
  int32_t bookOrder(KVTOrderInternal* order, OrderEvent event, uint32_t tradeVolume);
};

}  // namespace kvt
