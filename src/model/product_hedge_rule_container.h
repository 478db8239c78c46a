// Every hedge rule of the day in arrival order, and the first rule of each priority.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/data_container.h"
#include "model/product_hedge_rule.h"

namespace kvt {

class KvtProductHedgeRuleContainer : public KvtDataContainer {
 public:
  using KvtDataContainer::KvtDataContainer;

  /// Appends a copy; a priority already mapped warns of the conflict and keeps the older rule
  /// in the map.
  void set(const KVTProductHedgeRuleInternal& rule);
  const KVTProductHedgeRuleInternal* findByPriority(int32_t priority) const;
  /// Null when negative or not below the count.
  const KVTProductHedgeRuleInternal* getByIndex(int32_t index) const;
  size_t count() const { return rules_.size(); }
  bool isEmpty() const { return rules_.empty(); }
  void clear() override;

 private:
  std::vector<std::unique_ptr<KVTProductHedgeRuleInternal>> rules_;
  std::unordered_map<int32_t, const KVTProductHedgeRuleInternal*> byPriority_;
};

}  // namespace kvt
