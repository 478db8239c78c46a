// Options premium of SHFE and INE: a buy order holds back the premium of its lots at its own
// price while it is live, and every options trade pays (buy) or receives (sell) its premium.
#pragma once

#include "calc/common/order_event.h"
#include "model/premium_calculator.h"

namespace kvt {

/// Keeps the premium bits of the order's calculation flags, so that each order's premium is
/// frozen and released once whichever margin model (or none) handles the instrument.
class KvtShfePremiumCalculator : public KvtPremiumCalculator {
 public:
  using KvtPremiumCalculator::KvtPremiumCalculator;

  int32_t freezePremium(KvtOrderHandle* order) override;
  int32_t unfreezePremium(KvtOrderHandle* order) override;
  int32_t unfreezeRemainPremium(KvtOrderHandle* order) override;
  int32_t unfreezePremium(KVTTradeInternal* trade) override;
  int32_t updatePremium(KVTTradeInternal* trade) override;

 private:
  /// The order events: one booking whatever the event.
  void bookOrder(KVTOrderInternal* order, OrderEvent event, uint32_t tradeVolume);
};

}  // namespace kvt
