#include "model/exchange_code.h"

namespace kvt {

const char* exchangeName(uint8_t code) {
  static constexpr const char* kNames[] = {"UNKNOWN", "SHFE",  "INE", "DCE",
                                           "CZCE",    "CFFEX", "GFEX"};
  return isKnownExchange(code) ? kNames[code] : kNames[kExchangeUnknown];
}

}  // namespace kvt
