// The answers and reports of orders, trades, quotes, quote demands, exercise orders and
// combination orders: which packet carries each, in which field, and which storage event it
// becomes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wire/ftd_fields.h"

namespace kvt {

/// One answer or report. Answers (with `withErrorInfo`) need the response information and
/// their data field, the last of each; reports need the first data field. A packet without
/// them logs `missingLine` and becomes no event.
struct AnswerRow {
  uint16_t series;
  uint32_t tid;
  FieldId field;
  uint32_t event;
  bool withErrorInfo;
  const char* missingLine;
};

extern const AnswerRow kAnswerRows[];
extern const size_t kAnswerRowCount;

}  // namespace kvt
