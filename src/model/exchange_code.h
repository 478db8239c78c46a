// Exchange codes and hedge indexes: the two small numbers that select per-exchange and
// per-hedge records.
#pragma once

#include <cstdint>
#include <optional>

namespace kvt {

/// The exchange descriptor of the trading system.
enum ExchangeCode : uint8_t {
  kExchangeUnknown = 0,
  kExchangeShfe = 1,
  kExchangeIne = 2,
  kExchangeDce = 3,
  kExchangeCzce = 4,
  kExchangeCffex = 5,
  kExchangeGfex = 6,
};
inline constexpr uint8_t kMaxExchangeCode = kExchangeGfex;

/// "SHFE" ... "GFEX" for codes 1 to 6, "UNKNOWN" for any other.
const char* exchangeName(uint8_t code);

/// Whether a code names one of the six exchanges.
constexpr bool isKnownExchange(uint8_t code) {
  return code >= 1 && code <= kMaxExchangeCode;
}

/// Records kept once per hedge flag (ratios, parameters, yesterday positions) hold four.
inline constexpr uint8_t kHedgeIndexCount = 4;

/// The hedge index of a wire hedge-flag digit '0'..'3'; none for any other character.
constexpr std::optional<uint8_t> hedgeIndexOf(char digit) {
  const uint8_t h = static_cast<uint8_t>(digit - '0');
  if (h >= kHedgeIndexCount) return std::nullopt;
  return h;
}

/// The hedge flag an order or trade keeps from its wire digit: the character less '0', whatever
/// it is. Every lookup by hedge flag finds nothing outside 0 to 3: no ratio, no margin.
constexpr uint8_t hedgeFlagOf(char digit) {
  return static_cast<uint8_t>(digit - '0');
}

/// Combination hedge flags run 0 to 4.
inline constexpr uint8_t kCombHedgeFlagCount = 5;

}  // namespace kvt
