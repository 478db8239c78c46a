/*
 * Spreads comb details over groups by the leg they are sorted by, and presents the groups as one
 * container. A yesterday leg leads to a fixed group, chosen by the day of the other leg; a today
 * leg leads to a map with one group per trade ID. Pops and end lookups list the groups in front or
 * back order and use the first that holds something. `count_` is the total over the groups, so
 * each change inside a group must be matched there. Derived classes supply the groups through
 * makeGroup, and `layout_` sets how today's groups are split and walked.
 */
#include "model/comb_detail_grouped_containers.h"

#include <string>

#include "foundation/log.h"

namespace kvt {
namespace {

// A missing other leg counts as yesterday, so such a detail still has a definite group.
bool otherLegIsYesterday(const KVTCombPositionDetailInternal* detail, uint32_t side) {
  const KVTPositionDetailInternal* other = otherLegOf(detail, side);
  return other == nullptr || isYesterdayLeg(other);
}

bool holdsAny(const KvtCombPositionDetailContainer* group) {
  return group != nullptr && !group->empty();
}

}  // namespace

// A missing sort leg and one with an invalid trade ID both give null, with the same warning.
// Yesterday legs are held to this too, although their trade ID doesn't choose a group.
const KVTPositionDetailInternal* CombDetailGroupedContainer::ownLegOf(
    const KVTCombPositionDetailInternal* detail) const {
  const KVTPositionDetailInternal* leg = sortLegOf(detail, sortSide());
  if (leg == nullptr || tradeIDOf(leg) == kInvalidLegTradeID) {
    KVT_LOG_WARN("trade-id is invalid.");
    return nullptr;
  }
  return leg;
}

// Asks each group in turn instead of working out the detail's place, so it needs no valid leg and
// logs no warning.
bool CombDetailGroupedContainer::contains(const KVTCombPositionDetailInternal* detail) const {
  for (const Group* group : frontOrder()) {
    if (group->contains(detail)) return true;
  }
  return false;
}

int32_t CombDetailGroupedContainer::pushBack(KVTCombPositionDetailInternal* detail) {
  return push(detail, false);
}

int32_t CombDetailGroupedContainer::pushFront(KVTCombPositionDetailInternal* detail) {
  return push(detail, true);
}

// Finds the detail's group, creating it if needed, and leaves the position within it to the group.
// `atFront` decides which end the group is asked to insert from, never which group is used.
int32_t CombDetailGroupedContainer::push(KVTCombPositionDetailInternal* detail, bool atFront) {
  if (detail == nullptr) return kCombDetailRefused;
  const KVTPositionDetailInternal* ownLeg = ownLegOf(detail);
  if (ownLeg == nullptr) return kCombDetailNotPlaced;
  const bool otherYesterday = otherLegIsYesterday(detail, sortSide());
  const std::string_view days = dayPrefixOf(ownLeg, otherLegOf(detail, sortSide()));
  Group* group = nullptr;
  if (isYesterdayLeg(ownLeg)) {
    std::unique_ptr<Group>& fixed =
        fixed_[otherYesterday ? kOtherYesterdayGroup : kOtherTodayGroup];
    // The first detail to arrive fixes the group's name and settings; later ones join the group as
    // it is.
    if (fixed == nullptr) fixed = makeGroup(days, detail, ownLeg, atFront);
    group = fixed.get();
  } else {
    // Only with `todayByOtherLegDay` on and another leg of today is kOtherTodayMap used; with the
    // setting off, all today legs share kOtherYesterdayMap. remove makes the same choice, and the
    // two must stay alike or a detail would be sought in the wrong map.
    std::unique_ptr<GroupMap>& map =
        today_[layout_.todayByOtherLegDay && !otherYesterday ? kOtherTodayMap : kOtherYesterdayMap];
    if (map == nullptr) map = std::make_unique<GroupMap>();
    std::unique_ptr<Group>& slot = (*map)[tradeIDOf(ownLeg)];
    if (slot == nullptr) {
      slot = makeGroup(layout_.todayByOtherLegDay ? days : "pt", detail, ownLeg, atFront);
    }
    group = slot.get();
  }
  // The group may decline the detail, so the total follows the group's size and not its result
  // code: a group with 3 members before and after leaves `count_` unchanged.
  const uint64_t before = group->size();
  const int32_t result = atFront ? group->pushFront(detail) : group->pushBack(detail);
  if (group->size() > before) ++count_;
  // The group's own result is passed on for a yesterday leg only. For a today leg the answer is 0
  // even when the group stored nothing.
  return isYesterdayLeg(ownLeg) ? result : kCombDetailOk;
}

// Works out the place again from the legs, so a held detail must still have the day and trade ID
// it was pushed with; otherwise the search goes to another group.
int32_t CombDetailGroupedContainer::remove(KVTCombPositionDetailInternal* detail) {
  if (detail == nullptr) return kCombDetailRefused;
  const KVTPositionDetailInternal* ownLeg = ownLegOf(detail);
  if (ownLeg == nullptr) return kCombDetailNotPlaced;
  const bool otherYesterday = otherLegIsYesterday(detail, sortSide());
  if (isYesterdayLeg(ownLeg)) {
    // A fixed group stays, even emptied.
    Group* group = fixed_[otherYesterday ? kOtherYesterdayGroup : kOtherTodayGroup].get();
    if (group != nullptr) {
      const uint64_t before = group->size();
      (void)group->remove(detail);
      if (group->size() < before) --count_;
    }
    return kCombDetailOk;
  }
  const std::unique_ptr<GroupMap>& map =
      today_[layout_.todayByOtherLegDay && !otherYesterday ? kOtherTodayMap : kOtherYesterdayMap];
  // No today leg has been pushed to this map yet; the result for that case is a setting of the
  // layout, whereas a trade ID missing from an existing map gives 0.
  if (map == nullptr) return layout_.removeWithoutMap;
  const int64_t tradeID = tradeIDOf(ownLeg);
  const auto it = map->find(tradeID);
  if (it == map->end()) {
    KVT_LOG_WARN("not found trade-id: %ld", static_cast<long>(tradeID));
    return kCombDetailOk;
  }
  const uint64_t before = it->second->size();
  (void)it->second->remove(detail);
  if (it->second->size() < before) --count_;
  // An emptied today group is dropped, so the next push with that trade ID makes a new one. This
  // must come after the size comparison, which still reads the group.
  if (it->second->empty()) map->erase(it);
  return kCombDetailOk;
}

// Fixed groups come first, then the today maps in index order. Empty groups are listed too, so
// callers that need a detail go through firstHolding. If a map runs 5, 9, its groups come as 5, 9
// with `todayFrontAscending` on and as 9, 5 with it off.
std::vector<CombDetailGroupedContainer::Group*> CombDetailGroupedContainer::frontOrder() const {
  std::vector<Group*> order;
  for (const std::unique_ptr<Group>& fixed : fixed_) {
    if (fixed != nullptr) order.push_back(fixed.get());
  }
  for (const std::unique_ptr<GroupMap>& map : today_) {
    if (map == nullptr) continue;
    if (layout_.todayFrontAscending) {
      for (auto it = map->begin(); it != map->end(); ++it) order.push_back(it->second.get());
    } else {
      for (auto it = map->rbegin(); it != map->rend(); ++it) order.push_back(it->second.get());
    }
  }
  return order;
}

// Last map first, each walked from its end, then the fixed groups downwards. The walk ignores
// `todayFrontAscending`, so this is the exact reverse of frontOrder only when that setting is on.
std::vector<CombDetailGroupedContainer::Group*> CombDetailGroupedContainer::backOrder() const {
  std::vector<Group*> order;
  for (int m = kTodayMaps - 1; m >= 0; --m) {
    if (today_[m] == nullptr) continue;
    for (auto it = today_[m]->rbegin(); it != today_[m]->rend(); ++it) {
      order.push_back(it->second.get());
    }
  }
  for (int g = kFixedGroups - 1; g >= 0; --g) {
    if (fixed_[g] != nullptr) order.push_back(fixed_[g].get());
  }
  return order;
}

// Skipping empty groups matters: fixed groups outlive their details, and a pop can leave an empty
// today group in its map.
CombDetailGroupedContainer::Group* CombDetailGroupedContainer::firstHolding(
    const std::vector<Group*>& order) {
  for (Group* group : order) {
    if (holdsAny(group)) return group;
  }
  return nullptr;
}

// Lowers the total only when the group really gave up a detail. A null group means that nothing is
// held anywhere. Unlike remove, it leaves an emptied today group in the map.
int32_t CombDetailGroupedContainer::popFrom(Group* group, bool atFront) {
  if (group == nullptr) return kCombDetailRefused;
  const int32_t result = atFront ? group->popFront() : group->popBack();
  if (result == kCombDetailOk) --count_;
  return result;
}

int32_t CombDetailGroupedContainer::popBack() {
  return popFrom(firstHolding(backOrder()), false);
}

int32_t CombDetailGroupedContainer::popFront() {
  return popFrom(firstHolding(frontOrder()), true);
}

// Fixed groups are emptied but kept with their names and settings, while today's groups are
// destroyed with their map entries. The total has to be reset by hand because the groups don't
// report to it.
void CombDetailGroupedContainer::clear() {
  for (std::unique_ptr<Group>& fixed : fixed_) {
    if (fixed != nullptr) fixed->clear();
  }
  for (std::unique_ptr<GroupMap>& map : today_) {
    if (map != nullptr) map->clear();
  }
  count_ = 0;
}

KVTCombPositionDetailInternal* CombDetailGroupedContainer::front() const {
  const Group* group = firstHolding(frontOrder());
  return group == nullptr ? nullptr : group->front();
}

KVTCombPositionDetailInternal* CombDetailGroupedContainer::back() const {
  const Group* group = firstHolding(backOrder());
  return group == nullptr ? nullptr : group->back();
}

std::unique_ptr<CombDetailGroupedContainer::Group>
KvtCombPositionDetailTieredPartSortedContainer::makeGroup(
    std::string_view prefix, const KVTCombPositionDetailInternal* detail,
    const KVTPositionDetailInternal* ownLeg, bool atFront) const {
  (void)detail;
  // Uses the plain list container, with no sort settings to pass on.
  auto group = std::make_unique<KvtCombPositionDetailListContainer>();
  // A group a pushFront makes keeps the default name.
  if (!atFront) group->setName(combDetailGroupName(prefix, sortSide(), ownLeg));
  return group;
}

std::unique_ptr<CombDetailGroupedContainer::Group>
KvtCombPositionDetailTieredSortedContainer::makeGroup(std::string_view prefix,
                                                      const KVTCombPositionDetailInternal* detail,
                                                      const KVTPositionDetailInternal* ownLeg,
                                                      bool atFront) const {
  (void)atFront;
  // The name starts with the comb instrument of the detail that caused the group to be made.
  auto group = std::make_unique<KvtCombPositionDetailSortedListContainer>(
      combInstrumentIDOf(detail) + "-" + combDetailGroupName(prefix, sortSide(), ownLeg));
  group->setSorted(true);
  group->setSortType(kSortAscending);
  // The group sorts by the same leg that chose it, taken when the group is made; changing the side
  // of the outer container later doesn't reach existing groups.
  group->setSortSide(sortSide());
  return group;
}

std::unique_ptr<CombDetailGroupedContainer::Group>
KvtCombPositionDetailTieredSortedContainer2::makeGroup(std::string_view prefix,
                                                       const KVTCombPositionDetailInternal* detail,
                                                       const KVTPositionDetailInternal* ownLeg,
                                                       bool atFront) const {
  (void)detail;
  (void)atFront;
  auto group = std::make_unique<KvtCombPositionDetailSortedListContainer>(
      combDetailGroupName(prefix, sortSide(), ownLeg));
  // With sorting off, inserts ignore the type and side set next; these would matter only if
  // sorting were turned on for the group.
  group->setSorted(false);
  group->setSortType(kSortAscending);
  group->setSortSide(sortSide());
  return group;
}

}  // namespace kvt
