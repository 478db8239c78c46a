/*
 * Keeps comb details in push order in a vector of bare pointers that is created on demand. The
 * operations therefore tell apart a missing vector and an empty one: lookups and pops treat both
 * alike, while remove answers them differently. Searches compare pointers from the front, and
 * nothing here deletes a detail.
 */
#include "model/comb_detail_array_container.h"

#include <algorithm>

namespace kvt {

// The copy gets a vector of its own holding the same detail pointers, so later pushes on one side
// don't show on the other. A missing vector stays missing.
KvtCombPositionDetailArrayContainer::KvtCombPositionDetailArrayContainer(
    const KvtCombPositionDetailArrayContainer& other)
    : KvtCombPositionDetailContainer(other),
      details_(
          other.details_ == nullptr
              ? nullptr
              : std::make_unique<std::vector<KVTCombPositionDetailInternal*>>(*other.details_)) {}

bool KvtCombPositionDetailArrayContainer::contains(
    const KVTCombPositionDetailInternal* detail) const {
  return details_ != nullptr &&
         std::find(details_->begin(), details_->end(), detail) != details_->end();
}

// Before the first push this gives -1 for any detail; after a push and a clear the vector exists,
// and the same call gives 0.
int32_t KvtCombPositionDetailArrayContainer::remove(KVTCombPositionDetailInternal* detail) {
  if (detail == nullptr || details_ == nullptr) return kCombDetailRefused;
  const auto it = std::find(details_->begin(), details_->end(), detail);
  if (it != details_->end()) details_->erase(it);
  return kCombDetailOk;
}

int32_t KvtCombPositionDetailArrayContainer::pushBack(KVTCombPositionDetailInternal* detail) {
  if (detail == nullptr) return kCombDetailRefused;
  if (details_ == nullptr)
    details_ = std::make_unique<std::vector<KVTCombPositionDetailInternal*>>();
  details_->push_back(detail);
  return kCombDetailOk;
}

int32_t KvtCombPositionDetailArrayContainer::pushFront(KVTCombPositionDetailInternal* detail) {
  (void)detail;
  return kCombDetailRefused;
}

int32_t KvtCombPositionDetailArrayContainer::popBack() {
  if (empty()) return kCombDetailRefused;
  details_->pop_back();
  return kCombDetailOk;
}

int32_t KvtCombPositionDetailArrayContainer::popFront() {
  if (empty()) return kCombDetailRefused;
  // Moves the remaining pointers down one place, so its cost grows with the size, unlike popBack.
  details_->erase(details_->begin());
  return kCombDetailOk;
}

void KvtCombPositionDetailArrayContainer::clear() {
  if (details_ != nullptr) details_->clear();
}

KVTCombPositionDetailInternal* KvtCombPositionDetailArrayContainer::front() const {
  return empty() ? nullptr : details_->front();
}

KVTCombPositionDetailInternal* KvtCombPositionDetailArrayContainer::back() const {
  return empty() ? nullptr : details_->back();
}

void KvtCombPositionDetailArrayContainer::forEach(const Visitor& visit) const {
  if (!visit || details_ == nullptr) return;
  // Walks the live vector: `visit` must not add to or remove from this container, as that would
  // invalidate the iteration.
  for (KVTCombPositionDetailInternal* detail : *details_) visit(detail);
}

}  // namespace kvt
