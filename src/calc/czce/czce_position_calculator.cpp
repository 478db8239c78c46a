/*
 * Puts direction and null checks in front of the volume steps inherited from
 * KvtGfexPositionCalculator, which then does the booking. A trade whose direction gives no side
 * fails, while a freeze with such a direction is passed over as success. Yesterday's holdings
 * enter through the hedge flag's record in openPrePosition, and the single-position step books
 * nothing.
 */
#include "calc/czce/czce_position_calculator.h"

#include "calc/common/event_side.h"
#include "calc/common/yesterday_holding.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/pre_position.h"
#include "model/trade.h"

namespace kvt {
namespace {

/// Volumes are read as signed, as the trading system's counts are.
constexpr bool holds(uint32_t volume) {
  // Zero holds nothing, and neither does a count with the top bit set: 4294967295 reads as -1.
  return static_cast<int32_t>(volume) >= 1;
}

}  // namespace

int32_t KvtCzcePositionCalculator::openPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) {
  const auto [record, instrument] = yesterdayHoldingOf(group, hedgeFlag);
  // Testing the record is enough, since yesterdayHoldingOf sets both pointers or neither.
  if (record == nullptr) return kModelOk;
  const double price = record->preSettlementPrice;
  if (holds(record->longYdPosition)) {
    addLongPreSinglePosition(instrument->longPosition, price, record->longYdPosition,
                             kYesterdayTradeID);
  }
  if (holds(record->shortYdPosition)) {
    addShortPreSinglePosition(instrument->shortPosition, price, record->shortYdPosition,
                              kYesterdayTradeID);
  }
  return kModelOk;
}

int32_t KvtCzcePositionCalculator::openPreSinglePosition(uint8_t, KvtPreSinglePositionGroup*) {
  return kModelOk;
}

int32_t KvtCzcePositionCalculator::openPosition(KVTTradeInternal* trade) {
  // Refused before the inherited step runs, so a failed trade has moved no volume.
  if (trade == nullptr || trade->getInstrument() == nullptr ||
      openedSide(trade->direction) == Side::kNone) {
    return kModelFailed;
  }
  return KvtGfexPositionCalculator::openPosition(trade);
}

int32_t KvtCzcePositionCalculator::closePosition(KVTTradeInternal* trade) {
  // Closing looks at the opposite side from opening: a sell closes the long position, where an
  // opening sell would add to the short one.
  if (trade == nullptr || trade->getInstrument() == nullptr ||
      closedSide(trade->direction) == Side::kNone) {
    return kModelFailed;
  }
  return KvtGfexPositionCalculator::closePosition(trade);
}

int32_t KvtCzcePositionCalculator::freezeOpenVolume(KVTInstrumentInternal* instrument,
                                                    uint8_t hedgeFlag, uint8_t direction,
                                                    uint32_t volume) {
  // The instrument is not checked here; a null one goes on to the inherited step as it is.
  if (openedSide(direction) == Side::kNone) return kModelOk;
  return KvtGfexPositionCalculator::freezeOpenVolume(instrument, hedgeFlag, direction, volume);
}

int32_t KvtCzcePositionCalculator::freezeCloseVolume(KVTInstrumentInternal* instrument,
                                                     uint8_t hedgeFlag, uint8_t direction,
                                                     uint32_t volume) {
  if (closedSide(direction) == Side::kNone) return kModelOk;
  return KvtGfexPositionCalculator::freezeCloseVolume(instrument, hedgeFlag, direction, volume);
}

int32_t KvtCzcePositionCalculator::freezeExecVolume(KVTInstrumentInternal* instrument, uint8_t,
                                                    uint32_t volume) {
  // No direction is passed in, because exercise volume is booked on the long side. A release comes
  // through the same call with a wrapped negative volume.
  if (instrument != nullptr) instrument->addFrozenExecVolume(kLongSide, volume);
  return kModelOk;
}

}  // namespace kvt
