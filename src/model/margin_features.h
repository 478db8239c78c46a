// The five bytes that configure the margin algorithms of an exchange.
#pragma once

#include <cstdint>

namespace kvt {

/// Price types of the options margins (bytes 3 and 4).
enum OptionsMarginPriceType : uint8_t {
  kMaxOfLastAndPreSettlement = 0,  // "max-pre-settlement-or-last-price"
  kPreSettlementPrice = 1,         // "pre-settlement-price"
  kOrderPrice = 2,                 // "order-price"
};

/// The futures margin feature the exchanges always pass.
inline constexpr uint8_t kFuturesMarginFeature = 3;

/// Starts as 00 03 03 01 01.
struct KvtMarginFeatures {
  uint8_t reserved0 = 0;
  uint8_t futuresMarginFeature = kFuturesMarginFeature;
  uint8_t reserved2 = 3;
  uint8_t optionsPositionMarginPriceType = kPreSettlementPrice;
  uint8_t optionsFrozenMarginPriceType = kPreSettlementPrice;
};
static_assert(sizeof(KvtMarginFeatures) == 5);

/// A received price type as the exchange keeps it: 0 and 2 stay, anything else is 1.
constexpr uint8_t optionsPriceTypeOf(uint8_t received) {
  return received == kMaxOfLastAndPreSettlement || received == kOrderPrice
             ? received
             : uint8_t{kPreSettlementPrice};
}

}  // namespace kvt
