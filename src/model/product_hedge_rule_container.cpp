/*
 * Owns a copy of every rule in arrival order and indexes the first of each priority; the index
 * borrows pointers that survive growth of the vector, since each rule has its own allocation.
 */
#include "model/product_hedge_rule_container.h"

#include "foundation/log.h"

namespace kvt {

void KvtProductHedgeRuleContainer::set(const KVTProductHedgeRuleInternal& rule) {
  rules_.push_back(std::make_unique<KVTProductHedgeRuleInternal>(rule));
  // A duplicate stays reachable by index, though not by priority.
  if (!byPriority_.try_emplace(rule.priority, rules_.back().get()).second) {
    KVT_LOG_WARN("product hedge rule conflict: priority=%d, left=%s, right=%s.", rule.priority,
                 rule.leftFamilyID, rule.rightFamilyID);
  }
}

const KVTProductHedgeRuleInternal* KvtProductHedgeRuleContainer::findByPriority(
    int32_t priority) const {
  const auto it = byPriority_.find(priority);
  return it == byPriority_.end() ? nullptr : it->second;
}

const KVTProductHedgeRuleInternal* KvtProductHedgeRuleContainer::getByIndex(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < rules_.size() ? rules_[index].get() : nullptr;
}

void KvtProductHedgeRuleContainer::clear() {
  // The borrowed pointers go before the rules they point to.
  byPriority_.clear();
  rules_.clear();
}

}  // namespace kvt
