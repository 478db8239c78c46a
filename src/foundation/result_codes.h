// The library's result codes, as every layer names them: kErrInvalidArgument and its siblings,
// made from the one table of the public header, and that table as rows for the docs' check.
#pragma once

#include <kvt/kvt_result_codes.h>

#include <cstdint>

namespace kvt {

#define KVT_RESULT_CODE_CONSTANT(name, mixedCaseName, value, meaning) \
  inline constexpr int32_t kErr##mixedCaseName = (value);
KVT_RESULT_CODES(KVT_RESULT_CODE_CONSTANT)
#undef KVT_RESULT_CODE_CONSTANT

/// One code of the table: its value, its public name and what it means.
struct ResultCodeRow {
  int32_t value;
  const char* name;
  const char* meaning;
};

#define KVT_RESULT_CODE_ROW(name, mixedCaseName, value, meaning) \
  {(value), "KVT_ERR_" #name, meaning},
inline constexpr ResultCodeRow kResultCodes[] = {KVT_RESULT_CODES(KVT_RESULT_CODE_ROW)};
#undef KVT_RESULT_CODE_ROW

}  // namespace kvt
