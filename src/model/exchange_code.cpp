/*
 * Turns an exchange code into a fixed text.
 */
#include "model/exchange_code.h"

#include <iterator>

namespace kvt {

const char* exchangeName(uint8_t code) {
  static constexpr const char* kNames[] = {"UNKNOWN", "SHFE",  "INE", "DCE",
                                           "CZCE",    "CFFEX", "GFEX"};
  // A code added without its name stops the build here.
  static_assert(std::size(kNames) == kMaxExchangeCode + 1);
  return isKnownExchange(code) ? kNames[code] : kNames[kExchangeUnknown];
}

}  // namespace kvt
