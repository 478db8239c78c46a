// The container of records found by an identifier text: it owns its records, numbers them by
// position and hands out plain pointers that stay valid until it is cleared.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/spin_lock.h"
#include "model/record_text.h"
#include "model/text_hash.h"

namespace kvt {

/// `Record` is default-constructible and has setIndex(u32) and setID(string_view). User
/// threads look records up while the storage thread adds them: every step on the list or the
/// map is taken under the container's spin lock.
template <class Record>
class IdentifierContainer {
 public:
  /// `firstIndex` is the index of the first record (products count from 1).
  explicit IdentifierContainer(uint32_t firstIndex = 0) : firstIndex_(firstIndex) {}
  ~IdentifierContainer() { clear(); }
  IdentifierContainer(const IdentifierContainer&) = delete;
  IdentifierContainer& operator=(const IdentifierContainer&) = delete;

  /// A new record under `id`. The callers look the identifier up first; when it is already
  /// mapped the map keeps the older record and the list still receives the new one.
  Record* create(std::string_view id) {
    auto record = std::make_unique<Record>();
    record->setID(id);
    Record* created = record.get();
    std::string key(id);
    SpinGuard guard(lock_);
    record->setIndex(firstIndex_ + static_cast<uint32_t>(records_.size()));
    records_.push_back(std::move(record));
    byID_.try_emplace(std::move(key), created);
    return created;
  }

  /// Lists a record made elsewhere under `id`, as `create` lists a new one.
  Record* adopt(std::string_view id, std::unique_ptr<Record> record) {
    if (record == nullptr) return nullptr;
    Record* adopted = record.get();
    std::string key(id);
    SpinGuard guard(lock_);
    record->setIndex(firstIndex_ + static_cast<uint32_t>(records_.size()));
    records_.push_back(std::move(record));
    byID_.try_emplace(std::move(key), adopted);
    return adopted;
  }

  /// Gives every record the index of its place in the list again.
  void reindex() {
    SpinGuard guard(lock_);
    for (size_t i = 0; i < records_.size(); ++i) {
      records_[i]->setIndex(firstIndex_ + static_cast<uint32_t>(i));
    }
  }

  Record* find(std::string_view id) const {
    SpinGuard guard(lock_);
    const auto it = byID_.find(id);
    return it == byID_.end() ? nullptr : it->second;
  }
  /// A received member is looked up by its text within the member: an ID as wide as the
  /// member has no terminator.
  template <size_t N>
  Record* find(const char (&id)[N]) const {
    return find(boundedText(id));
  }
  /// A text of the caller's own, terminated; null finds nothing.
  template <class Text>
  requires std::is_same_v<Text, const char*> Record* find(Text id) const {
    return id == nullptr ? nullptr : find(std::string_view(id));
  }

  /// Null when `index` is not below the count.
  Record* getByIndex(uint64_t index) const {
    SpinGuard guard(lock_);
    return index < records_.size() ? records_[index].get() : nullptr;
  }

  size_t count() const {
    SpinGuard guard(lock_);
    return records_.size();
  }
  bool isEmpty() const { return count() == 0; }

  /// Calls `fn` on every record in index order, without holding the lock during the call.
  void forEach(const std::function<void(Record*)>& fn) const {
    if (!fn) return;
    for (uint64_t i = 0;; ++i) {
      Record* record = getByIndex(i);
      if (record == nullptr) return;
      fn(record);
    }
  }

  /// Unlinks every record under the lock, then deletes them.
  void clear() {
    std::vector<std::unique_ptr<Record>> dropped;
    TextMap<Record*> droppedMap;
    {
      SpinGuard guard(lock_);
      dropped.swap(records_);
      droppedMap.swap(byID_);
    }
  }

 private:
  const uint32_t firstIndex_;
  mutable SpinLock lock_;
  std::vector<std::unique_ptr<Record>> records_;
  TextMap<Record*> byID_;
};

}  // namespace kvt
