/*
 * Adds to the cost already on each side instead of replacing it, so holdings of several hedge
 * flags accumulate and booking one record twice doubles it. A side without lots or without a
 * position is skipped.
 */
#include "calc/shfe/shfe_position_cost.h"

#include "calc/common/event_side.h"
#include "calc/common/position_value.h"

namespace kvt {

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
