/*
 * Stores comb details in two ordered maps, one for yesterday own legs and one for today's, from
 * own-leg trade ID to a sorted group. A push finds or builds the group and leaves the order inside
 * it to the group; a removal goes back to the group through the detail's legs. Front, back and the
 * pops share two walks that stop at the first group with content from either end. The size is a
 * running count rather than a sum over the groups, so a change to a group's size has to be matched
 * in the count.
 */
#include "model/comb_detail_tiered_container.h"

#include <optional>

#include "foundation/log.h"

namespace kvt {
namespace {

std::unique_ptr<KvtCombPositionDetailTieredSortedContainer3::GroupMap> copyOf(
    const std::unique_ptr<KvtCombPositionDetailTieredSortedContainer3::GroupMap>& map) {
  if (map == nullptr) return nullptr;
  auto copy = std::make_unique<KvtCombPositionDetailTieredSortedContainer3::GroupMap>();
  for (const auto& [tradeID, group] : *map) {
    copy->emplace(tradeID,
                  std::make_unique<KvtCombPositionDetailTieredSortedContainer3::Group>(*group));
  }
  return copy;
}

using GroupMap = KvtCombPositionDetailTieredSortedContainer3::GroupMap;

// Groups in container order: the yesterday map, then the today map, each ascending.
template <class Fn>
auto firstGroup(const std::unique_ptr<GroupMap>& yesterday, const std::unique_ptr<GroupMap>& today,
                Fn fn) -> decltype(fn(*yesterday, yesterday->begin())) {
  for (const std::unique_ptr<GroupMap>* map : {&yesterday, &today}) {
    if (*map == nullptr) continue;
    for (auto it = (*map)->begin(); it != (*map)->end(); ++it) {
      // Returning at once matters for the pops: fn may erase the group and with it the iterator,
      // which the loop must not advance afterwards.
      if (!it->second->empty()) return fn(**map, it);
    }
  }
  return {};
}

template <class Fn>
auto lastGroup(const std::unique_ptr<GroupMap>& yesterday, const std::unique_ptr<GroupMap>& today,
               Fn fn) -> decltype(fn(*yesterday, yesterday->begin())) {
  for (const std::unique_ptr<GroupMap>* map : {&today, &yesterday}) {
    if (*map == nullptr) continue;
    // Stepping an ordinary iterator down from the end, instead of using a reverse one, gives fn an
    // iterator that the map's erase accepts.
    for (auto it = (*map)->end(); it != (*map)->begin();) {
      --it;
      if (!it->second->empty()) return fn(**map, it);
    }
  }
  return {};
}

}  // namespace

KvtCombPositionDetailTieredSortedContainer3::KvtCombPositionDetailTieredSortedContainer3(
    const KvtCombPositionDetailTieredSortedContainer3& o)
    : KvtCombPositionDetailSortedContainer(o),
      yesterday_(copyOf(o.yesterday_)),
      today_(copyOf(o.today_)),
      count_(o.count_) {}

// A missing leg and the invalid trade ID both give null, so callers need a single check for a
// detail without a usable group key.
const KVTPositionDetailInternal* KvtCombPositionDetailTieredSortedContainer3::ownLegOf(
    const KVTCombPositionDetailInternal* detail) const {
  const KVTPositionDetailInternal* leg = sortLegOf(detail, sortSide());
  return leg == nullptr || tradeIDOf(leg) == kInvalidLegTradeID ? nullptr : leg;
}

bool KvtCombPositionDetailTieredSortedContainer3::contains(
    const KVTCombPositionDetailInternal* detail) const {
  for (const std::unique_ptr<GroupMap>* map : {&yesterday_, &today_}) {
    if (*map == nullptr) continue;
    for (const auto& entry : **map) {
      if (entry.second->contains(detail)) return true;
    }
  }
  return false;
}

int32_t KvtCombPositionDetailTieredSortedContainer3::pushBack(
    KVTCombPositionDetailInternal* detail) {
  const int32_t result = push(detail, From::kBack);
  if (result == kCombDetailNotPlaced) KVT_LOG_WARN("trade-id is invalid.");
  return result;
}

int32_t KvtCombPositionDetailTieredSortedContainer3::pushFront(
    KVTCombPositionDetailInternal* detail) {
  const int32_t result = push(detail, From::kFront);
  if (result == kCombDetailNotPlaced) KVT_LOG_WARN("trade-id is invalid.");
  return result;
}

int32_t KvtCombPositionDetailTieredSortedContainer3::push(KVTCombPositionDetailInternal* detail,
                                                          From from) {
  if (detail == nullptr) return kCombDetailRefused;
  const KVTPositionDetailInternal* ownLeg = ownLegOf(detail);
  if (ownLeg == nullptr) return kCombDetailNotPlaced;
  std::unique_ptr<GroupMap>& map = mapOf(ownLeg);
  // A day's map, once made, stays even when its last group goes, and from then on remove answers
  // an unknown trade ID with 0 and a warning instead of -1.
  if (map == nullptr) map = std::make_unique<GroupMap>();
  const int64_t tradeID = tradeIDOf(ownLeg);
  auto it = map->find(tradeID);
  std::unique_ptr<Group> made;
  Group* group = nullptr;
  if (it != map->end()) {
    group = it->second.get();
  } else {
    const uint32_t side = sortSide();
    made = std::make_unique<Group>(
        combDetailGroupName(dayPrefixOf(ownLeg, otherLegOf(detail, side)), side, ownLeg));
    made->setSorted(true);
    made->setSortType(kSortAscending);
    // The own leg already chose the group, so inside it the own-leg trade IDs are equal and only
    // the other leg can order the details.
    made->setSortSide(otherSideOf(side));
    group = made.get();
  }
  // The size, not the result, tells whether the detail was stored: a group returns success yet
  // stores nothing when its sort settings are invalid.
  const uint64_t before = group->size();
  (void)(from == From::kBack ? group->pushBack(detail) : group->pushFront(detail));
  if (group->size() > before) ++count_;
  // A new group enters the map only holding its first detail, so no group is ever empty.
  if (made != nullptr && !made->empty()) map->emplace(tradeID, std::move(made));
  return kCombDetailOk;
}

int32_t KvtCombPositionDetailTieredSortedContainer3::remove(KVTCombPositionDetailInternal* detail) {
  if (detail == nullptr) return kCombDetailRefused;
  // The group is looked up from the legs as they are now, so the own leg's day and trade ID must
  // be unchanged since the push, or the search goes to another group.
  const KVTPositionDetailInternal* ownLeg = ownLegOf(detail);
  if (ownLeg == nullptr) {
    KVT_LOG_WARN("trade-id is invalid.");
    return kCombDetailNotPlaced;
  }
  std::unique_ptr<GroupMap>& map = mapOf(ownLeg);
  if (map == nullptr) return kCombDetailRefused;
  const int64_t tradeID = tradeIDOf(ownLeg);
  const auto it = map->find(tradeID);
  if (it == map->end()) {
    KVT_LOG_WARN("not found trade-id: %ld", static_cast<long>(tradeID));
    return kCombDetailOk;
  }
  // A detail missing from its group leaves the size, and so the count, alone, yet the call still
  // returns success.
  const uint64_t before = it->second->size();
  (void)it->second->remove(detail);
  if (it->second->size() < before) --count_;
  if (it->second->empty()) map->erase(it);
  return kCombDetailOk;
}

int32_t KvtCombPositionDetailTieredSortedContainer3::popFrom(GroupMap& map, GroupMap::iterator it,
                                                             From from) {
  const int32_t result = from == From::kBack ? it->second->popBack() : it->second->popFront();
  if (result == kCombDetailOk) --count_;
  // Erasing ends the iterator's validity, so the pop's result is taken before and the iterator is
  // not used again.
  if (it->second->empty()) map.erase(it);
  return result;
}

int32_t KvtCombPositionDetailTieredSortedContainer3::popBack() {
  // The optional keeps finding no group apart from a group's own result; a plain integer would
  // default to 0, which reads as success.
  const auto result = lastGroup(yesterday_, today_, [this](GroupMap& map, GroupMap::iterator it) {
    return std::optional<int32_t>(popFrom(map, it, From::kBack));
  });
  return result.value_or(kCombDetailRefused);
}

int32_t KvtCombPositionDetailTieredSortedContainer3::popFront() {
  const auto result = firstGroup(yesterday_, today_, [this](GroupMap& map, GroupMap::iterator it) {
    return std::optional<int32_t>(popFrom(map, it, From::kFront));
  });
  return result.value_or(kCombDetailRefused);
}

void KvtCombPositionDetailTieredSortedContainer3::clear() {
  if (yesterday_ != nullptr) yesterday_->clear();
  if (today_ != nullptr) today_->clear();
  count_ = 0;
}

KVTCombPositionDetailInternal* KvtCombPositionDetailTieredSortedContainer3::front() const {
  return firstGroup(yesterday_, today_,
                    [](GroupMap&, GroupMap::iterator it) { return it->second->front(); });
}

KVTCombPositionDetailInternal* KvtCombPositionDetailTieredSortedContainer3::back() const {
  return lastGroup(yesterday_, today_,
                   [](GroupMap&, GroupMap::iterator it) { return it->second->back(); });
}

}  // namespace kvt
