/*
 * Keeps the running cost of positions and derives their floating profit from it. Trades and
 * yesterday's holdings move positionCost, the average open price is that cost over the held
 * volume, and a revaluation stores the new profit on each side while the account receives only the
 * difference.
 */
#include "calc/common/position_value.h"

#include "calc/common/event_side.h"
#include "model/account.h"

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

double averageOpenPriceOf(const KVTPosition& position) {
  const int32_t volume = position.position;
  return volume < 1 ? 0.0 : position.positionCost / volume;
}

double positionProfitAt(const KVTPosition& position, bool longSide, double price, double multiple) {
  const double open = averageOpenPriceOf(position);
  const double volume = position.position;
  const double gain = longSide ? price - open : open - price;
  // positionCost carries no multiple, so it enters here: 2 long lots with cost 200, at price 110
  // and multiple 10, give (110 - 100) x 2 x 10 = 200.
  return gain * volume * multiple;
}

void revaluePositionProfit(KVTInstrumentInternal& instrument, double price) {
  if (!hasFuturesProduct(instrument)) return;
  const double multiple = instrument.volumeMultiple;
  double change = 0;
  for (KVTPositionInternal* side : {instrument.longPosition, instrument.shortPosition}) {
    if (side == nullptr) continue;
    const double profit = positionProfitAt(*side, side == instrument.longPosition, price, multiple);
    // The old profit must be read before it is overwritten: going from 300 to 450 adds 150, and a
    // repeat at the same price adds 0.
    change += profit - side->positionProfit;
    side->positionProfit = profit;
  }
  if (KvtAccount* account = instrument.account()) account->addPositionProfit(change);
}

}  // namespace kvt
