// The trading system's front lists as received, one per exchange.
#pragma once

#include <cstdint>
#include <vector>

#include "model/data_container.h"
#include "wire/ftd_fields.h"

namespace kvt {

/// Copies of the trading system's front lists, keyed by their leading u32. No session path
/// fills it; the storage clears it with the others.
class KvtExchangeFrontContainer : public KvtDataContainer {
 public:
  using KvtDataContainer::KvtDataContainer;

  const FtdExchangeFrontList* find(uint32_t key) const;
  bool contains(uint32_t key) const { return find(key) != nullptr; }
  /// Overwrites the record of the same key, or appends a copy.
  void addOrUpdate(const FtdExchangeFrontList& fronts);
  bool isEmpty() const { return fronts_.empty(); }
  size_t count() const { return fronts_.size(); }
  const FtdExchangeFrontList* getByIndex(uint64_t index) const {
    return index < fronts_.size() ? &fronts_[index] : nullptr;
  }
  void clear() override { fronts_.clear(); }

 private:
  std::vector<FtdExchangeFrontList> fronts_;
};

}  // namespace kvt
