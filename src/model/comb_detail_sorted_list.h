// The comb details of one own-leg trade ID, ordered by their other leg: yesterday legs
// before today legs, each by trade ID, equal trade IDs in arrival order.
#pragma once

#include <memory>

#include "model/comb_detail_legs.h"

namespace kvt {

/// Two lists, made together by the first push: details whose sort leg is yesterday's, then
/// those whose sort leg is today's. Unsorted, every detail goes to the today list in push
/// order.
class KvtCombPositionDetailSortedListContainerEx : public KvtCombPositionDetailSortedContainer {
 public:
  using KvtCombPositionDetailSortedContainer::KvtCombPositionDetailSortedContainer;
  /// Copies the settings and both lists; the details are shared.
  KvtCombPositionDetailSortedListContainerEx(const KvtCombPositionDetailSortedListContainerEx& o);

  bool empty() const override { return size() == 0; }
  uint64_t size() const override;
  bool contains(const KVTCombPositionDetailInternal* detail) const override;
  int32_t add(KVTCombPositionDetailInternal* detail) override { return pushBack(detail); }
  /// -1 when the detail is not held.
  int32_t remove(KVTCombPositionDetailInternal* detail) override;
  int32_t pushBack(KVTCombPositionDetailInternal* detail) override;
  int32_t pushFront(KVTCombPositionDetailInternal* detail) override;
  int32_t popBack() override;
  int32_t popFront() override;
  void clear() override;
  KVTCombPositionDetailInternal* front() const override;
  KVTCombPositionDetailInternal* back() const override;

 private:
  enum class From { kBack, kFront };
  int32_t push(KVTCombPositionDetailInternal* detail, From from);
  int32_t insertSorted(KVTCombPositionDetailInternal* detail, From from);

  std::unique_ptr<CombDetailList> yesterday_;
  std::unique_ptr<CombDetailList> today_;
};

}  // namespace kvt
