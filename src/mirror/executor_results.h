// Result codes of the quote, quote-demand and combination executors. All but an unknown comb
// instrument and the minimal mode's unknown quote-demand instrument also reach the user
// through KVTSpi::onError.
#pragma once

#include <cstdint>

namespace kvt {

inline constexpr int32_t kErrQuoteNotCreated = -21022;
inline constexpr int32_t kErrQuoteSysIDKnown = -21023;
inline constexpr int32_t kErrActionQuoteUnknown = -21024;
inline constexpr int32_t kErrInstrumentUnknown = -23004;
inline constexpr int32_t kErrCombInstrumentUnknown = -23024;

}  // namespace kvt
