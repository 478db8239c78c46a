// Comb details grouped by the days of their legs: the own-leg yesterday details in two fixed
// groups (other leg yesterday, other leg today), the own-leg today details in one group per
// own-leg trade ID.
#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "model/comb_detail_list_containers.h"

namespace kvt {

/// Owns its groups and maps, made on first use, never the details. The sort side names the
/// own leg.
class CombDetailGroupedContainer : public KvtCombPositionDetailSortedContainer {
 public:
  bool empty() const override { return count_ == 0; }
  uint64_t size() const override { return count_; }
  bool contains(const KVTCombPositionDetailInternal* detail) const override;
  int32_t add(KVTCombPositionDetailInternal* detail) override { return pushBack(detail); }
  /// 0 once the detail's group is looked in; -2 (warned) for a detail that cannot be
  /// grouped.
  int32_t remove(KVTCombPositionDetailInternal* detail) override;
  /// A fixed group's result, or 0 for a trade-ID group; -2 (warned) for a detail that
  /// cannot be grouped.
  int32_t pushBack(KVTCombPositionDetailInternal* detail) override;
  int32_t pushFront(KVTCombPositionDetailInternal* detail) override;
  int32_t popBack() override;
  int32_t popFront() override;
  /// Empties the fixed groups and drops every trade-ID group.
  void clear() override;
  KVTCombPositionDetailInternal* front() const override;
  KVTCombPositionDetailInternal* back() const override;

 protected:
  using Group = KvtCombPositionDetailContainer;

  struct Layout {
    /// Own-leg today details split by the other leg's day ("ptsy", "ptst") rather than kept
    /// in one map ("pt").
    bool todayByOtherLegDay;
    /// Whether the front walks the trade-ID groups upwards; the back always walks down.
    bool todayFrontAscending;
    /// What removing an own-leg today detail gives before any of its map exists.
    int32_t removeWithoutMap;
  };

  explicit CombDetailGroupedContainer(Layout layout) : layout_(layout) {}

  /// A new group for `detail`; `prefix` names its days, `atFront` tells a pushFront made it.
  virtual std::unique_ptr<Group> makeGroup(std::string_view prefix,
                                           const KVTCombPositionDetailInternal* detail,
                                           const KVTPositionDetailInternal* ownLeg,
                                           bool atFront) const = 0;

 private:
  using GroupMap = std::map<int64_t, std::unique_ptr<Group>>;
  enum FixedGroup { kOtherYesterdayGroup, kOtherTodayGroup, kFixedGroups };
  enum TodayMap { kOtherYesterdayMap, kOtherTodayMap, kTodayMaps };

  /// The own leg, or null (warned) when the side is invalid or its trade ID is 0.
  const KVTPositionDetailInternal* ownLegOf(const KVTCombPositionDetailInternal* detail) const;
  int32_t push(KVTCombPositionDetailInternal* detail, bool atFront);
  std::vector<Group*> frontOrder() const;
  std::vector<Group*> backOrder() const;
  /// The first group of `order` holding a detail; null when none does.
  static Group* firstHolding(const std::vector<Group*>& order);
  int32_t popFrom(Group* group, bool atFront);

  Layout layout_;
  std::unique_ptr<Group> fixed_[kFixedGroups];
  std::unique_ptr<GroupMap> today_[kTodayMaps];
  uint64_t count_ = 0;
};

/// Yesterday groups, then the today groups from the largest own-leg trade ID down; each
/// group in arrival order.
class KvtCombPositionDetailTieredPartSortedContainer : public CombDetailGroupedContainer {
 public:
  KvtCombPositionDetailTieredPartSortedContainer()
      : CombDetailGroupedContainer({.todayByOtherLegDay = false,
                                    .todayFrontAscending = false,
                                    .removeWithoutMap = kCombDetailOk}) {}

 private:
  std::unique_ptr<Group> makeGroup(std::string_view prefix,
                                   const KVTCombPositionDetailInternal* detail,
                                   const KVTPositionDetailInternal* ownLeg,
                                   bool atFront) const override;
};

/// Yesterday groups, then the today groups whose other leg is yesterday's, then those whose
/// other leg is today's, each by ascending own-leg trade ID; each group by its trade-ID pair.
class KvtCombPositionDetailTieredSortedContainer : public CombDetailGroupedContainer {
 public:
  KvtCombPositionDetailTieredSortedContainer()
      : CombDetailGroupedContainer({.todayByOtherLegDay = true,
                                    .todayFrontAscending = true,
                                    .removeWithoutMap = kCombDetailRefused}) {}

 private:
  std::unique_ptr<Group> makeGroup(std::string_view prefix,
                                   const KVTCombPositionDetailInternal* detail,
                                   const KVTPositionDetailInternal* ownLeg,
                                   bool atFront) const override;
};

/// Grouped as KvtCombPositionDetailTieredSortedContainer, each group in arrival order.
class KvtCombPositionDetailTieredSortedContainer2 : public CombDetailGroupedContainer {
 public:
  KvtCombPositionDetailTieredSortedContainer2()
      : CombDetailGroupedContainer({.todayByOtherLegDay = true,
                                    .todayFrontAscending = true,
                                    .removeWithoutMap = kCombDetailRefused}) {}

 private:
  std::unique_ptr<Group> makeGroup(std::string_view prefix,
                                   const KVTCombPositionDetailInternal* detail,
                                   const KVTPositionDetailInternal* ownLeg,
                                   bool atFront) const override;
};

}  // namespace kvt
