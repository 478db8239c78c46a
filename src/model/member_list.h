// A record's list of members (a group's products, a product's instruments, a cluster's
// families): arrival order, each member once, read by user threads while the storage thread
// adds to it.
#pragma once

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "foundation/spin_lock.h"

namespace kvt {

template <class Member>
class MemberList {
 public:
  /// Appends `member` unless it is null or already listed.
  void add(Member* member) {
    if (member == nullptr) return;
    SpinGuard guard(lock_);
    if (set_.insert(member).second) list_.push_back(member);
  }
  void remove(Member* member) {
    SpinGuard guard(lock_);
    if (set_.erase(member) == 0) return;
    list_.erase(std::find(list_.begin(), list_.end(), member));
  }
  bool contains(Member* member) const {
    SpinGuard guard(lock_);
    return set_.count(member) != 0;
  }
  size_t count() const {
    SpinGuard guard(lock_);
    return list_.size();
  }
  bool isEmpty() const { return count() == 0; }
  /// Null outside the list.
  Member* at(int i) const {
    SpinGuard guard(lock_);
    return i >= 0 && static_cast<size_t>(i) < list_.size() ? list_[i] : nullptr;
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
    set_.clear();
  }

 private:
  mutable SpinLock lock_;
  std::vector<Member*> list_;
  std::unordered_set<Member*> set_;
};

}  // namespace kvt
