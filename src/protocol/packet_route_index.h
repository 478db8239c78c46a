// Finding a packet's row in one of the dispatch tables by its series and transaction id: the
// table is spread once over a small open-addressed hash table, and each packet takes a probe or
// two instead of a walk.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kvt {

/// Rows with `series` and `tid` members. Where two rows share both, the earlier one is found,
/// as a walk in table order would find it.
template <class Row>
class PacketRouteIndex {
 public:
  explicit PacketRouteIndex(std::span<const Row> rows)
      : slots_(std::bit_ceil(2 * rows.size() + 2)),
        mask_(slots_.size() - 1),
        shift_(64 - std::countr_zero(slots_.size())) {
    for (const Row& row : rows) {
      Slot& slot = slotOf(keyOf(row.series, row.tid));
      if (slot.row == nullptr) slot = {keyOf(row.series, row.tid), &row};
    }
  }

  /// The row of the series and tid, or null.
  const Row* find(uint16_t series, uint32_t tid) const {
    const uint64_t key = keyOf(series, tid);
    for (size_t at = hashOf(key);; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (slot.row == nullptr || slot.key == key) return slot.row;
    }
  }

 private:
  struct Slot {
    uint64_t key = 0;
    const Row* row = nullptr;  // null: the slot is free
  };

  static uint64_t keyOf(uint16_t series, uint32_t tid) {
    return (static_cast<uint64_t>(series) << 32) | tid;
  }
  /// Fibonacci hashing: the high bits of the product spread neighbouring tids apart.
  size_t hashOf(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  /// The slot that holds the key, or the free one where it goes. At most half the slots are
  /// taken, so a walk always ends.
  Slot& slotOf(uint64_t key) {
    for (size_t at = hashOf(key);; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.row == nullptr || slot.key == key) return slot;
    }
  }

  std::vector<Slot> slots_;
  size_t mask_;
  int shift_;
};

}  // namespace kvt
