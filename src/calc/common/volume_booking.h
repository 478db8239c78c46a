// The volume steps of the position calculators: frozen volumes of orders and position
// volumes of trades, each booked on the position and on every level above it by the
// instrument's adders. A release is the freeze with the lots negated (wrap-around volumes).
#pragma once

#include <cstdint>

#include "calc/common/event_side.h"
#include "model/instrument.h"

namespace kvt {

/// How an exercise order's close volume is frozen.
enum class ExerciseFreeze : uint8_t {
  kAsExercise,  // on the long position's close volume and the exercise totals
  kAsClose,     // like any close order of its direction
};

/// Freezes (positive) or releases (negative) `lots` of an order or trade by its direction and
/// offset: an open on the open-frozen volume of the side it opens, a close (offsets 1 to 4)
/// on the close-frozen volume of the side it closes; other offsets book nothing. An open or
/// close of no side still moves the both-sides totals.
void bookFrozenVolume(KVTInstrumentInternal& instrument, uint8_t direction, uint8_t offset,
                      bool exerciseBuy, ExerciseFreeze exercise, int64_t lots);

/// Exercise-frozen volume also counted by kind: the call part of a call, the put part of a
/// put, on the instrument and every level above it. Other instruments count nothing here.
void bookExerciseByKind(KVTInstrumentInternal& instrument, uint32_t delta);

/// An opening trade's volume onto the side it opens, and onto the position's today volume
/// that the commission calculators consume.
void openVolume(KVTInstrumentInternal& instrument, Side side, uint32_t volume);
/// A yesterday holding: the side's volume and totals grow and one detail without an opening
/// trade is appended, priced at `price`; today's volumes stay.
void openYesterdayHolding(KVTInstrumentInternal& instrument, Side side, uint32_t volume,
                          double price, int64_t tradeID);

/// A closing trade's volume off the side it closes.
void closeVolume(KVTInstrumentInternal& instrument, Side side, uint32_t volume);

}  // namespace kvt
