/*
 * Keeps pointers to comb details in two lists that read as one sequence, the yesterday list first
 * and the today list after it. Both pushes meet in one routine, which creates the lists and then
 * either adds at the chosen end or hands over to the sorted insert, where the sort leg's day picks
 * the list and its trade ID the place. Reads and pops at the front try yesterday first, those at
 * the back try today first. A null list counts as empty, as before the first push.
 */
#include "model/comb_detail_sorted_list.h"

namespace kvt {
namespace {

std::unique_ptr<CombDetailList> copyOf(const std::unique_ptr<CombDetailList>& list) {
  // Copies the pointers, not the details; a null list stays null in the copy.
  return list == nullptr ? nullptr : std::make_unique<CombDetailList>(*list);
}

bool isEmpty(const std::unique_ptr<CombDetailList>& list) {
  return list == nullptr || list->empty();
}

}  // namespace

KvtCombPositionDetailSortedListContainerEx::KvtCombPositionDetailSortedListContainerEx(
    const KvtCombPositionDetailSortedListContainerEx& o)
    : KvtCombPositionDetailSortedContainer(o),
      yesterday_(copyOf(o.yesterday_)),
      today_(copyOf(o.today_)) {}

uint64_t KvtCombPositionDetailSortedListContainerEx::size() const {
  return (yesterday_ == nullptr ? 0 : yesterday_->size()) +
         (today_ == nullptr ? 0 : today_->size());
}

bool KvtCombPositionDetailSortedListContainerEx::contains(
    const KVTCombPositionDetailInternal* detail) const {
  return (yesterday_ != nullptr && holds(*yesterday_, detail)) ||
         (today_ != nullptr && holds(*today_, detail));
}

int32_t KvtCombPositionDetailSortedListContainerEx::remove(KVTCombPositionDetailInternal* detail) {
  // A push creates both lists at once, so a missing list means nothing was ever stored.
  if (detail == nullptr || yesterday_ == nullptr || today_ == nullptr) return kCombDetailRefused;
  // The short circuit stops after a hit in the yesterday list, so one call takes a detail out of
  // at most one list.
  if (eraseFirst(*yesterday_, detail) || eraseFirst(*today_, detail)) return kCombDetailOk;
  return kCombDetailRefused;
}

int32_t KvtCombPositionDetailSortedListContainerEx::pushBack(
    KVTCombPositionDetailInternal* detail) {
  return push(detail, From::kBack);
}

int32_t KvtCombPositionDetailSortedListContainerEx::pushFront(
    KVTCombPositionDetailInternal* detail) {
  return push(detail, From::kFront);
}

int32_t KvtCombPositionDetailSortedListContainerEx::push(KVTCombPositionDetailInternal* detail,
                                                         From from) {
  if (detail == nullptr) return kCombDetailRefused;
  if (yesterday_ == nullptr) yesterday_ = std::make_unique<CombDetailList>();
  if (today_ == nullptr) today_ = std::make_unique<CombDetailList>();
  // Unsorted, the legs are not looked at, so a detail without a sort leg is accepted here though
  // the sorted path turns it away.
  if (!sorted()) {
    if (from == From::kBack) {
      today_->push_back(detail);
    } else {
      today_->push_front(detail);
    }
    return kCombDetailOk;
  }
  // Settings no ordering can follow store nothing.
  if (!hasValidSide() || !hasValidType()) return kCombDetailOk;
  return insertSorted(detail, from);
}

int32_t KvtCombPositionDetailSortedListContainerEx::insertSorted(
    KVTCombPositionDetailInternal* detail, From from) {
  const uint32_t side = sortSide();
  const KVTPositionDetailInternal* leg = sortLegOf(detail, side);
  // A pair missing its sort leg has no place in the order.
  if (leg == nullptr) return kCombDetailNotPlaced;
  // Only the list of the leg's own day is searched: a today leg with trade ID 3 still comes after
  // a yesterday leg with 900.
  CombDetailList& list = isYesterdayLeg(leg) ? *yesterday_ : *today_;
  const int64_t id = tradeIDOf(leg);
  const bool ascending = sortType() == kSortAscending;
  // Each element's sort-leg trade ID against the new one; an element without the leg never
  // marks the place.
  auto compare = [side](const KVTCombPositionDetailInternal* element, auto test) {
    const KVTPositionDetailInternal* elementLeg = sortLegOf(element, side);
    return elementLeg != nullptr && test(tradeIDOf(elementLeg));
  };
  // Both tests accept an equal ID, so the end pushed from decides on which side of its equals a
  // detail lands. Ascending, with 5, 7, 9 held and another 7 coming in: from the back 9 fails and
  // 7 passes, from the front 5 fails and 7 passes.
  if (from == From::kBack) {
    return insertFromBack(list, detail, [&](const KVTCombPositionDetailInternal* element) {
      return compare(element, [&](int64_t e) { return ascending ? e <= id : e >= id; });
    });
  }
  return insertFromFront(list, detail, [&](const KVTCombPositionDetailInternal* element) {
    return compare(element, [&](int64_t e) { return ascending ? e >= id : e <= id; });
  });
}

int32_t KvtCombPositionDetailSortedListContainerEx::popBack() {
  if (!isEmpty(today_)) {
    today_->pop_back();
  } else if (!isEmpty(yesterday_)) {
    yesterday_->pop_back();
  } else {
    return kCombDetailRefused;
  }
  return kCombDetailOk;
}

int32_t KvtCombPositionDetailSortedListContainerEx::popFront() {
  if (!isEmpty(yesterday_)) {
    yesterday_->pop_front();
  } else if (!isEmpty(today_)) {
    today_->pop_front();
  } else {
    return kCombDetailRefused;
  }
  return kCombDetailOk;
}

// The emptied lists are kept, so a later remove searches them and refuses because the detail is
// not there.
void KvtCombPositionDetailSortedListContainerEx::clear() {
  if (yesterday_ != nullptr) yesterday_->clear();
  if (today_ != nullptr) today_->clear();
}

KVTCombPositionDetailInternal* KvtCombPositionDetailSortedListContainerEx::front() const {
  if (!isEmpty(yesterday_)) return yesterday_->front();
  if (!isEmpty(today_)) return today_->front();
  return nullptr;
}

KVTCombPositionDetailInternal* KvtCombPositionDetailSortedListContainerEx::back() const {
  if (!isEmpty(today_)) return today_->back();
  if (!isEmpty(yesterday_)) return yesterday_->back();
  return nullptr;
}

}  // namespace kvt
