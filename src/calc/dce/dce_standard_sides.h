// How the DCE rule model counts an instrument's lots: futures and calls as they are, puts the
// other way round (a long put is standard short), anything else not at all.
#pragma once

#include <cstdint>

#include <kvt/kvt_types.h>

#include "calc/common/event_side.h"
#include "calc/dce/dce_rule_formulas.h"
#include "model/instrument.h"
#include "model/product.h"

namespace kvt {

inline StandardSides standardSidesOf(const KVTInstrumentInternal& instrument) {
  const uint8_t type = instrument.optionsType;
  if (instrument.product == nullptr) {
    return type == KVT_OPTIONS_TYPE_NONE || type == KVT_OPTIONS_TYPE_CALL ? StandardSides::kStraight
           : type == KVT_OPTIONS_TYPE_PUT                                 ? StandardSides::kSwapped
                                                                          : StandardSides::kNone;
  }
  if (instrument.product->productClass == KVT_PRODUCT_CLASS_FUTURES)
    return StandardSides::kStraight;
  if (!instrument.product->isOptions()) return StandardSides::kNone;
  return type == KVT_OPTIONS_TYPE_CALL  ? StandardSides::kStraight
         : type == KVT_OPTIONS_TYPE_PUT ? StandardSides::kSwapped
                                        : StandardSides::kNone;
}

/// The standard side an order of `direction` adds to: buying a put adds standard short.
inline Side standardSideOf(const KVTInstrumentInternal& instrument, uint8_t direction) {
  const Side side = openedSide(direction);
  switch (standardSidesOf(instrument)) {
    case StandardSides::kStraight:
      return side;
    case StandardSides::kSwapped:
      return side == Side::kLong ? Side::kShort : side == Side::kShort ? Side::kLong : Side::kNone;
    case StandardSides::kNone:
      break;
  }
  return Side::kNone;
}

}  // namespace kvt
