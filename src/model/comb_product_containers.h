// The session's comb products and comb product groups, found by ID.
#pragma once

#include <functional>
#include <string>

#include "model/comb_position.h"
#include "model/comb_product.h"
#include "model/data_container.h"
#include "model/identifier_container.h"
#include "model/member_list.h"

namespace kvt {

/// Where `refusesEmptyID`, an empty ID names no record: create and find give null for it.
template <class Record, bool refusesEmptyID>
class KvtCombGroupingContainer : public KvtDataContainer {
 public:
  using KvtDataContainer::KvtDataContainer;

  Record* create(const std::string& id) {
    return refusesEmptyID && id.empty() ? nullptr : records_.create(id);
  }
  Record* find(const std::string& id) const {
    return refusesEmptyID && id.empty() ? nullptr : records_.find(id);
  }
  Record* getByIndex(uint64_t i) const { return records_.getByIndex(i); }
  size_t count() const { return records_.count(); }
  bool isEmpty() const { return records_.isEmpty(); }
  void forEach(const std::function<void(Record*)>& fn) const { records_.forEach(fn); }
  void clear() override { records_.clear(); }

 private:
  IdentifierContainer<Record> records_;
};

using KvtCombProductContainer = KvtCombGroupingContainer<KvtCombProduct, true>;
using KvtCombProductGroupContainer = KvtCombGroupingContainer<KvtCombProductGroup, false>;

/// The session's comb positions by arrival. The comb instruments own their comb positions, so
/// nothing in the library lists one here; the container only borrows.
class KvtCombPositionContainer : public KvtDataContainer {
 public:
  using KvtDataContainer::KvtDataContainer;

  void add(KVTCombPositionInternal* position) { positions_.add(position); }
  KVTCombPositionInternal* at(int i) const { return positions_.at(i); }
  size_t count() const { return positions_.count(); }
  void clear() override { positions_.clear(); }

 private:
  MemberList<KVTCombPositionInternal> positions_;
};

}  // namespace kvt
