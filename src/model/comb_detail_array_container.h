// A position's comb details in the order they were registered; the position walks it to
// reset their frozen volumes.
#pragma once

#include <memory>
#include <vector>

#include "model/comb_detail_container.h"

namespace kvt {

/// A plain contiguous array, made by the first push and kept by clear. No duplicate check:
/// a detail pushed twice is held twice.
class KvtCombPositionDetailArrayContainer : public KvtCombPositionDetailContainer {
 public:
  KvtCombPositionDetailArrayContainer() = default;
  KvtCombPositionDetailArrayContainer(const KvtCombPositionDetailArrayContainer& other);

  bool empty() const override { return size() == 0; }
  uint64_t size() const override { return details_ == nullptr ? 0 : details_->size(); }
  bool contains(const KVTCombPositionDetailInternal* detail) const override;
  int32_t add(KVTCombPositionDetailInternal* detail) override { return pushBack(detail); }
  /// Erases the first occurrence; a detail not held leaves the array as it is, 0.
  int32_t remove(KVTCombPositionDetailInternal* detail) override;
  int32_t pushBack(KVTCombPositionDetailInternal* detail) override;
  /// Not supported: -1, nothing stored.
  int32_t pushFront(KVTCombPositionDetailInternal* detail) override;
  int32_t popBack() override;
  int32_t popFront() override;
  void clear() override;
  KVTCombPositionDetailInternal* front() const override;
  KVTCombPositionDetailInternal* back() const override;
  void forEach(const Visitor& visit) const override;

 private:
  std::unique_ptr<std::vector<KVTCombPositionDetailInternal*>> details_;
};

}  // namespace kvt
