// Options premium of the CFFEX single-side model: buy orders hold back their premium while
// live, every options trade pays (buy) or receives (sell) it. The front hands on every event,
// so this calculator keeps the premium bits of the orders itself.
#pragma once

#include "calc/common/order_event.h"
#include "model/premium_calculator.h"

namespace kvt {

struct KVTOrderInternal;

class KvtCffexMssmPremiumCalculator : public KvtPremiumCalculator {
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
