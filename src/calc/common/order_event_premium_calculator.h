// A premium calculator whose four order events (freeze, release, release of the remainder,
// release of a trade's lots) book through the premium bits of the freeze protocol. Only buy
// orders of options hold premium back; the model says at what price and where.
#pragma once

#include <cstdint>

#include "calc/common/order_event.h"
#include "calc/common/order_event_calculator.h"
#include "model/instrument.h"
#include "model/order.h"
#include "model/premium_calculator.h"
#include "model/trade.h"

namespace kvt {

class KvtOrderEventPremiumCalculator : public KvtOrderEventCalculator<KvtPremiumCalculator> {
 public:
  using KvtOrderEventCalculator::KvtOrderEventCalculator;

  KVT_ORDER_EVENT_ENTRIES(Premium)

 protected:
  /// Books the frozen premium of `lots` (negative for a release) of a buy order of options.
  virtual void bookFrozenLots(KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                              int64_t lots) = 0;

 private:
  /// Other orders keep their premium bits clear. Always 0.
  int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event, KVTTradeInternal* trade) final;
};

}  // namespace kvt
