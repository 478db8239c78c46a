/*
 * Turns the direction and offset of an order or trade into calls on the instrument's volume
 * adders. Freezing and releasing share one path and differ in the sign of the lots, while position
 * volumes have separate steps for opening and closing. A release must come with the same
 * direction, offset and exercise choice as its freeze, or it comes off a different counter.
 */
#include "calc/common/volume_booking.h"

namespace kvt {

void bookFrozenVolume(KVTInstrumentInternal& instrument, uint8_t direction, uint8_t offset,
                      bool exerciseBuy, ExerciseFreeze exercise, int64_t lots) {
  // The cast keeps the sign through wrap-around: -3 lots become 4294967293, and adding that to a
  // counter of 10 gives 7.
  const auto delta = static_cast<uint32_t>(lots);
  if (isOpen(offset)) {
    instrument.addFrozenOpenVolume(static_cast<uint8_t>(openedSide(direction)), delta);
  } else if (isCloseOffset(offset)) {
    if (exerciseBuy && exercise == ExerciseFreeze::kAsExercise) {
      instrument.addFrozenExecVolume(kLongSide, delta);
    } else {
      instrument.addFrozenCloseVolume(static_cast<uint8_t>(closedSide(direction)), delta);
    }
  }
}

void bookExerciseByKind(KVTInstrumentInternal& instrument, uint32_t delta) {
  if (instrument.optionsType == KVT_OPTIONS_TYPE_CALL) {
    rollUp(&instrument, &Totals::callExecFrozen, delta);
  } else if (instrument.optionsType == KVT_OPTIONS_TYPE_PUT) {
    rollUp(&instrument, &Totals::putExecFrozen, delta);
  }
}

void openVolume(KVTInstrumentInternal& instrument, Side side, uint32_t volume) {
  instrument.addPositionVolume(static_cast<uint8_t>(side), static_cast<int32_t>(volume));
  if (KVTPositionInternal* position = positionOf(instrument, side)) {
    addWrapping(position->openedVolume, volume);
  }
}

void openYesterdayHolding(KVTInstrumentInternal& instrument, Side side, uint32_t volume,
                          double price, int64_t tradeID) {
  // Looked up before anything is booked, so a missing position leaves the side's totals unmoved
  // too.
  KVTPositionInternal* position = positionOf(instrument, side);
  if (position == nullptr) return;
  instrument.addPositionVolume(static_cast<uint8_t>(side), static_cast<int32_t>(volume));
  KVTPositionDetailInternal* detail = position->addHistoryPositionDetail(volume, price);
  if (detail != nullptr) detail->tradeID = tradeID;
}

void closeVolume(KVTInstrumentInternal& instrument, Side side, uint32_t volume) {
  // The position's openedVolume is not touched here; chargeTodayFirstCommission takes the closed
  // lots off it.
  instrument.addPositionVolume(static_cast<uint8_t>(side), -static_cast<int32_t>(volume));
}

}  // namespace kvt
