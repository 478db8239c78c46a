// Options premium: what a buy order holds back while it is live, and what a trade pays or
// receives.
#pragma once

#include <cstdint>

#include <kvt/kvt_types.h>

namespace kvt {

/// Held back for `lots` of a buy order, at the order's own price whatever its type.
constexpr double frozenPremiumOf(double lots, double orderPrice, double multiple) {
  return lots * orderPrice * multiple;
}

/// A seller receives the premium, a buyer pays it.
constexpr double tradePremiumOf(uint8_t direction, double volume, double price, double multiple) {
  const double premium = volume * price * multiple;
  return direction == KVT_DIRECTION_BUY ? -premium : premium;
}

}  // namespace kvt
