/*
 * Stores yesterday's long and short volumes in one group per instrument, with one record per hedge
 * flag. addPrePosition() finds or makes the group and lets it pick the record, while
 * setInstrument() links all records of a group at once. Fields that arrive before their instrument
 * are parked by ID, and a replay hands them to the storage as pre-position events.
 */
#include "model/pre_position.h"

#include "model/instrument.h"
#include "model/model_results.h"
#include "model/public_part.h"
#include "model/record_text.h"

namespace kvt {

KvtPrePositionGroup::KvtPrePositionGroup() {
  // The records point back at this very object, which is why the group cannot be copied.
  for (KVTPrePositionInternal& record : records_) record.group = this;
}

void KvtPrePositionGroup::setIndex(uint32_t i) {
  for (KVTPrePositionInternal& record : records_) record.index = i;
}

void KvtPrePositionGroup::setInstrument(KVTInstrumentInternal* instrument) {
  instrument_ = instrument;
  for (KVTPrePositionInternal& record : records_) {
    record.instrument = instrument;
    if (instrument != nullptr) {
      // The price is copied at the time of linking, so a later change of the market data does not
      // reach the record.
      record.preSettlementPrice = instrument->marketData.preSettlementPrice;
    }
  }
}

int32_t KvtPrePositionGroup::set(const FtdPrePosition& field) {
  const std::optional<uint8_t> hedgeIndex = hedgeIndexOf(field.hedgeFlag);
  if (!hedgeIndex) return kErrHedgeIndexInvalid;
  KVTPrePositionInternal& record = records_[*hedgeIndex];
  // Records start with hedge index 1 whatever their slot, so the real one is written with the
  // first field.
  record.hedgeIndex = *hedgeIndex;
  // Volumes are replaced, not added up: 3 and then 5 for the same flag leaves 5.
  record.longYdPosition = static_cast<uint32_t>(field.longYdPosition);
  record.shortYdPosition = static_cast<uint32_t>(field.shortYdPosition);
  return kModelOk;
}

KVTPrePositionInternal* KvtPrePositionGroup::getRecord(uint8_t hedgeIndex) {
  return hedgeIndex < kHedgeIndexCount ? &records_[hedgeIndex] : nullptr;
}

const KVTPrePosition* KvtPrePositionGroup::getPrePosition(uint8_t hedgeIndex) const {
  return hedgeIndex < kHedgeIndexCount ? records_[hedgeIndex].publicPart() : nullptr;
}

KvtPrePositionGroup* KvtPrePositionContainer::addPrePosition(const FtdPrePosition& field) {
  const std::string_view id = boundedText(field.instrumentID);
  KvtPrePositionGroup* group = groups_.find(id);
  if (group == nullptr) group = groups_.create(id);
  return group->set(field) == kModelOk ? group : nullptr;
}

void KvtPrePositionContainer::replayParkedPrePosition(std::string_view id) {
  parked_.replay(id, context_, storage_event::kPrePosition);
}

void KvtPrePositionContainer::clear() {
  groups_.clear();
  parked_.clear();
}

}  // namespace kvt

const KVTInstrument* KVTPrePosition::getInstrument() const {
  const kvt::KVTInstrumentInternal* instrument =
      kvt::internalOf<kvt::KVTPrePositionInternal>(this)->instrument;
  return instrument == nullptr ? nullptr : instrument->publicPart();
}
