#include "model/product_cluster.h"

namespace kvt {

void KvtProductCluster::addHedgeRule(const KVTProductHedgeRuleInternal& rule) {
  SpinGuard guard(lock_);
  RuleMap& target = rule.ruleType == kAddonHedgeRule ? addonRules_ : mainRules_;
  target.try_emplace(rule.priority, rule);
}

void KvtProductCluster::walk(const RuleMap& rules, const RuleVisitor& fn) const {
  if (!fn) return;
  // Rules are added and walked on the storage thread only, so the walk takes no lock.
  for (const auto& [priority, rule] : rules) fn(&rule);
}

size_t KvtProductCluster::hedgeRuleCount() const {
  SpinGuard guard(lock_);
  return mainRules_.size();
}

size_t KvtProductCluster::addonHedgeRuleCount() const {
  SpinGuard guard(lock_);
  return addonRules_.size();
}

}  // namespace kvt
