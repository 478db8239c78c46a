/*
 * Keeps one copy of the published record per combination instrument ID, the latest one winning.
 */
#include "model/pre_comb_position.h"

#include <cstring>
#include <string>

#include "foundation/log.h"
#include "model/record_text.h"

namespace kvt {

KvtPreCombPosition* KvtPreCombPositionContainer::addPreCombPosition(
    const FtdPreCombPosition& field) {
  const std::string_view id = boundedText(field.combInstrumentID);
  KvtPreCombPosition* record = records_.find(id);
  if (record != nullptr) {
    // The incoming volume is logged, not the stored one it replaces.
    const int32_t volume = field.combPosition;
    KVT_LOG_WARN("comb-position conflicted, comb-instrument-id=%s, comb-position=%d",
                 std::string(id).c_str(), volume);
  } else {
    record = records_.create(id);
  }
  // Overwriting in place keeps the record's address and index for a known ID.
  std::memcpy(&record->field, &field, sizeof field);
  return record;
}

}  // namespace kvt
