// Positions of CFFEX: frozen volumes of orders, position volumes of trades, one detail per
// opening trade or yesterday holding, and closes matched by one walk over all details
// whatever the offset. Short options are also counted by kind (puts, calls) on the product
// family, for the portfolio margin.
#pragma once

#include "calc/common/order_event_position_calculator.h"

namespace kvt {

class KvtCffexPositionCalculator : public KvtOrderEventPositionCalculator {
 public:
  using KvtOrderEventPositionCalculator::KvtOrderEventPositionCalculator;

  int32_t openPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  int32_t openPreSinglePosition(uint8_t hedgeFlag, KvtPreSinglePositionGroup* group) override;
  int32_t closePositionDetail(KVTTradeInternal* trade) override;
  int32_t openPosition(KVTTradeInternal* trade) override;
  int32_t closePosition(KVTTradeInternal* trade) override;

 private:
  int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event, KVTTradeInternal* trade) override;
};

}  // namespace kvt
