// Yesterday's long and short volume of each instrument and hedge flag, as the trading system
// publishes them at the start of the day, and the container that keeps them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <kvt/kvt_records.h>

#include "model/data_container.h"
#include "model/exchange_code.h"
#include "model/identifier_container.h"
#include "model/parked_fields.h"
#include "wire/ftd_fields.h"

namespace kvt {

class KvtPrePositionGroup;
struct KVTInstrumentInternal;

/// One instrument and hedge flag. The user reads the public part through the account and the
/// instrument; it keeps its address until the storage reset.
struct KVTPrePositionInternal : KVTPrePosition {
  KVTPrePositionInternal() : KVTPrePosition{} {}
  const KVTPrePosition* publicPart() const { return this; }

  KvtPrePositionGroup* group = nullptr;
  KVTInstrumentInternal* instrument = nullptr;
  uint32_t index = 0;
  uint8_t hedgeIndex = 1;
};

/// The four hedge flags of one instrument.
class KvtPrePositionGroup {
 public:
  KvtPrePositionGroup();
  KvtPrePositionGroup(const KvtPrePositionGroup&) = delete;
  KvtPrePositionGroup& operator=(const KvtPrePositionGroup&) = delete;

  void setIndex(uint32_t i);
  void setID(std::string_view id) { id_ = id; }
  const std::string& id() const { return id_; }
  /// Links the records and prices them at the instrument's pre-settlement price.
  void setInstrument(KVTInstrumentInternal* instrument);
  KVTInstrumentInternal* instrument() const { return instrument_; }
  /// Fills the record of the field's hedge flag; -23011, nothing changed, for a flag outside
  /// '0' to '3'.
  int32_t set(const FtdPrePosition& field);
  /// Null for a hedge index above 3.
  KVTPrePositionInternal* getRecord(uint8_t hedgeIndex);
  const KVTPrePosition* getPrePosition(uint8_t hedgeIndex) const;

 private:
  KVTPrePositionInternal records_[kHedgeIndexCount];
  KVTInstrumentInternal* instrument_ = nullptr;
  std::string id_;
};

/// Filled on the storage thread while the static data loads; emptied by the storage reset.
class KvtPrePositionContainer : public KvtDataContainer {
 public:
  using KvtDataContainer::KvtDataContainer;
  ~KvtPrePositionContainer() override { clear(); }

  KvtPrePositionGroup* create(std::string_view id) { return groups_.create(id); }
  KvtPrePositionGroup* find(std::string_view id) const { return groups_.find(id); }
  /// The group of the field's instrument, made when missing, with the field stored; null when
  /// the hedge flag is refused (the group stays).
  KvtPrePositionGroup* addPrePosition(const FtdPrePosition& field);
  /// Keeps a record whose instrument is not known yet.
  void parkPrePosition(const FtdPrePosition& field) { parked_.park(field); }
  /// Runs the records parked for the instrument through the storage, all hedge flags.
  void replayParkedPrePosition(std::string_view id);
  size_t parkedCount(std::string_view id) const { return parked_.count(id); }

  void forEach(const std::function<void(KvtPrePositionGroup*)>& fn) const { groups_.forEach(fn); }
  size_t count() const { return groups_.count(); }
  bool isEmpty() const { return groups_.isEmpty(); }
  void clear() override;

 private:
  IdentifierContainer<KvtPrePositionGroup> groups_;
  ParkedFields<FtdPrePosition> parked_;
};

}  // namespace kvt
