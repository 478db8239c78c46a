// Yesterday's combined positions, one per combination instrument, kept as the trading system
// sent them until the combinator pairs the legs again.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/data_container.h"
#include "model/identifier_container.h"
#include "wire/ftd_fields.h"

namespace kvt {

/// An unchanged copy of the published record.
struct KvtPreCombPosition {
  void setIndex(uint32_t i) { index = i; }
  /// The record carries its own combination instrument ID.
  void setID(std::string_view) {}

  uint32_t index = 0;
  FtdPreCombPosition field{};
};

/// Filled on the storage thread while the static data loads; emptied by the storage reset.
class KvtPreCombPositionContainer : public KvtDataContainer {
 public:
  using KvtDataContainer::KvtDataContainer;
  ~KvtPreCombPositionContainer() override { clear(); }

  /// Keeps a copy under the combination instrument ID; a record of a known ID overwrites the
  /// older one with a warning.
  KvtPreCombPosition* addPreCombPosition(const FtdPreCombPosition& field);
  KvtPreCombPosition* find(std::string_view combInstrumentID) const {
    return records_.find(combInstrumentID);
  }
  size_t count() const { return records_.count(); }
  bool isEmpty() const { return records_.isEmpty(); }
  void clear() override { records_.clear(); }

 private:
  IdentifierContainer<KvtPreCombPosition> records_;
};

}  // namespace kvt
