/*
 * Serves comb details by descending priority, using a heap of entries that each hold one ordered
 * group. The add method looks up the current priority, pushes into that entry's group or makes a
 * new one, and records the priority in addedUnder_. Both remove and popFront clear that record and
 * drop an entry once its group is empty. This keeps the heap's top non-empty, which front relies
 * on.
 */
#include "model/comb_detail_priority_queue.h"

#include <algorithm>
#include <optional>

#include "model/comb_instrument.h"
#include "model/model_context.h"

namespace kvt {
namespace {

std::optional<int32_t> priorityOf(const KVTCombPositionDetailInternal* detail) {
  const KVTCombPositionInternal* combPosition = detail->combPosition;
  if (combPosition == nullptr || combPosition->combInstrument == nullptr) return std::nullopt;
  const uint8_t flag = combPosition->combHedgeFlag;
  // The flag is checked before it is used for the lookup; without a priority, add leaves the queue
  // unchanged.
  if (flag >= kCombHedgeFlagCount) return std::nullopt;
  return combPosition->combInstrument->priorityOf(flag);
}

}  // namespace

std::unique_ptr<KvtCombDetailQueue> KvtModelContext::createCombDetailQueue() {
  return std::make_unique<KvtCombPositionDetailPriorityQueue>();
}

// The pointer is good only until entries_ next grows or is reordered.
KvtCombPositionDetailPriorityQueue::Entry* KvtCombPositionDetailPriorityQueue::entryOf(
    int32_t priority) {
  for (Entry& entry : entries_) {
    if (entry.priority == priority) return &entry;
  }
  return nullptr;
}

void KvtCombPositionDetailPriorityQueue::add(KVTCombPositionDetailInternal* detail,
                                             bool ownsLeftLeg) {
  if (detail == nullptr) return;
  const std::optional<int32_t> priority = priorityOf(detail);
  if (!priority) return;
  if (Entry* entry = entryOf(*priority)) {
    // Only a push that made the group grow is recorded, so a detail the group did not take gets no
    // record here.
    const uint64_t before = entry->group->size();
    (void)entry->group->pushBack(detail);
    if (entry->group->size() > before) addedUnder_[detail] = *priority;
    return;
  }
  auto group = std::make_unique<KvtCombPositionDetailTieredSortedContainer3>();
  group->setSorted(true);
  group->setSortType(kSortAscending);
  // The side is fixed when the entry is made; later adds to the same priority do not read
  // ownsLeftLeg.
  group->setSortSide(ownsLeftLeg ? kSortByLeftLeg : kSortByRightLeg);
  (void)group->pushBack(detail);
  // An entry that could not order its first detail would stand empty on top and hide the
  // priorities below it.
  if (group->empty()) return;
  addedUnder_[detail] = *priority;
  entries_.push_back(Entry{*priority, std::move(group)});
  std::push_heap(entries_.begin(), entries_.end(), lowerPriority);
}

void KvtCombPositionDetailPriorityQueue::dropEntry(size_t i) {
  if (i == 0) {
    std::pop_heap(entries_.begin(), entries_.end(), lowerPriority);
    entries_.pop_back();
    return;
  }
  // Erasing shifts the later entries and can break the heap, hence the rebuild: 9, 5, 8, 4, 3, 7,
  // 6 without the 5 leaves 4 as the parent of 6.
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
  std::make_heap(entries_.begin(), entries_.end(), lowerPriority);
}

void KvtCombPositionDetailPriorityQueue::remove(KVTCombPositionDetailInternal* detail) {
  if (detail == nullptr) return;
  const auto added = addedUnder_.find(detail);
  if (added == addedUnder_.end()) return;
  // Copied first, because the erase invalidates the iterator.
  const int32_t priority = added->second;
  addedUnder_.erase(added);
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].priority != priority) continue;
    (void)entries_[i].group->remove(detail);
    if (entries_[i].group->empty()) dropEntry(i);
    return;
  }
}

KVTCombPositionDetailInternal* KvtCombPositionDetailPriorityQueue::front() const {
  return entries_.empty() ? nullptr : entries_.front().group->front();
}

void KvtCombPositionDetailPriorityQueue::popFront() {
  if (entries_.empty()) return;
  KvtCombPositionDetailTieredSortedContainer3& top = *entries_.front().group;
  // The record is erased before the pop, while front() still names the detail that leaves.
  addedUnder_.erase(top.front());
  (void)top.popFront();
  if (top.empty()) dropEntry(0);
}

std::unique_ptr<KvtCombDetailQueue> KvtCombPositionDetailPriorityQueue::clone() const {
  return std::make_unique<KvtCombPositionDetailPriorityQueue>(*this);
}

void KvtCombPositionDetailPriorityQueue::assign(const KvtCombPositionDetailPriorityQueue& source) {
  // Copying from itself would otherwise clear the source first.
  if (&source == this) return;
  entries_.clear();
  entries_.reserve(source.entries_.size());
  // Copying the entries in their stored order keeps the heap valid without a rebuild.
  for (const Entry& entry : source.entries_) {
    entries_.push_back(
        Entry{entry.priority,
              std::make_unique<KvtCombPositionDetailTieredSortedContainer3>(*entry.group)});
  }
  addedUnder_ = source.addedUnder_;
}

}  // namespace kvt
