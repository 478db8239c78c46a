// The order in which a position gives up its comb details: the largest comb priority first,
// then by the leg the position holds (yesterday's, then today's by trade ID), then by the
// other leg, then in arrival order.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/comb_detail_queue.h"
#include "model/comb_detail_tiered_container.h"

namespace kvt {

/// One entry per comb priority, kept as a max-heap on the priority. An entry is made by the
/// first detail of its priority that can be ordered, and leaves once emptied.
class KvtCombPositionDetailPriorityQueue : public KvtCombDetailQueue {
 public:
  KvtCombPositionDetailPriorityQueue() = default;
  KvtCombPositionDetailPriorityQueue(const KvtCombPositionDetailPriorityQueue& source) {
    assign(source);
  }
  KvtCombPositionDetailPriorityQueue& operator=(const KvtCombPositionDetailPriorityQueue&) = delete;

  /// Under the comb priority the detail's comb instrument gives its comb hedge flag now; a
  /// detail without comb position or comb instrument, or with a flag above 4, is left out.
  void add(KVTCombPositionDetailInternal* detail, bool ownsLeftLeg) override;
  /// From the entry the detail was added under, even if the priority changed since.
  void remove(KVTCombPositionDetailInternal* detail) override;
  KVTCombPositionDetailInternal* front() const override;
  void popFront() override;
  std::unique_ptr<KvtCombDetailQueue> clone() const override;
  /// Becomes an independent copy of `source`; the details are shared.
  void assign(const KvtCombPositionDetailPriorityQueue& source);

  size_t entryCount() const { return entries_.size(); }

 private:
  struct Entry {
    int32_t priority;
    std::unique_ptr<KvtCombPositionDetailTieredSortedContainer3> group;
  };
  static bool lowerPriority(const Entry& a, const Entry& b) { return a.priority < b.priority; }
  Entry* entryOf(int32_t priority);
  void dropEntry(size_t i);

  std::vector<Entry> entries_;
  std::unordered_map<const KVTCombPositionDetailInternal*, int32_t> addedUnder_;
};

}  // namespace kvt
