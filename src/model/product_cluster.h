// A product cluster of the portfolio margin models: its families and its hedge rules in
// order of priority.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>

#include "foundation/spin_lock.h"
#include "model/accumulator.h"
#include "model/member_list.h"
#include "model/product_hedge_rule.h"
#include "model/record_text.h"

namespace kvt {

struct KVTExchangeInternal;
class KvtProductFamily;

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

  uint32_t index = 0;
  char clusterID[40] = {};
  KVTExchangeInternal* exchange = nullptr;
  MemberList<KvtProductFamily> families;
  AccumulatorSlot accumulator;

 private:
  using RuleMap = std::map<int32_t, KVTProductHedgeRuleInternal>;
  void walk(const RuleMap& rules, const RuleVisitor& fn) const;

  mutable SpinLock lock_;
  RuleMap mainRules_;
  RuleMap addonRules_;
};

}  // namespace kvt
