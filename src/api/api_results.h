// Result codes of the API objects, beside the general and configuration codes.
#pragma once

#include <cstdint>

namespace kvt {

enum ApiResult : int32_t {
  kApiInvalidArgument = -10001,
  kApiNotSupported = -10002,
  kApiSessionNotCreated = -10004,
  kApiVersionMismatch = -10007,
  kApiNoTradeSession = -20002,
  kApiNotStarted = -20004,
  kApiNotLoggedIn = -20005,
  kApiRepeatStart = -20007,
  kApiSessionClosed = -20008,
  kApiRepeatLogin = -20009,
  kApiCountSizeWrong = -20011,
  kApiNotDataReady = -20016,
  kApiLocalIdOutOfRange = -21101,
  /// The trading system's code for a password that does not meet the complexity rules.
  kApiWeakPassword = 1227,
};

}  // namespace kvt
