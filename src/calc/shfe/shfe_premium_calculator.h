// Options premium of SHFE and INE: a buy order holds back the premium of its lots at its own
// price while it is live, and every options trade pays (buy) or receives (sell) its premium.
#pragma once

#include "calc/common/order_event_premium_calculator.h"

namespace kvt {

/// Keeps the premium bits of the order's calculation flags, so that each order's premium is
/// frozen and released once whichever margin model (or none) handles the instrument.
class KvtShfePremiumCalculator : public KvtOrderEventPremiumCalculator {
 public:
  using KvtOrderEventPremiumCalculator::KvtOrderEventPremiumCalculator;

  int32_t updatePremium(KVTTradeInternal* trade) override;

 private:
  /// At the order's own price, on the instrument's levels.
  void bookFrozenLots(KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                      int64_t lots) override;
};

}  // namespace kvt
