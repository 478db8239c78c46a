// Options premium under the portfolio (RCAMS) model: a working buy order of options freezes
// premium at the pre-settlement price, on the account alone; a trade pays or receives it at
// the trade price. It keeps its own premium bits of the orders.
#pragma once

#include "calc/common/order_event_premium_calculator.h"

namespace kvt {

class KvtCffexRcamsPremiumCalculator : public KvtOrderEventPremiumCalculator {
 public:
  using KvtOrderEventPremiumCalculator::KvtOrderEventPremiumCalculator;

  int32_t updatePremium(KVTTradeInternal* trade) override;

 private:
  /// At the pre-settlement price, on the account alone.
  void bookFrozenLots(KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                      int64_t lots) override;
};

}  // namespace kvt
