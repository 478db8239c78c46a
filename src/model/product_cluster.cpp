/*
 * Keeps a cluster's hedge rules in two maps ordered by priority and derives a tier from each,
 * where rules that share families, directly or through other rules, form one group. Adding a rule
 * only marks its tier stale; the next read through current() rebuilds it under the lock. The
 * groups hold pointers into the maps, which stay valid as rules are added because map nodes do not
 * move. A pointer from groupOf() lasts only until the next rebuild.
 */
#include "model/product_cluster.h"

#include <algorithm>
#include <functional>

namespace kvt {
namespace {

using FamilyGroup = std::pair<const KvtProductFamily*, uint32_t>;

bool byFamily(const FamilyGroup& a, const FamilyGroup& b) {
  return std::less<const KvtProductFamily*>()(a.first, b.first);
}

/// The families rules link, joined into sets: two families are in one set when a chain of
/// rules links them.
class FamilySets {
 public:
  /// The family's number, counted from 0 in the order first seen.
  uint32_t numberOf(const KvtProductFamily* family) {
    const auto found = std::find(families_.begin(), families_.end(), family);
    if (found != families_.end()) return static_cast<uint32_t>(found - families_.begin());
    families_.push_back(family);
    parents_.push_back(static_cast<uint32_t>(parents_.size()));
    return parents_.back();
  }
  // Climbs to the entry that is its own parent and shortens the path on the way: if 0 points to 1
  // and 1 to 3, the call for 0 links it straight to 3.
  uint32_t rootOf(uint32_t n) {
    while (parents_[n] != n) n = parents_[n] = parents_[parents_[n]];
    return n;
  }
  void join(uint32_t a, uint32_t b) { parents_[rootOf(a)] = rootOf(b); }
  const std::vector<const KvtProductFamily*>& families() const { return families_; }

 private:
  std::vector<const KvtProductFamily*> families_;
  std::vector<uint32_t> parents_;
};

void addMember(KvtHedgeRuleTier::Group& group, KvtProductFamily* family) {
  if (family == nullptr) return;
  if (std::find(group.members.begin(), group.members.end(), family) != group.members.end()) {
    return;
  }
  group.members.push_back(family);
}

void addRule(KvtHedgeRuleTier::Group& group, const KVTProductHedgeRuleInternal& rule) {
  group.rules.push_back(&rule);
  addMember(group, rule.leftFamily);
  addMember(group, rule.rightFamily);
}

}  // namespace

const KvtHedgeRuleTier::Group* KvtHedgeRuleTier::groupOf(const KvtProductFamily* family) const {
  // The pairs are ordered by family alone, so the 0 in the probe plays no part.
  const auto found = std::lower_bound(groupOfFamily_.begin(), groupOfFamily_.end(),
                                      FamilyGroup{family, 0}, byFamily);
  if (found == groupOfFamily_.end() || found->first != family) return nullptr;
  return &groups_[found->second];
}

void KvtHedgeRuleTier::rebuild(const std::map<int32_t, KVTProductHedgeRuleInternal>& rules) {
  FamilySets sets;
  // Every link must be joined before any group is made, since a late rule can merge earlier sets.
  // Rules A-B, C-D and B-C number the families 0 to 3 and leave them all under root 3, so the
  // three rules share one group.
  for (const auto& [priority, rule] : rules) {
    const KvtProductFamily* named[] = {rule.leftFamily, rule.rightFamily};
    for (const KvtProductFamily* family : named) {
      if (family != nullptr) sets.numberOf(family);
    }
    if (named[0] != nullptr && named[1] != nullptr) {
      sets.join(sets.numberOf(named[0]), sets.numberOf(named[1]));
    }
  }

  all_ = {};
  groups_.clear();
  // Indexed by root number; -1 marks a root that has no group yet.
  std::vector<int64_t> groupOfRoot(sets.families().size(), -1);
  for (const auto& [priority, rule] : rules) {
    addRule(all_, rule);
    // A rule that names no family locks nothing, and joins no group.
    const KvtProductFamily* named = rule.leftFamily != nullptr ? rule.leftFamily : rule.rightFamily;
    if (named == nullptr) continue;
    int64_t& group = groupOfRoot[sets.rootOf(sets.numberOf(named))];
    if (group < 0) {
      group = static_cast<int64_t>(groups_.size());
      groups_.emplace_back();
    }
    addRule(groups_[static_cast<size_t>(group)], rule);
  }

  groupOfFamily_.clear();
  // Each numbered family was named by some rule, so its root has a group by now and the cast never
  // sees -1.
  for (uint32_t n = 0; n < sets.families().size(); ++n) {
    groupOfFamily_.emplace_back(sets.families()[n],
                                static_cast<uint32_t>(groupOfRoot[sets.rootOf(n)]));
  }
  std::sort(groupOfFamily_.begin(), groupOfFamily_.end(), byFamily);
  stale_ = false;
  changed_ = true;
}

void KvtProductCluster::addHedgeRule(const KVTProductHedgeRuleInternal& rule) {
  SpinGuard guard(lock_);
  const bool addon = rule.ruleType == kAddonHedgeRule;
  RuleMap& target = addon ? addonRules_ : mainRules_;
  // A refused duplicate leaves the map as it was, so the tier is not rebuilt and reports no
  // change.
  if (target.try_emplace(rule.priority, rule).second) (addon ? addonTier_ : mainTier_).markStale();
}

void KvtProductCluster::walk(const RuleMap& rules, const RuleVisitor& fn) const {
  if (!fn) return;
  // Rules are added and walked on the storage thread only, so the walk takes no lock.
  for (const auto& [priority, rule] : rules) fn(&rule);
}

KvtHedgeRuleTier& KvtProductCluster::current(KvtHedgeRuleTier& tier, const RuleMap& rules) {
  if (tier.stale()) {
    SpinGuard guard(lock_);
    tier.rebuild(rules);
  }
  return tier;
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
