#pragma once

#include <cstdint>

#include "foundation/result_codes.h"

namespace kvt {

/// Result codes of the session framework.
enum SessionResult : int32_t {
  kSessionOk = 0,
};

}  // namespace kvt
