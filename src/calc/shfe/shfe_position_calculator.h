// Positions of SHFE and INE: frozen volumes of orders, position volumes of trades, one detail
// per opening trade, and closes matched by their offset: close today takes today's details,
// close and close yesterday take yesterday's, force close takes any.
#pragma once

#include "calc/common/order_event.h"
#include "model/position_calculator.h"

namespace kvt {

class KvtShfePositionCalculator : public KvtPositionCalculator {
 public:
  using KvtPositionCalculator::KvtPositionCalculator;

  int32_t openPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  int32_t freezePosition(KvtOrderHandle* order) override;
  int32_t unfreezePosition(KvtOrderHandle* order) override;
  int32_t unfreezePosition(KVTTradeInternal* trade) override;
  int32_t unfreezeRemainPosition(KvtOrderHandle* order) override;
  int32_t openPositionDetail(KVTTradeInternal* trade) override;
  int32_t closePositionDetail(KVTTradeInternal* trade) override;
  int32_t openPosition(KVTTradeInternal* trade) override;
  int32_t closePosition(KVTTradeInternal* trade) override;

 private:
  /// The order events: one booking whatever the event.
  int32_t bookOrder(KvtOrderHandle* order, OrderEvent event);
};

}  // namespace kvt
