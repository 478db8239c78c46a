/*
 * Keeps comb details in two vectors under one lock, one that owns them and one that lists the
 * current ones, so a removal touches only the list and leaves pointers already given out valid.
 */
#include "model/comb_position.h"

#include <algorithm>

namespace kvt {

void KVTCombPositionInternal::resetVolumes() {
  combPosition = 0;
  legMargin = 0;
  combMargin = 0;
}

KVTCombPositionDetailInternal* KVTCombPositionInternal::addCombPositionDetail(
    std::unique_ptr<KVTCombPositionDetailInternal> detail) {
  if (detail == nullptr) return nullptr;
  KVTCombPositionDetailInternal* added = detail.get();
  // Linked before it is listed, so a reader who finds the detail in the list sees its comb
  // position.
  added->combPosition = this;
  SpinGuard guard(lock_);
  owned_.push_back(std::move(detail));
  listed_.push_back(added);
  return added;
}

void KVTCombPositionInternal::removeCombPositionDetail(
    const KVTCombPositionDetailInternal* detail) {
  SpinGuard guard(lock_);
  const auto it = std::find(listed_.begin(), listed_.end(), detail);
  if (it != listed_.end()) listed_.erase(it);
}

int KVTCombPositionInternal::getCombPositionDetailCount() const {
  SpinGuard guard(lock_);
  return static_cast<int>(listed_.size());
}

KVTCombPositionDetailInternal* KVTCombPositionInternal::getCombPositionDetail(int i) const {
  SpinGuard guard(lock_);
  return i >= 0 && static_cast<size_t>(i) < listed_.size() ? listed_[i] : nullptr;
}

void KVTCombPositionInternal::clearCombPositionDetails() {
  // Declared outside the locked block, so the details are destroyed after the lock is released.
  std::vector<std::unique_ptr<KVTCombPositionDetailInternal>> dropped;
  {
    SpinGuard guard(lock_);
    listed_.clear();
    dropped.swap(owned_);
  }
}

}  // namespace kvt
