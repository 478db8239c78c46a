// An index from an ID or a record's address to a value, in one flat table: a lookup is a
// multiply and a short probe, an insert allocates only when the table doubles. The order,
// trade and live-order indexes take one step per report through it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace kvt {

/// Keys are integers or pointers. Linear probing, at most half full; an erase moves the later
/// entries of its run back, so no tombstone lengthens a probe. Not thread-safe: the owner
/// locks.
///
/// The day's IDs mostly come in sequence, so sixteen consecutive keys share one run of slots:
/// the next order's entry is in the lines the last one touched, however large the day grows.
/// A doubling never stops the day to move every entry: the entries move to the new table a
/// few runs per insert, and lookups read both tables until the old one is empty.
template <class Key, class Value>
class FlatIdMap {
  static_assert(std::is_integral_v<Key> || std::is_pointer_v<Key>);
  static_assert(std::is_trivially_copyable_v<Value> &&
                    std::is_trivially_default_constructible_v<Value>,
                "slots start as zeroed memory");

 public:
  /// The value of `key`; null when absent. Valid until the next insert or erase.
  Value* find(Key key) {
    if (Value* found = table_.find(key)) return found;
    return moving_.find(key);
  }
  const Value* find(Key key) const { return const_cast<FlatIdMap*>(this)->find(key); }
  bool contains(Key key) const { return find(key) != nullptr; }

  /// Adds `key` with `value` unless it is present; the entry, and whether it was added.
  std::pair<Value*, bool> tryEmplace(Key key, const Value& value) {
    if (2 * (size() + 1) > table_.capacity) grow();
    if (moving_.size != 0) {
      moveSomeRuns();
      if (Value* found = moving_.find(key)) return {found, false};
    }
    return table_.tryEmplace(key, value);
  }
  /// Sets `key` to `value`, adding it when absent.
  void assign(Key key, const Value& value) { *tryEmplace(key, value).first = value; }

  /// Takes `key` out; false when it was absent.
  bool erase(Key key) { return table_.erase(key) || moving_.erase(key); }

  size_t size() const { return table_.size + moving_.size; }
  bool empty() const { return size() == 0; }
  void clear() {
    table_ = Table{};
    moving_ = Table{};
  }
  void swap(FlatIdMap& other) noexcept {
    std::swap(table_, other.table_);
    std::swap(moving_, other.moving_);
    std::swap(cursor_, other.cursor_);
    std::swap(unvisited_, other.unvisited_);
  }
  /// Room for `count` entries before the next doubling.
  void reserve(size_t count) {
    if (2 * count <= table_.capacity) return;
    while (moving_.size != 0) moveSomeRuns();
    Table larger(std::bit_ceil(2 * count));
    table_.moveAllInto(larger);
    table_ = std::move(larger);
  }

 private:
  /// The value first: a four-byte key and its flag share the value's alignment.
  struct Slot {
    Value value;
    Key key;
    bool used;
  };
  static_assert(std::is_trivially_copyable_v<Slot>);
  static constexpr size_t kFirstCapacity = 16;
  static constexpr int kRunBits = 4;  // sixteen consecutive keys share a run
  /// Slots of the old table an insert visits while the table doubles: the old table has
  /// twice as many slots as the inserts that fill the new one to half, so it empties just as
  /// the next doubling comes, and the moves spread evenly over the day.
  static constexpr size_t kSlotsPerInsert = 2;

  struct FreeSlots {
    void operator()(Slot* slots) const { std::free(slots); }
  };

  /// One table of slots; zeroed memory is a table of empty slots, so a large one is never
  /// written whole before use.
  struct Table {
    Table() = default;
    explicit Table(size_t slotCount)
        : slots(static_cast<Slot*>(std::calloc(slotCount, sizeof(Slot)))),
          capacity(slotCount),
          shift(64 - std::countr_zero(slotCount)) {
      if (slots == nullptr) throw std::bad_alloc();
    }
    Table(Table&& other) noexcept { *this = std::move(other); }
    Table& operator=(Table&& other) noexcept {
      slots = std::move(other.slots);
      capacity = std::exchange(other.capacity, 0);
      size = std::exchange(other.size, 0);
      shift = std::exchange(other.shift, 64);
      return *this;
    }

    Value* find(Key key) {
      if (size == 0) return nullptr;
      for (size_t i = home(key);; i = next(i)) {
        Slot& slot = slots[i];
        if (!slot.used) return nullptr;
        if (slot.key == key) return &slot.value;
      }
    }
    /// The caller leaves room: the table stays at most half full.
    std::pair<Value*, bool> tryEmplace(Key key, const Value& value) {
      for (size_t i = home(key);; i = next(i)) {
        Slot& slot = slots[i];
        if (!slot.used) {
          slot = Slot{value, key, true};
          ++size;
          return {&slot.value, true};
        }
        if (slot.key == key) return {&slot.value, false};
      }
    }
    bool erase(Key key) {
      if (size == 0) return false;
      size_t hole = home(key);
      for (; slots[hole].key != key || !slots[hole].used; hole = next(hole)) {
        if (!slots[hole].used) return false;
      }
      // Each later entry of the run that may live at the hole moves back into it.
      for (size_t i = next(hole); slots[i].used; i = next(i)) {
        const size_t want = home(slots[i].key);
        const bool reachesHole =
            hole <= i ? (want <= hole || want > i) : (want <= hole && want > i);
        if (reachesHole) {
          slots[hole] = slots[i];
          hole = i;
        }
      }
      slots[hole].used = false;
      --size;
      return true;
    }
    void moveAllInto(Table& to) {
      for (size_t i = 0; i < capacity; ++i) {
        if (slots[i].used) to.tryEmplace(slots[i].key, slots[i].value);
      }
      *this = Table{};
    }

    static uint64_t bitsOf(Key key) {
      if constexpr (std::is_pointer_v<Key>) {
        return reinterpret_cast<uintptr_t>(key);
      } else {
        return static_cast<uint64_t>(key);
      }
    }
    /// Fibonacci hashing of the run spreads consecutive runs and aligned addresses alike; the
    /// key's low bits are its place in the run.
    size_t home(Key key) const {
      const uint64_t bits = bitsOf(key);
      const auto run = static_cast<size_t>(((bits >> kRunBits) * 0x9E3779B97F4A7C15ull) >> shift);
      return (run + (bits & ((uint64_t{1} << kRunBits) - 1))) & (capacity - 1);
    }
    size_t next(size_t i) const { return (i + 1) & (capacity - 1); }

    std::unique_ptr<Slot[], FreeSlots> slots;
    size_t capacity = 0;
    size_t size = 0;
    int shift = 64;
  };

  void grow() {
    // The old table empties long before the new one fills; should it not, it empties now.
    while (moving_.size != 0) moveSomeRuns();
    Table larger(table_.capacity == 0 ? kFirstCapacity : 2 * table_.capacity);
    if (table_.size == 0) {
      table_ = std::move(larger);
      return;
    }
    moving_ = std::move(table_);
    table_ = std::move(larger);
    // The walk starts after an empty slot and moves whole runs: an entry's probe never starts
    // before its run, so what stays behind is found where it is.
    cursor_ = 0;
    while (moving_.slots[cursor_].used) ++cursor_;
    unvisited_ = moving_.capacity;
  }

  /// Moves the old table's next runs, at least kSlotsPerInsert slots of it, to the new table.
  void moveSomeRuns() {
    size_t visited = 0;
    while (unvisited_ != 0 && (visited < kSlotsPerInsert || moving_.slots[cursor_].used)) {
      Slot& slot = moving_.slots[cursor_];
      if (slot.used) {
        table_.tryEmplace(slot.key, slot.value);
        slot.used = false;
        --moving_.size;
      }
      cursor_ = moving_.next(cursor_);
      --unvisited_;
      ++visited;
    }
    if (moving_.size == 0) moving_ = Table{};
  }

  Table table_;
  Table moving_;  // the table before the last doubling, while entries remain in it
  size_t cursor_ = 0;
  size_t unvisited_ = 0;
};

}  // namespace kvt
