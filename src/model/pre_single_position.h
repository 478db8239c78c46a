// Yesterday's single holdings: one carried-over position per instrument and hedge flag, with
// the trade that opened it, from which the calculators open yesterday's position details.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/data_container.h"
#include "model/exchange_code.h"
#include "model/identifier_container.h"
#include "model/parked_fields.h"
#include "wire/ftd_fields.h"

namespace kvt {

class KvtPreSinglePositionGroup;
struct KVTInstrumentInternal;

/// Directions of a single holding.
enum PreSingleDirection : uint8_t {
  kPreSingleUnknown = 0,
  kPreSingleLong = 1,
  kPreSingleShort = 2
};

struct KVTPreSinglePositionInternal {
  KvtPreSinglePositionGroup* group = nullptr;
  KVTInstrumentInternal* instrument = nullptr;
  uint32_t index = 0;
  uint8_t hedgeIndex = 1;
  int64_t tradeID = 0;
  uint8_t direction = kPreSingleUnknown;
  uint32_t volume = 0;
  double lastSettlementPrice = 0;
};

/// The four hedge flags of one instrument.
class KvtPreSinglePositionGroup {
 public:
  KvtPreSinglePositionGroup();
  KvtPreSinglePositionGroup(const KvtPreSinglePositionGroup&) = delete;
  KvtPreSinglePositionGroup& operator=(const KvtPreSinglePositionGroup&) = delete;

  void setIndex(uint32_t i);
  void setID(std::string_view id) { id_ = id; }
  const std::string& id() const { return id_; }
  void setInstrument(KVTInstrumentInternal* instrument);
  KVTInstrumentInternal* instrument() const { return instrument_; }
  /// Fills the record of the field's hedge flag; -23011, nothing changed, for a flag outside
  /// '0' to '3'.
  int32_t set(const FtdPreSinglePosition& field);
  /// Null for a hedge index above 3.
  KVTPreSinglePositionInternal* getRecord(uint8_t hedgeIndex);

 private:
  KVTPreSinglePositionInternal records_[kHedgeIndexCount];
  KVTInstrumentInternal* instrument_ = nullptr;
  std::string id_;
};

/// Filled on the storage thread while the static data loads; emptied by the storage reset.
class KvtPreSinglePositionContainer : public KvtDataContainer {
 public:
  using KvtDataContainer::KvtDataContainer;
  ~KvtPreSinglePositionContainer() override { clear(); }

  KvtPreSinglePositionGroup* create(std::string_view id) { return groups_.create(id); }
  KvtPreSinglePositionGroup* find(std::string_view id) const { return groups_.find(id); }
  /// The group of the field's instrument, made when missing, with the field stored; null when
  /// the hedge flag is refused (the group stays).
  KvtPreSinglePositionGroup* addPreSinglePosition(const FtdPreSinglePosition& field);
  /// Keeps a record whose instrument is not known yet.
  void parkPreSinglePosition(const FtdPreSinglePosition& field) { parked_.park(field); }
  /// Runs the records parked for the instrument through the storage, all hedge flags.
  void replayParkedPreSinglePosition(std::string_view id);
  size_t parkedCount(std::string_view id) const { return parked_.count(id); }

  void forEach(const std::function<void(KvtPreSinglePositionGroup*)>& fn) const {
    groups_.forEach(fn);
  }
  size_t count() const { return groups_.count(); }
  bool isEmpty() const { return groups_.isEmpty(); }
  void clear() override;

 private:
  IdentifierContainer<KvtPreSinglePositionGroup> groups_;
  ParkedFields<FtdPreSinglePosition> parked_;
};

}  // namespace kvt
