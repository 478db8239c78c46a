/*
 * Books what orders, trades and yesterday's single positions do to frozen and position volumes. An
 * order event arrives in bookOrder, which takes the lots from lotsToBook and lets bookVolume
 * choose a freeze or release step by offset. Trades come in through openPosition or closePosition,
 * which derive a side from the direction and call that side's volume step. Volumes are unsigned
 * 32-bit, and a release runs its freeze step with the negated volume, so the same code moves a
 * frozen volume both ways.
 */
#include "calc/gfex/gfex_position_calculator.h"

#include "calc/common/calc_results.h"
#include "calc/common/event_side.h"
#include "calc/common/volume_booking.h"
#include "calc/common/yesterday_holding.h"
#include "foundation/log.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/pre_single_position.h"
#include "model/trade.h"

namespace kvt {
namespace {

/// A release passes the negated volume to its freeze: wrap-around, as every volume here.
constexpr uint32_t negated(uint32_t volume) {
  // Negating 3 gives 4294967293; added to a 32-bit unsigned total of 5, that wraps round to 2.
  // Unsigned arithmetic makes the wrap well defined, which a signed overflow would not be.
  return 0u - volume;
}

}  // namespace

// An event without a trade passes 0 as the traded volume. A handle without an order record, or an
// event with no lots to book, still answers success.
int32_t KvtGfexPositionCalculator::bookOrder(KvtOrderHandle* handle, OrderEvent event,
                                             KVTTradeInternal* trade) {
  KVTOrderInternal* order = recordOf(handle);
  if (order == nullptr) return kModelOk;
  const std::optional<int64_t> lots =
      lotsToBook(*order, kPositionBits, event, trade != nullptr ? trade->volume : 0);
  if (!lots.has_value()) return kModelOk;
  // A trade releases part of what its order froze: instrument and hedge flag come from the order,
  // direction and offset from the trade. `freeze` is false, so bookVolume takes the release steps.
  if (trade != nullptr) {
    // Exercise orders never trade.
    bookVolume(order->instrumentRecord, order->hedgeFlag, trade->direction, trade->offsetFlag,
               false, false, static_cast<uint32_t>(-*lots));
    return kModelOk;
  }
  // What an order froze is released from the same place: an exercise buy's remainder too.
  const bool freeze = event == OrderEvent::kFreeze;
  // A release comes with negative lots, and the release steps expect a positive count they negate
  // themselves. Lots of -3 are therefore flipped to 3 before the cast, while a freeze of 3 passes
  // through unchanged.
  bookVolume(order->instrumentRecord, order->hedgeFlag, order->direction, order->offsetFlag,
             isExerciseBuy(order->orderFlag, order->direction), freeze,
             static_cast<uint32_t>(freeze ? *lots : -*lots));
  return kModelOk;
}

void KvtGfexPositionCalculator::bookVolume(KVTInstrumentInternal* instrument, uint8_t hedgeFlag,
                                           uint8_t direction, uint8_t offset, bool exerciseBuy,
                                           bool freeze, uint32_t volume) {
  // The exercise test has to precede the plain close, because an exercise buy has a close offset
  // too. In the other order it would be booked on the short side, which is what a buy closes,
  // instead of on the long position being exercised. An offset that is neither open nor close
  // books nothing.
  if (isOpen(offset)) {
    freeze ? freezeOpenVolume(instrument, hedgeFlag, direction, volume)
           : unfreezeOpenVolume(instrument, hedgeFlag, direction, volume);
  } else if (isCloseOffset(offset) && exerciseBuy) {
    freeze ? freezeExecVolume(instrument, hedgeFlag, volume)
           : unfreezeExecVolume(instrument, hedgeFlag, volume);
  } else if (isCloseOffset(offset)) {
    freeze ? freezeCloseVolume(instrument, hedgeFlag, direction, volume)
           : unfreezeCloseVolume(instrument, hedgeFlag, direction, volume);
  }
}

int32_t KvtGfexPositionCalculator::openPrePosition(uint8_t, KvtPrePositionGroup*) {
  return kModelOk;
}

int32_t KvtGfexPositionCalculator::openPreSinglePosition(uint8_t hedgeFlag,
                                                         KvtPreSinglePositionGroup* group) {
  // Record and instrument come as a pair; the instrument is used once a record was found, and no
  // record for the hedge flag counts as success.
  const auto [record, instrument] = yesterdayHoldingOf(group, hedgeFlag);
  if (record == nullptr) return kModelOk;
  switch (record->direction) {
    case kPreSingleLong:
      return addLongPreSinglePosition(instrument->longPosition, record->lastSettlementPrice,
                                      record->volume, record->tradeID);
    case kPreSingleShort:
      return addShortPreSinglePosition(instrument->shortPosition, record->lastSettlementPrice,
                                       record->volume, record->tradeID);
    // A bad direction is logged and skipped with success, so one faulty record does not reach the
    // caller as a failure.
    default:
      KVT_LOG_WARN("%spre-single-position direction invalid: %u", logTag_,
                   static_cast<unsigned>(record->direction));
      return kModelOk;
  }
}

int32_t KvtGfexPositionCalculator::closePositionDetail(KVTTradeInternal* trade) {
  // The volume a close may take and the log prefix are both fixed in the constructor, so a derived
  // calculator changes them without overriding this method.
  return closeOnEveryDetail(trade, closingTakes_, logTag_);
}

// A null trade and a trade without instrument take the same failure path, and that check comes
// before the direction's. The side is the one the direction opens: a buy raises long, a sell
// raises short.
int32_t KvtGfexPositionCalculator::openPosition(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) {
    KVT_LOG_ERROR("%strade report instrument is nullptr.", logTag_);
    return kModelFailed;
  }
  switch (openedSide(trade->direction)) {
    case Side::kLong:
      return openLongVolume(instrument->longPosition, trade->volume);
    case Side::kShort:
      return openShortVolume(instrument->shortPosition, trade->volume);
    case Side::kNone:
      break;
  }
  // Reached for a direction that names no side; no volume has been touched by then.
  return kErrDirectionInvalid;
}

// Works like openPosition but asks for the side the direction closes: a buy of 2 lowers the short
// position by 2. With openedSide here, the same trade would be taken from the long position.
int32_t KvtGfexPositionCalculator::closePosition(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) {
    KVT_LOG_ERROR("%strade report instrument is nullptr.", logTag_);
    return kModelFailed;
  }
  switch (closedSide(trade->direction)) {
    case Side::kLong:
      return closeLongVolume(instrument->longPosition, trade->volume);
    case Side::kShort:
      return closeShortVolume(instrument->shortPosition, trade->volume);
    case Side::kNone:
      break;
  }
  return kErrDirectionInvalid;
}

// The volume steps.

int32_t KvtGfexPositionCalculator::addLongPreSinglePosition(KVTPositionInternal* longPosition,
                                                            double price, uint32_t volume,
                                                            int64_t tradeID) {
  // A missing position, or one not linked to an instrument, books nothing and answers success. The
  // instrument is reached through the position because the booking works on the instrument and a
  // side.
  if (longPosition == nullptr || longPosition->instrument == nullptr) return kModelOk;
  openYesterdayHolding(*longPosition->instrument, Side::kLong, volume, price, tradeID);
  return kModelOk;
}

int32_t KvtGfexPositionCalculator::addShortPreSinglePosition(KVTPositionInternal* shortPosition,
                                                             double price, uint32_t volume,
                                                             int64_t tradeID) {
  if (shortPosition == nullptr || shortPosition->instrument == nullptr) return kModelOk;
  openYesterdayHolding(*shortPosition->instrument, Side::kShort, volume, price, tradeID);
  return kModelOk;
}

int32_t KvtGfexPositionCalculator::freezeOpenVolume(KVTInstrumentInternal* instrument, uint8_t,
                                                    uint8_t direction, uint32_t volume) {
  if (instrument == nullptr) return kModelOk;
  instrument->addFrozenOpenVolume(static_cast<uint8_t>(openedSide(direction)), volume);
  return kModelOk;
}

int32_t KvtGfexPositionCalculator::unfreezeOpenVolume(KVTInstrumentInternal* instrument,
                                                      uint8_t hedgeFlag, uint8_t direction,
                                                      uint32_t volume) {
  // Goes through the virtual freeze step, so an override of freezeOpenVolume sees releases as
  // well. It receives them as wrapped volumes (4294967293 for a release of 3) and must not read
  // every volume as a plain lot count.
  return freezeOpenVolume(instrument, hedgeFlag, direction, negated(volume));
}

int32_t KvtGfexPositionCalculator::freezeCloseVolume(KVTInstrumentInternal* instrument, uint8_t,
                                                     uint8_t direction, uint32_t volume) {
  if (instrument == nullptr) return kModelOk;
  instrument->addFrozenCloseVolume(static_cast<uint8_t>(closedSide(direction)), volume);
  return kModelOk;
}

int32_t KvtGfexPositionCalculator::unfreezeCloseVolume(KVTInstrumentInternal* instrument,
                                                       uint8_t hedgeFlag, uint8_t direction,
                                                       uint32_t volume) {
  return freezeCloseVolume(instrument, hedgeFlag, direction, negated(volume));
}

int32_t KvtGfexPositionCalculator::freezeExecVolume(KVTInstrumentInternal* instrument, uint8_t,
                                                    uint32_t volume) {
  if (instrument == nullptr) return kModelOk;
  // An exercise uses up long options, so the side is fixed and no direction is needed. Both
  // bookings take the same volume; a wrapped release therefore lowers the frozen volume and the
  // call or put count together.
  instrument->addFrozenExecVolume(kLongSide, volume);
  bookExerciseByKind(*instrument, volume);
  return kModelOk;
}

int32_t KvtGfexPositionCalculator::unfreezeExecVolume(KVTInstrumentInternal* instrument,
                                                      uint8_t hedgeFlag, uint32_t volume) {
  return freezeExecVolume(instrument, hedgeFlag, negated(volume));
}

int32_t KvtGfexPositionCalculator::openLongVolume(KVTPositionInternal* longPosition,
                                                  uint32_t volume) {
  if (longPosition == nullptr || longPosition->instrument == nullptr) return kModelOk;
  openVolume(*longPosition->instrument, Side::kLong, volume);
  return kModelOk;
}

int32_t KvtGfexPositionCalculator::closeLongVolume(KVTPositionInternal* longPosition,
                                                   uint32_t volume) {
  if (longPosition == nullptr || longPosition->instrument == nullptr) return kModelOk;
  // A close passes the plain positive count to its own booking function; the negated volume is the
  // convention of the frozen volumes and does not apply here.
  closeVolume(*longPosition->instrument, Side::kLong, volume);
  return kModelOk;
}

int32_t KvtGfexPositionCalculator::openShortVolume(KVTPositionInternal* shortPosition,
                                                   uint32_t volume) {
  if (shortPosition == nullptr || shortPosition->instrument == nullptr) return kModelOk;
  openVolume(*shortPosition->instrument, Side::kShort, volume);
  return kModelOk;
}

int32_t KvtGfexPositionCalculator::closeShortVolume(KVTPositionInternal* shortPosition,
                                                    uint32_t volume) {
  if (shortPosition == nullptr || shortPosition->instrument == nullptr) return kModelOk;
  closeVolume(*shortPosition->instrument, Side::kShort, volume);
  return kModelOk;
}

}  // namespace kvt
