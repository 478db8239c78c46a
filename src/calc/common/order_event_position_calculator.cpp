/*
 * Applies trades to position details: an opening trade adds a detail to the side it opens, a
 * closing trade takes lots from the details of the side it closes. Both methods check trade,
 * instrument, position and offset before they change anything, and answer kModelFailed if one does
 * not fit.
 */
#include "calc/common/order_event_position_calculator.h"

#include "calc/common/event_side.h"
#include "foundation/log.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/position.h"

namespace kvt {

int32_t KvtOrderEventPositionCalculator::openPositionDetail(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) return kModelFailed;
  KVTPositionInternal* position = positionOf(*instrument, openedSide(trade->direction));
  if (position == nullptr || !isOpen(trade->offsetFlag)) return kModelFailed;
  position->addTradePositionDetail(trade->publicPart());
  return kModelOk;
}

int32_t KvtOrderEventPositionCalculator::closeOnEveryDetail(KVTTradeInternal* trade,
                                                            DetailVolume taken,
                                                            const char* logTag) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) return kModelFailed;
  KVTPositionInternal* position = positionOf(*instrument, closedSide(trade->direction));
  if (position == nullptr || !isCloseOffset(trade->offsetFlag)) return kModelFailed;
  // The walk returns the lots it could not match. A trade of 10 against details holding 7 leaves
  // 3, which is logged and fails, although the 7 are already taken.
  const uint32_t left = closeOnAllDetails(*trade, *position, taken);
  if (left == 0) return kModelOk;
  KVT_LOG_ERROR("%sclose position maybe has error, remaining volume: %d.", logTag,
                static_cast<int>(left));
  return kModelFailed;
}

}  // namespace kvt
