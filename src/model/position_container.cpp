/*
 * Creates and owns the positions, whose details come from one shared pool, and finds them by text
 * key or by creation order. The vector owns each position while the map only borrows it, and one
 * spin lock guards both. A pointer handed out stays valid until clear() or destruction, because
 * growth of the vector moves the owning pointers and not the positions.
 */
#include "model/position_container.h"

namespace kvt {

KvtPositionContainer::KvtPositionContainer(KvtModelContext* context) : KvtDataContainer(context) {
  detailPool_.addChunk(KVTPositionInternal::kDetailsPerChunk, ChunkTouch::Now);
}

std::string KvtPositionContainer::keyOf(std::string_view instrumentID, int32_t direction) {
  std::string key(instrumentID);
  // The direction is a number here, so 1 is appended as the digit "1" and not as a raw byte.
  key += std::to_string(direction);
  return key;
}

KVTPositionInternal* KvtPositionContainer::create(std::string_view instrumentID,
                                                  uint8_t direction) {
  auto position = std::make_unique<KVTPositionInternal>(context_, &detailPool_);
  position->setDirection(direction);
  KVTPositionInternal* created = position.get();
  std::string key = keyOf(instrumentID, direction);
  SpinGuard guard(lock_);
  // The size before the push is the new position's slot, which is what getByIndex() expects: the
  // first position gets 0.
  position->setIndex(static_cast<uint32_t>(positions_.size()));
  positions_.push_back(std::move(position));
  byKey_.try_emplace(std::move(key), created);
  return created;
}

KVTPositionInternal* KvtPositionContainer::find(std::string_view instrumentID,
                                                int32_t direction) const {
  const std::string key = keyOf(instrumentID, direction);
  SpinGuard guard(lock_);
  const auto it = byKey_.find(key);
  return it == byKey_.end() ? nullptr : it->second;
}

KVTPositionInternal* KvtPositionContainer::getByIndex(uint64_t index) const {
  SpinGuard guard(lock_);
  return index < positions_.size() ? positions_[index].get() : nullptr;
}

size_t KvtPositionContainer::count() const {
  SpinGuard guard(lock_);
  return positions_.size();
}

void KvtPositionContainer::clear() {
  // Declared before the guard and so destroyed after it: the positions are freed once the lock is
  // released.
  std::vector<std::unique_ptr<KVTPositionInternal>> dropped;
  TextMap<KVTPositionInternal*> droppedMap;
  SpinGuard guard(lock_);
  dropped.swap(positions_);
  droppedMap.swap(byKey_);
}

}  // namespace kvt
