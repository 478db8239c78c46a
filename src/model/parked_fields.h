// Yesterday's records that arrive before their instrument wait here under the instrument's ID,
// one per hedge flag, until the instrument's ratios or declaration rates are stored; then the
// storage runs them again.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_context.h"
#include "model/record_text.h"
#include "model/text_hash.h"
#include "wire/storage_event.h"

namespace kvt {

/// `Field` is a wire record with `instrumentID` and `hedgeFlag`. Used on the storage thread
/// only.
template <class Field>
class ParkedFields {
 public:
  /// Keeps a copy; a later record of the same instrument and hedge flag replaces it.
  void park(const Field& field) {
    std::vector<Field>& waiting = byID_[std::string(boundedText(field.instrumentID))];
    for (Field& parked : waiting) {
      if (parked.hedgeFlag == field.hedgeFlag) {
        std::memcpy(&parked, &field, sizeof(Field));
        return;
      }
    }
    waiting.push_back(field);
  }

  /// Runs every record waiting under `id` through the storage as `eventID`, in arrival order,
  /// and forgets them. They are taken out first: a record that still finds no instrument is
  /// parked afresh, not lost. Without a storage they are forgotten all the same.
  void replay(std::string_view id, KvtModelContext* context, uint32_t eventID) {
    const auto it = byID_.find(id);
    if (it == byID_.end()) return;
    std::vector<Field> waiting = std::move(it->second);
    byID_.erase(it);
    if (context == nullptr) return;
    for (const Field& field : waiting) {
      KvtStorageEvent event{};
      event.eventID = eventID;
      event.data = reinterpret_cast<const uint8_t*>(&field);
      event.length = sizeof(Field);
      context->storeSync(event);
    }
  }

  /// Records waiting under `id`.
  size_t count(std::string_view id) const {
    const auto it = byID_.find(id);
    return it == byID_.end() ? 0 : it->second.size();
  }
  void clear() { byID_.clear(); }

 private:
  TextMap<std::vector<Field>> byID_;
};

}  // namespace kvt
