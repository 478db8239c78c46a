// An index from an ID or a record's address to a value, in one flat table: a lookup is a
// multiply and a short probe, an insert allocates only when the table doubles. The order,
// trade and live-order indexes take one step per report through it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace kvt {

/// Keys are integers or pointers. Linear probing, at most half full; an erase moves the later
/// entries of its run back, so no tombstone lengthens a probe. Not thread-safe: the owner
/// locks.
template <class Key, class Value>
class FlatIdMap {
  static_assert(std::is_integral_v<Key> || std::is_pointer_v<Key>);

 public:
  /// The value of `key`; null when absent. Valid until the next insert or erase.
  Value* find(Key key) {
    if (size_ == 0) return nullptr;
    for (size_t i = home(key);; i = next(i)) {
      Slot& slot = slots_[i];
      if (!slot.used) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }
  const Value* find(Key key) const { return const_cast<FlatIdMap*>(this)->find(key); }
  bool contains(Key key) const { return find(key) != nullptr; }

  /// Adds `key` with `value` unless it is present; the entry, and whether it was added.
  std::pair<Value*, bool> tryEmplace(Key key, const Value& value) {
    if (2 * (size_ + 1) > slots_.size()) grow();
    for (size_t i = home(key);; i = next(i)) {
      Slot& slot = slots_[i];
      if (!slot.used) {
        slot = Slot{key, value, true};
        ++size_;
        return {&slot.value, true};
      }
      if (slot.key == key) return {&slot.value, false};
    }
  }
  /// Sets `key` to `value`, adding it when absent.
  void assign(Key key, const Value& value) { *tryEmplace(key, value).first = value; }

  /// Takes `key` out; false when it was absent.
  bool erase(Key key) {
    if (size_ == 0) return false;
    size_t hole = home(key);
    for (; slots_[hole].key != key || !slots_[hole].used; hole = next(hole)) {
      if (!slots_[hole].used) return false;
    }
    // Each later entry of the run that may live at the hole moves back into it.
    for (size_t i = next(hole); slots_[i].used; i = next(i)) {
      const size_t want = home(slots_[i].key);
      const bool reachesHole = hole <= i ? (want <= hole || want > i) : (want <= hole && want > i);
      if (reachesHole) {
        slots_[hole] = slots_[i];
        hole = i;
      }
    }
    slots_[hole].used = false;
    --size_;
    return true;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() {
    slots_.clear();
    size_ = 0;
  }
  void swap(FlatIdMap& other) noexcept {
    slots_.swap(other.slots_);
    std::swap(size_, other.size_);
    std::swap(shift_, other.shift_);
  }
  /// Room for `count` entries before the next doubling.
  void reserve(size_t count) {
    if (2 * count > slots_.size()) rehash(std::bit_ceil(2 * count));
  }

 private:
  struct Slot {
    Key key{};
    Value value{};
    bool used = false;
  };
  static constexpr size_t kFirstCapacity = 16;

  static uint64_t bitsOf(Key key) {
    if constexpr (std::is_pointer_v<Key>) {
      return reinterpret_cast<uintptr_t>(key);
    } else {
      return static_cast<uint64_t>(key);
    }
  }
  /// Fibonacci hashing: the high bits of the product spread consecutive IDs and aligned
  /// addresses alike.
  size_t home(Key key) const {
    return static_cast<size_t>((bitsOf(key) * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  size_t next(size_t i) const { return (i + 1) & (slots_.size() - 1); }

  void grow() { rehash(slots_.empty() ? kFirstCapacity : 2 * slots_.size()); }
  void rehash(size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    shift_ = 64 - std::countr_zero(capacity);
    size_ = 0;
    for (const Slot& slot : old) {
      if (slot.used) tryEmplace(slot.key, slot.value);
    }
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
  int shift_ = 64;
};

}  // namespace kvt
