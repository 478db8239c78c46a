/*
 * Keeps frozen volume, held volume and position details in step with orders, trades and
 * yesterday's holdings. Order events go through bookOrder, which touches frozen volume only, while
 * openPosition and closePosition move the held volume of the side a trade opens or closes.
 * closePositionDetail matches a closing trade against the details and lists what it took in
 * trade->closedDetails. Margin of a futures close is released at the open prices of those details,
 * so the matching has to come before the margin update.
 */
#include "calc/shfe/shfe_position_calculator.h"

#include "calc/common/calc_results.h"
#include "calc/common/closing_walk.h"
#include "calc/common/event_side.h"
#include "calc/common/volume_booking.h"
#include "calc/common/yesterday_holding.h"
#include "foundation/log.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/pre_position.h"
#include "model/trade.h"

namespace kvt {
namespace {

/// Which details a close of an offset may take.
bool scopeOf(uint8_t offset, DetailScope& scope) {
  // Any other offset, open included, answers false and leaves scope unwritten, so the caller must
  // not use scope then.
  switch (offset) {
    case KVT_OFFSET_FLAG_CLOSE_TODAY:
      scope = DetailScope::kToday;
      return true;
    case KVT_OFFSET_FLAG_CLOSE:
    case KVT_OFFSET_FLAG_CLOSE_YESTERDAY:
      scope = DetailScope::kYesterday;
      return true;
    case KVT_OFFSET_FLAG_FORCE_CLOSE:
      scope = DetailScope::kAll;
      return true;
    default:
      return false;
  }
}

}  // namespace

int32_t KvtShfePositionCalculator::bookOrder(KvtOrderHandle* handle, OrderEvent event,
                                             KVTTradeInternal* trade) {
  KVTOrderInternal* order = recordOf(handle);
  if (order == nullptr) return kModelOk;
  // An empty result means this event has nothing to book under the position bits. Events without a
  // trade pass a traded volume of 0.
  const std::optional<int64_t> lots =
      lotsToBook(*order, kPositionBits, event, trade != nullptr ? trade->volume : 0);
  if (!lots.has_value() || order->instrumentRecord == nullptr) return kModelOk;
  // A fill is booked by the trade's own direction and offset and never as an exercise; other
  // events use the order's fields, where an exercise buy is told apart.
  if (trade != nullptr) {
    bookFrozenVolume(*order->instrumentRecord, trade->direction, trade->offsetFlag, false,
                     ExerciseFreeze::kAsClose, *lots);
  } else {
    bookFrozenVolume(*order->instrumentRecord, order->direction, order->offsetFlag,
                     isExerciseBuy(order->orderFlag, order->direction), ExerciseFreeze::kAsExercise,
                     *lots);
  }
  return kModelOk;
}

int32_t KvtShfePositionCalculator::openPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) {
  const auto [record, instrument] = yesterdayHoldingOf(group, hedgeFlag);
  if (record == nullptr) return kModelOk;
  const double price = record->preSettlementPrice;
  // Each side is opened on its own and an empty one is skipped: a record with 3 long and 0 short
  // lots opens a single long holding.
  if (const uint32_t longs = record->longYdPosition; longs > 0) {
    openYesterdayHolding(*instrument, Side::kLong, longs, price, kYesterdayTradeID);
  }
  if (const uint32_t shorts = record->shortYdPosition; shorts > 0) {
    openYesterdayHolding(*instrument, Side::kShort, shorts, price, kYesterdayTradeID);
  }
  return kModelOk;
}

int32_t KvtShfePositionCalculator::openPosition(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) {
    KVT_LOG_ERROR("trade report instrument is nullptr.");
    return kModelFailed;
  }
  const Side side = openedSide(trade->direction);
  if (side == Side::kNone) return kErrDirectionInvalid;
  openVolume(*instrument, side, trade->volume);
  return kModelOk;
}

int32_t KvtShfePositionCalculator::closePosition(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) {
    KVT_LOG_ERROR("trade report instrument is nullptr.");
    return kModelFailed;
  }
  // The closed side is opposite to the direction: a buy that closes reduces shorts, while a buy
  // that opens adds longs.
  const Side side = closedSide(trade->direction);
  if (side == Side::kNone) return kErrDirectionInvalid;
  closeVolume(*instrument, side, trade->volume);
  return kModelOk;
}

int32_t KvtShfePositionCalculator::closePositionDetail(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) return kModelFailed;
  KVTPositionInternal* position = positionOf(*instrument, closedSide(trade->direction));
  DetailScope scope = DetailScope::kAll;
  // The last test also writes scope, so it must run before the walk; the kAll set above is only a
  // starting value.
  if (position == nullptr || isOpen(trade->offsetFlag) || !scopeOf(trade->offsetFlag, scope)) {
    return kModelFailed;
  }
  // The walk answers the lots it could not match. Closing 5 lots when the details in scope hold 3
  // leaves 2, which is logged and answered as a failure, though the details already taken stay
  // listed on the trade.
  const uint32_t left =
      walkClosingDetails(*position, *trade->publicPart(), scope,
                         [trade](KVTPositionDetailInternal& detail, uint32_t lots) {
                           // One close can span several details, so each entry carries the lots
                           // taken from that detail, not the trade's volume.
                           trade->closedDetails.push_back({detail.publicPart(), lots});
                         });
  if (left == 0) return kModelOk;
  if (scope == DetailScope::kYesterday) {
    KVT_LOG_ERROR("close yesterday position maybe has error, remaining volume: %d.",
                  static_cast<int>(left));
  } else {
    KVT_LOG_ERROR("close today position maybe has error, remaining volume: %d.",
                  static_cast<int>(left));
  }
  return kModelFailed;
}

}  // namespace kvt
