/*
 * Stores yesterday's single holdings, one group per instrument and one record per hedge flag, each
 * with its trade ID, direction, volume and last settlement price. A field passes through
 * addPreSinglePosition() into the group's set(), which translates the flag and direction codes.
 * Parked fields go back through the storage on replay, as events of their own kind.
 */
#include "model/pre_single_position.h"

#include "model/model_results.h"
#include "model/order_codes.h"
#include "model/record_text.h"

namespace kvt {

// A holding reads its direction as an order does.
static_assert(directionOf('0') == kPreSingleLong && directionOf('1') == kPreSingleShort &&
              directionOf('2') == kPreSingleUnknown);

KvtPreSinglePositionGroup::KvtPreSinglePositionGroup() {
  for (KVTPreSinglePositionInternal& record : records_) record.group = this;
}

void KvtPreSinglePositionGroup::setIndex(uint32_t i) {
  for (KVTPreSinglePositionInternal& record : records_) record.index = i;
}

void KvtPreSinglePositionGroup::setInstrument(KVTInstrumentInternal* instrument) {
  instrument_ = instrument;
  // Only the link is set; the settlement price comes with the field in set().
  for (KVTPreSinglePositionInternal& record : records_) record.instrument = instrument;
}

int32_t KvtPreSinglePositionGroup::set(const FtdPreSinglePosition& field) {
  const std::optional<uint8_t> hedgeIndex = hedgeIndexOf(field.hedgeFlag);
  // Refused before anything is written, so the records stay as they were.
  if (!hedgeIndex) return kErrHedgeIndexInvalid;
  KVTPreSinglePositionInternal& record = records_[*hedgeIndex];
  record.hedgeIndex = *hedgeIndex;
  const IdentifierSlot tradeID = field.tradeId;
  record.tradeID = static_cast<int64_t>(tradeID.value());
  // '0' becomes long, '1' short and '2' unknown, as the assertion above checks at compile time.
  record.direction = directionOf(field.direction);
  record.volume = static_cast<uint32_t>(field.volume);
  record.lastSettlementPrice = field.lastSettlementPrice;
  return kModelOk;
}

KVTPreSinglePositionInternal* KvtPreSinglePositionGroup::getRecord(uint8_t hedgeIndex) {
  return hedgeIndex < kHedgeIndexCount ? &records_[hedgeIndex] : nullptr;
}

KvtPreSinglePositionGroup* KvtPreSinglePositionContainer::addPreSinglePosition(
    const FtdPreSinglePosition& field) {
  const std::string_view id = boundedText(field.instrumentID);
  KvtPreSinglePositionGroup* group = groups_.find(id);
  if (group == nullptr) group = groups_.create(id);
  // A refused flag answers null, yet a group made just above stays in the container.
  return group->set(field) == kModelOk ? group : nullptr;
}

void KvtPreSinglePositionContainer::replayParkedPreSinglePosition(std::string_view id) {
  parked_.replay(id, context_, storage_event::kPreSinglePosition);
}

void KvtPreSinglePositionContainer::clear() {
  groups_.clear();
  parked_.clear();
}

}  // namespace kvt
