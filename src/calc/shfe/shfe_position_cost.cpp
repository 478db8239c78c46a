#include "calc/shfe/shfe_position_cost.h"

#include "calc/common/event_side.h"
#include "calc/common/position_value.h"

namespace kvt {

void bookTradeCost(KVTInstrumentInternal& instrument, const KVTTradeInternal& trade) {
  const uint8_t offset = trade.offsetFlag;
  KVTPositionInternal* position = positionOf(instrument, sideOf(trade.direction, offset));
  if (position == nullptr) return;
  if (isOpen(offset)) {
    position->positionCost += openingCostOf(double(trade.volume), trade.price);
  } else {
    position->positionCost -= closedCostOf(trade.closedDetails);
  }
}

void bookYesterdayCost(KVTInstrumentInternal& instrument, const KVTPrePosition& record) {
  const double price = record.preSettlementPrice;
  if (const uint32_t longs = record.longYdPosition; longs > 0 && instrument.longPosition) {
    instrument.longPosition->positionCost += openingCostOf(double(longs), price);
  }
  if (const uint32_t shorts = record.shortYdPosition; shorts > 0 && instrument.shortPosition) {
    instrument.shortPosition->positionCost += openingCostOf(double(shorts), price);
  }
}

}  // namespace kvt
