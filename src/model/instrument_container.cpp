/*
 * Owns the instruments in one list and finds them through two maps of plain pointers into it, one
 * by ID and one by reference index. A record's index is its place in the list. New records are
 * prepared first and then published under the spin lock, which covers single steps only: forEach
 * runs its callback with the lock free. Pointers handed out stay valid until clear().
 */
#include "model/instrument_container.h"

#include <string>

#include "foundation/log.h"
#include "model/model_context.h"
#include "model/model_results.h"
#include "model/position_container.h"

namespace kvt {

// Messages and positions are set up before the record enters the list, so a thread that finds it
// sees them in place. There is no check for an existing ID: a second record joins the list, while
// find() keeps giving the first.
KVTInstrumentInternal* KvtInstrumentContainer::create(std::string_view id) {
  auto instrument = std::make_unique<KVTInstrumentInternal>();
  instrument->setID(id);
  instrument->buildUdpFrames(context_ == nullptr ? nullptr : context_->udpFrameSettings());
  KVTInstrumentInternal* created = instrument.get();
  if (positions_ != nullptr) {
    for (const uint8_t side : {kLongSide, kShortSide}) {
      KVTPositionInternal* position = positions_->create(id, side);
      position->setInstrument(created);
      if (side == kLongSide) {
        created->setLongPosition(position);
      } else {
        created->setShortPosition(position);
      }
    }
  }
  // Built before the lock so that copying the text does not lengthen the spinning section.
  std::string key(id);
  SpinGuard guard(lock_);
  // The size before the append is the new record's place: the first gets 0.
  created->setIndex(static_cast<uint32_t>(instruments_.size()));
  instruments_.push_back(std::move(instrument));
  byID_.try_emplace(std::move(key), created);
  return created;
}

// Takes ownership but, unlike create(), lays out no messages and links no positions. The ID serves
// only as the map key and is not written to the record.
int32_t KvtInstrumentContainer::add(std::string_view id,
                                    std::unique_ptr<KVTInstrumentInternal> record) {
  if (record == nullptr) {
    // A string_view need not be terminated, so %s gets a copy that is.
    const std::string text(id);
    KVT_LOG_ERROR("instrument object invalid: %s", text.c_str());
    return kModelFailed;
  }
  KVTInstrumentInternal* added = record.get();
  std::string key(id);
  SpinGuard guard(lock_);
  added->setIndex(static_cast<uint32_t>(instruments_.size()));
  instruments_.push_back(std::move(record));
  byID_.try_emplace(std::move(key), added);
  return kModelOk;
}

KVTInstrumentInternal* KvtInstrumentContainer::find(std::string_view id) const {
  SpinGuard guard(lock_);
  const auto it = byID_.find(id);
  return it == byID_.end() ? nullptr : it->second;
}

KVTInstrumentInternal* KvtInstrumentContainer::findByRefIndex(uint32_t refIndex) const {
  SpinGuard guard(lock_);
  const auto it = byRefIndex_.find(refIndex);
  return it == byRefIndex_.end() ? nullptr : it->second;
}

// Separate from create() and add(), which do not fill this map.
void KvtInstrumentContainer::addRefIndex(uint32_t refIndex, KVTInstrumentInternal* record) {
  if (record == nullptr) return;
  SpinGuard guard(lock_);
  byRefIndex_.try_emplace(refIndex, record);
}

KVTInstrumentInternal* KvtInstrumentContainer::getByIndex(uint64_t index) const {
  SpinGuard guard(lock_);
  return index < instruments_.size() ? instruments_[index].get() : nullptr;
}

size_t KvtInstrumentContainer::count() const {
  SpinGuard guard(lock_);
  return instruments_.size();
}

void KvtInstrumentContainer::forEach(const std::function<void(KVTInstrumentInternal*)>& fn) const {
  if (!fn) return;
  // The lock is taken per step inside getByIndex, so fn may call back into the container without
  // deadlock. Records appended during the walk are visited too, and the first null ends it.
  for (uint64_t i = 0;; ++i) {
    KVTInstrumentInternal* instrument = getByIndex(i);
    if (instrument == nullptr) return;
    fn(instrument);
  }
}

// The counter lives in the callback, so indexes follow list order from 0.
void KvtInstrumentContainer::reindex() {
  forEach([index = uint32_t{0}](KVTInstrumentInternal* instrument) mutable {
    instrument->setIndex(index++);
  });
}

// Reaches only the instruments present now; create() does not carry the flag over to later ones.
void KvtInstrumentContainer::setSubscribed(uint8_t subscribed) {
  forEach([subscribed](KVTInstrumentInternal* instrument) {
    instrument->marketData.subscribed = subscribed;
  });
}

void KvtInstrumentContainer::refreshExchangeIdentity() {
  forEach([](KVTInstrumentInternal* instrument) { instrument->refreshExchangeIdentity(); });
}

void KvtInstrumentContainer::clear() {
  std::vector<std::unique_ptr<KVTInstrumentInternal>> dropped;
  TextMap<KVTInstrumentInternal*> droppedByID;
  std::unordered_map<uint32_t, KVTInstrumentInternal*> droppedByRefIndex;
  // Declared after the three locals, so it is released before they are destroyed: the swaps run
  // under the lock, the freeing of the records outside it.
  SpinGuard guard(lock_);
  dropped.swap(instruments_);
  droppedByID.swap(byID_);
  droppedByRefIndex.swap(byRefIndex_);
}

}  // namespace kvt
