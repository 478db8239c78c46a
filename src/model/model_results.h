// Result codes of the records and containers of the trading day.
#pragma once

#include <cstdint>

namespace kvt {

inline constexpr int32_t kModelOk = 0;
inline constexpr int32_t kModelFailed = -1;
inline constexpr int32_t kErrModelInvalidArgument = -10001;
inline constexpr int32_t kErrModelNotSupported = -10002;
inline constexpr int32_t kErrTradeNull = -22001;
inline constexpr int32_t kErrHedgeIndexInvalid = -23011;
inline constexpr int32_t kErrPositionNull = -26001;
inline constexpr int32_t kErrPositionListed = -26003;
inline constexpr int32_t kErrPositionNotListed = -26004;
inline constexpr int32_t kErrCombPositionNull = -26021;
inline constexpr int32_t kErrCombPositionListed = -26023;
inline constexpr int32_t kErrCombPositionNotListed = -26024;
inline constexpr int32_t kErrExchangeNotFound = -27004;

}  // namespace kvt
