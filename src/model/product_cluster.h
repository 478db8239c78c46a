// A product cluster of the portfolio margin models: its families and its hedge rules in
// order of priority.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/spin_lock.h"
#include "model/accumulator.h"
#include "model/member_list.h"
#include "model/product_hedge_rule.h"
#include "model/record_text.h"

namespace kvt {

struct KVTExchangeInternal;
class KvtProductFamily;

/// The hedge rules of one kind of a cluster, flat in ascending priority, and split into the
/// groups of rules that share families: locking by the rules of one group reads and writes
/// the families of that group only. Rebuilt at the first read after a rule is added.
class KvtHedgeRuleTier {
 public:
  struct Group {
    std::vector<const KVTProductHedgeRuleInternal*> rules;  // ascending priority
    /// Each family the rules name, once, in the order the rules first name it.
    std::vector<KvtProductFamily*> members;
  };

  /// Every rule of the tier, with every family they name.
  const Group& all() const { return all_; }
  /// The group of the rules that name `family`; null when none does.
  const Group* groupOf(const KvtProductFamily* family) const;
  /// True once after each change of the rules, when locks made under the old rules must be
  /// made again across the whole tier.
  bool takeChange() { return std::exchange(changed_, false); }

  void markStale() { stale_ = true; }
  bool stale() const { return stale_; }
  void rebuild(const std::map<int32_t, KVTProductHedgeRuleInternal>& rules);

 private:
  Group all_;
  std::vector<Group> groups_;
  std::vector<std::pair<const KvtProductFamily*, uint32_t>> groupOfFamily_;  // by family
  bool stale_ = false;
  bool changed_ = false;
};

class KvtProductCluster {
 public:
  using RuleVisitor = std::function<void(const KVTProductHedgeRuleInternal*)>;

  void setIndex(uint32_t i) { index = i; }
  void setID(std::string_view id) { copyText(clusterID, id); }
  void setExchange(KVTExchangeInternal* exchange) { this->exchange = exchange; }
  void addProductFamily(KvtProductFamily* family) { families.add(family); }

  /// A copy of the rule under its priority: add-on rules (type 2) in their own map. A
  /// priority already held keeps the older rule.
  void addHedgeRule(const KVTProductHedgeRuleInternal& rule);
  /// The ordinary rules in ascending priority.
  void forEachHedgeRule(const RuleVisitor& fn) const { walk(mainRules_, fn); }
  /// The add-on rules in ascending priority.
  void forEachAddonHedgeRule(const RuleVisitor& fn) const { walk(addonRules_, fn); }
  size_t hedgeRuleCount() const;
  size_t addonHedgeRuleCount() const;
  // Rules are added and read on the storage thread only, so the tiers are read unlocked.
  KvtHedgeRuleTier& hedgeRules() { return current(mainTier_, mainRules_); }
  KvtHedgeRuleTier& addonHedgeRules() { return current(addonTier_, addonRules_); }

  uint32_t index = 0;
  char clusterID[40] = {};
  KVTExchangeInternal* exchange = nullptr;
  MemberList<KvtProductFamily> families;
  AccumulatorSlot accumulator;

 private:
  using RuleMap = std::map<int32_t, KVTProductHedgeRuleInternal>;
  void walk(const RuleMap& rules, const RuleVisitor& fn) const;
  KvtHedgeRuleTier& current(KvtHedgeRuleTier& tier, const RuleMap& rules);

  mutable SpinLock lock_;
  RuleMap mainRules_;
  RuleMap addonRules_;
  KvtHedgeRuleTier mainTier_;
  KvtHedgeRuleTier addonTier_;
};

}  // namespace kvt
