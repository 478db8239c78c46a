// Finding a packet's row in one of the dispatch tables by its series and transaction id: the
// table is sorted once into an index, and each packet takes a binary search instead of a walk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace kvt {

/// Rows with `series` and `tid` members. Where two rows share both, the earlier one is found,
/// as a walk in table order would find it.
template <class Row>
class PacketRouteIndex {
 public:
  explicit PacketRouteIndex(std::span<const Row> rows) {
    entries_.reserve(rows.size());
    for (const Row& row : rows) entries_.emplace_back(keyOf(row.series, row.tid), &row);
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.first < b.first; });
  }

  /// The row of the series and tid, or null.
  const Row* find(uint16_t series, uint32_t tid) const {
    const uint64_t key = keyOf(series, tid);
    const auto found =
        std::lower_bound(entries_.begin(), entries_.end(), key,
                         [](const Entry& entry, uint64_t wanted) { return entry.first < wanted; });
    return found != entries_.end() && found->first == key ? found->second : nullptr;
  }

 private:
  using Entry = std::pair<uint64_t, const Row*>;
  static uint64_t keyOf(uint16_t series, uint32_t tid) {
    return (static_cast<uint64_t>(series) << 32) | tid;
  }

  std::vector<Entry> entries_;
};

}  // namespace kvt
