// A record's list of members (a group's products, a product's instruments, a cluster's
// families, the account's positions): arrival order, each member once, read by user threads
// while the storage thread adds to it and takes from it.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "foundation/spin_lock.h"

namespace kvt {

template <class Member>
class MemberList {
 public:
  /// Appends `member`; false when it is null or already listed.
  bool add(Member* member) {
    if (member == nullptr) return false;
    SpinGuard guard(lock_);
    if (!slots_.try_emplace(member, list_.size()).second) return false;
    list_.push_back(member);
    return true;
  }
  /// Takes `member` out, the others keeping their order; false when it is not listed. Its
  /// slot stays empty until the empty slots are half the list or a reader asks by position,
  /// so that taking out the first of thousands does not move all the others each time.
  bool remove(Member* member) {
    SpinGuard guard(lock_);
    const auto found = slots_.find(member);
    if (found == slots_.end()) return false;
    list_[found->second] = nullptr;
    slots_.erase(found);
    if (2 * slots_.size() < list_.size()) pack();
    return true;
  }
  bool contains(Member* member) const {
    SpinGuard guard(lock_);
    return slots_.count(member) != 0;
  }
  size_t count() const {
    SpinGuard guard(lock_);
    return slots_.size();
  }
  bool isEmpty() const { return count() == 0; }
  /// Null outside the list.
  Member* at(int i) const {
    SpinGuard guard(lock_);
    if (i < 0 || static_cast<size_t>(i) >= slots_.size()) return nullptr;
    if (slots_.size() != list_.size()) pack();
    return list_[i];
  }
  /// Calls `fn` on each member in arrival order, the lock not held during the call.
  template <class Fn>
  void forEach(Fn&& fn) const {
    for (int i = 0;; ++i) {
      Member* member = at(i);
      if (member == nullptr) return;
      fn(member);
    }
  }
  void clear() {
    SpinGuard guard(lock_);
    list_.clear();
    slots_.clear();
  }

 private:
  /// Closes the empty slots, in arrival order; the caller holds the lock.
  void pack() const {
    size_t kept = 0;
    for (Member* member : list_) {
      if (member == nullptr) continue;
      slots_[member] = kept;
      list_[kept++] = member;
    }
    list_.resize(kept);
  }

  mutable SpinLock lock_;
  /// The members in arrival order, with an empty slot for each one taken out since the last
  /// packing; `slots_` holds where each listed member is.
  mutable std::vector<Member*> list_;
  mutable std::unordered_map<Member*, size_t> slots_;
};

}  // namespace kvt
