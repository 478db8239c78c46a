// The comb details of one comb priority, grouped by the trade ID of the leg the position
// holds: yesterday own legs before today own legs, each by ascending trade ID, and within a
// trade ID by the other leg.
#pragma once

#include <map>
#include <memory>

#include "model/comb_detail_sorted_list.h"

namespace kvt {

/// Owns its groups, never the details. A group is made by the first detail of its own-leg
/// trade ID and destroyed when it is emptied, by a removal or a pop. The sort side names the
/// leg the position holds.
class KvtCombPositionDetailTieredSortedContainer3 : public KvtCombPositionDetailSortedContainer {
 public:
  using Group = KvtCombPositionDetailSortedListContainerEx;
  using GroupMap = std::map<int64_t, std::unique_ptr<Group>>;

  using KvtCombPositionDetailSortedContainer::KvtCombPositionDetailSortedContainer;
  /// Copies the settings and every group; the details are shared.
  KvtCombPositionDetailTieredSortedContainer3(const KvtCombPositionDetailTieredSortedContainer3& o);

  bool empty() const override { return count_ == 0; }
  uint64_t size() const override { return count_; }
  bool contains(const KVTCombPositionDetailInternal* detail) const override;
  int32_t add(KVTCombPositionDetailInternal* detail) override { return pushBack(detail); }
  /// 0 once the detail's group is found or known missing (warned); -2 for a detail that
  /// cannot be ordered; -1 for null or a day with no group yet.
  int32_t remove(KVTCombPositionDetailInternal* detail) override;
  /// 0 whether or not the group stored the detail; -2 for a detail that cannot be ordered.
  int32_t pushBack(KVTCombPositionDetailInternal* detail) override;
  int32_t pushFront(KVTCombPositionDetailInternal* detail) override;
  int32_t popBack() override;
  int32_t popFront() override;
  void clear() override;
  KVTCombPositionDetailInternal* front() const override;
  KVTCombPositionDetailInternal* back() const override;

 private:
  enum class From { kBack, kFront };
  /// The leg the position holds, or null when the detail cannot be ordered; the operation
  /// that asked warns, so that the long log form names it.
  const KVTPositionDetailInternal* ownLegOf(const KVTCombPositionDetailInternal* detail) const;
  /// -2 only for a detail that cannot be ordered.
  int32_t push(KVTCombPositionDetailInternal* detail, From from);
  std::unique_ptr<GroupMap>& mapOf(const KVTPositionDetailInternal* ownLeg) {
    return isYesterdayLeg(ownLeg) ? yesterday_ : today_;
  }
  /// Pops through the group and drops it once empty.
  int32_t popFrom(GroupMap& map, GroupMap::iterator it, From from);

  std::unique_ptr<GroupMap> yesterday_;
  std::unique_ptr<GroupMap> today_;
  uint64_t count_ = 0;
};

}  // namespace kvt
