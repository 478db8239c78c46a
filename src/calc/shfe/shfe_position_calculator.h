// Positions of SHFE and INE: frozen volumes of orders, position volumes of trades, one detail
// per opening trade, and closes matched by their offset: close today takes today's details,
// close and close yesterday take yesterday's, force close takes any.
#pragma once

#include "calc/common/order_event_position_calculator.h"

namespace kvt {

class KvtShfePositionCalculator : public KvtOrderEventPositionCalculator {
 public:
  using KvtOrderEventPositionCalculator::KvtOrderEventPositionCalculator;

  int32_t openPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  int32_t closePositionDetail(KVTTradeInternal* trade) override;
  int32_t openPosition(KVTTradeInternal* trade) override;
  int32_t closePosition(KVTTradeInternal* trade) override;

 private:
  /// The order events: one booking whatever the event.
  int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event, KVTTradeInternal* trade) override;
};

}  // namespace kvt
