// A position calculator whose four order events go through one booking function, as the
// margin algorithms' do, and whose opening trades each make one detail of their side.
#pragma once

#include <cstdint>

#include "calc/common/closing_walk.h"
#include "calc/common/order_event.h"
#include "calc/common/order_event_calculator.h"
#include "model/model_results.h"
#include "model/position_calculator.h"
#include "model/trade.h"

namespace kvt {

class KvtOrderEventPositionCalculator : public KvtOrderEventCalculator<KvtPositionCalculator> {
 public:
  using KvtOrderEventCalculator::KvtOrderEventCalculator;

  KVT_ORDER_EVENT_ENTRIES(Position)
  /// One detail of the trade's volume at its price on the side it opens.
  int32_t openPositionDetail(KVTTradeInternal* trade) override;

 protected:
  /// The close of the exchanges that take from every detail of the closed position, oldest
  /// first, whatever the offset; a shortfall is logged after `logTag` and fails, the matches
  /// made staying.
  int32_t closeOnEveryDetail(KVTTradeInternal* trade, DetailVolume taken, const char* logTag);
};

}  // namespace kvt
