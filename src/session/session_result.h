#pragma once

#include <cstdint>

namespace kvt {

/// Result codes of the session framework.
enum SessionResult : int32_t {
  kSessionOk = 0,
  kErrInvalidArgument = -10001,
  kErrNotSupported = -10002,  // the current state refuses the action
  kErrSessionImpMissing = -20003,
  kErrSessionInitialized = -20006,
  kErrStateUnchanged = -20012,
  kErrUnsupportedOperation = -20013,
  kErrRetriesExhausted = -20014,
  kErrSessionNotListed = -20020,
};

}  // namespace kvt
