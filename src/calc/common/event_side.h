// Which position an order or trade concerns, and which kind of instrument it trades: the two
// questions every calculator asks first.
#pragma once

#include <cstdint>

#include <kvt/kvt_types.h>

#include "model/instrument.h"
#include "model/order_codes.h"
#include "model/position.h"
#include "model/product.h"

namespace kvt {

/// A side of an instrument's position, or none for a direction that is neither buy nor sell.
enum class Side : uint8_t { kNone = 0, kLong = kLongSide, kShort = kShortSide };

constexpr bool isBuy(uint8_t direction) {
  return direction == KVT_DIRECTION_BUY;
}
constexpr bool isSell(uint8_t direction) {
  return direction == KVT_DIRECTION_SELL;
}
/// Any offset but open closes.
constexpr bool isOpen(uint8_t offset) {
  return offset == KVT_OFFSET_FLAG_OPEN;
}
/// The close offsets the position calculators book: close, force close, close today, close
/// yesterday. Higher values are no offset at all.
constexpr bool isCloseOffset(uint8_t offset) {
  return offset >= KVT_OFFSET_FLAG_CLOSE && offset <= KVT_OFFSET_FLAG_CLOSE_YESTERDAY;
}

/// An options exercise order that exercises (buys): it freezes the long position's volume
/// and its own rates.
constexpr bool isExerciseBuy(uint8_t orderFlag, uint8_t direction) {
  return orderFlag == kOrderFlagExercise && isBuy(direction);
}

/// The side an opening event opens: buying opens long, selling opens short.
constexpr Side openedSide(uint8_t direction) {
  return isBuy(direction) ? Side::kLong : isSell(direction) ? Side::kShort : Side::kNone;
}
/// The side a closing event closes: buying closes short, selling closes long.
constexpr Side closedSide(uint8_t direction) {
  return isBuy(direction) ? Side::kShort : isSell(direction) ? Side::kLong : Side::kNone;
}
/// The side an event concerns: buy-open and sell-close the long side, sell-open and buy-close
/// the short side.
constexpr Side sideOf(uint8_t direction, uint8_t offset) {
  return isOpen(offset) ? openedSide(direction) : closedSide(direction);
}

inline KVTPositionInternal* positionOf(const KVTInstrumentInternal& instrument, Side side) {
  return side == Side::kLong    ? instrument.longPosition
         : side == Side::kShort ? instrument.shortPosition
                                : nullptr;
}

/// What an instrument trades, as the margin formulas tell it apart.
enum class InstrumentClass : uint8_t { kOther, kFutures, kOptions };

/// Futures: a product of class 1, or no product and no options type. Options: a product of
/// class 2 or 6, or no product and a call or put.
inline InstrumentClass classOf(const KVTInstrumentInternal& instrument) {
  if (instrument.product != nullptr) {
    if (instrument.product->productClass == KVT_PRODUCT_CLASS_FUTURES) {
      return InstrumentClass::kFutures;
    }
    return instrument.product->isOptions() ? InstrumentClass::kOptions : InstrumentClass::kOther;
  }
  const uint8_t type = instrument.optionsType;
  if (type == KVT_OPTIONS_TYPE_NONE) return InstrumentClass::kFutures;
  return type == KVT_OPTIONS_TYPE_CALL || type == KVT_OPTIONS_TYPE_PUT ? InstrumentClass::kOptions
                                                                       : InstrumentClass::kOther;
}

/// The class byte the error lines name: the product's class, 0 without a product.
inline unsigned productClassOf(const KVTInstrumentInternal& instrument) {
  return instrument.product == nullptr ? 0u : instrument.product->productClass;
}

/// Position profit is revalued only for instruments whose product says futures.
inline bool hasFuturesProduct(const KVTInstrumentInternal& instrument) {
  return instrument.product != nullptr &&
         instrument.product->productClass == KVT_PRODUCT_CLASS_FUTURES;
}

}  // namespace kvt
