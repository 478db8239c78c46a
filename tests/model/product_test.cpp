/*
 * Checks how hedge rules are kept and grouped, and how products, families, groups, clusters and
 * instruments link to one another. Rules enter a cluster, which keeps main and add-on rules apart,
 * and each tier then groups rules connected through shared families; a separate container keeps
 * every rule it is given. Links between products and instruments can be followed from either end,
 * so a move has to update both lists. In several places the first entry wins, which makes the
 * order of the calls matter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/product_hedge_rule_container.h"
#include "model_fixture.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using model_test::Mirror;

// Builds a rule that names its families by ID only; tests that need the family pointers set them
// afterwards.
KVTProductHedgeRuleInternal rule(int32_t priority, uint8_t type, const char* left = "a",
                                 const char* right = "b") {
  KVTProductHedgeRuleInternal r;
  r.priority = priority;
  r.ruleType = type;
  r.leftFamilyID = left;
  r.rightFamilyID = right;
  return r;
}

// Of the two main rules with priority 10 the cluster keeps "x", the first. The add-on rule with
// priority 3 does not clash with the main rule of the same priority, because each kind is walked
// separately.
TEST(HedgeRules, TheClusterKeepsTheFirstOfAPriorityPerKindAndWalksInOrder) {
  KvtProductCluster cluster;
  KvtProductHedgeRuleContainer container;
  for (const auto& r :
       {rule(10, 0, "x"), rule(3, 0), rule(7, 1), rule(10, 0, "y"), rule(3, kAddonHedgeRule)}) {
    cluster.addHedgeRule(r);
    container.set(r);
  }
  std::vector<int32_t> walked;
  cluster.forEachHedgeRule(
      [&](const KVTProductHedgeRuleInternal* r) { walked.push_back(r->priority); });
  EXPECT_EQ(walked, (std::vector<int32_t>{3, 7, 10}));
  walked.clear();
  cluster.forEachAddonHedgeRule(
      [&](const KVTProductHedgeRuleInternal* r) { walked.push_back(r->priority); });
  EXPECT_EQ(walked, (std::vector<int32_t>{3}));
  cluster.forEachHedgeRule([&](const KVTProductHedgeRuleInternal* r) {
    if (r->priority == 10) {
      EXPECT_STREQ(r->leftFamilyID, "x");
    }
  });
  cluster.forEachHedgeRule(nullptr);

  EXPECT_EQ(container.count(), 5u);
  EXPECT_STREQ(container.findByPriority(10)->leftFamilyID, "x");
  EXPECT_EQ(container.getByIndex(-1), nullptr);
  EXPECT_EQ(container.getByIndex(5), nullptr);
  // The container keeps rules in the order they were set, duplicates included: index 3 is the
  // second rule of priority 10, the one the cluster turned down.
  EXPECT_EQ(container.getByIndex(3)->priority, 10);
  EXPECT_EQ(testing_support::logCount("product hedge rule conflict: priority="), 2u);
}

// Rules belong to one group when a chain of shared families connects them. Rules 2 and 4 share d,
// which brings c, d and f together; rule 3 has one family and stands alone, and rule 5 has none,
// so it appears only in the list of all rules.
TEST(HedgeRules, TheFlatTierGroupsTheRulesThatShareFamilies) {
  KvtProductFamily a, b, c, d, e, f, unnamed;
  auto linking = [](int32_t priority, KvtProductFamily* left, KvtProductFamily* right) {
    KVTProductHedgeRuleInternal r = rule(priority, 0);
    r.leftFamily = left;
    r.rightFamily = right;
    return r;
  };
  KvtProductCluster cluster;
  for (const auto& r : {linking(1, &a, &b), linking(2, &c, &d), linking(3, &e, nullptr),
                        linking(4, &d, &f), linking(5, nullptr, nullptr), linking(6, &b, &a)}) {
    cluster.addHedgeRule(r);
  }
  KVTProductHedgeRuleInternal addon = linking(1, &a, &c);
  addon.ruleType = kAddonHedgeRule;
  cluster.addHedgeRule(addon);

  auto priorities = [](const KvtHedgeRuleTier::Group* group) {
    std::vector<int32_t> out;
    if (group != nullptr) {
      for (const KVTProductHedgeRuleInternal* r : group->rules) out.push_back(r->priority);
    }
    return out;
  };
  using Members = std::vector<KvtProductFamily*>;
  struct Case {
    KvtProductFamily* family;
    std::vector<int32_t> rules;
    Members members;
  };
  auto check = [&](KvtHedgeRuleTier& tier, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      const KvtHedgeRuleTier::Group* group = tier.groupOf(c.family);
      EXPECT_EQ(priorities(group), c.rules);
      // A family that no rule names has no group, and null is compared as empty lists.
      EXPECT_EQ(group == nullptr ? Members{} : group->members, c.members);
    }
  };

  KvtHedgeRuleTier& main = cluster.hedgeRules();
  EXPECT_TRUE(main.takeChange());
  // Taking the change also clears it, so a second call without a new rule in between gives false.
  EXPECT_FALSE(main.takeChange());
  EXPECT_EQ(priorities(&main.all()), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(main.all().members, (Members{&a, &b, &c, &d, &e, &f}));
  check(main, {{&a, {1, 6}, {&a, &b}},
               {&b, {1, 6}, {&a, &b}},
               {&c, {2, 4}, {&c, &d, &f}},
               {&f, {2, 4}, {&c, &d, &f}},
               {&e, {3}, {&e}},
               {&unnamed, {}, {}}});
  // The add-on rule joins a and c in its own tier only; in the main tier they stay in separate
  // groups.
  check(cluster.addonHedgeRules(), {{&a, {1}, {&a, &c}}, {&b, {}, {}}});

  // A rule between the groups joins them, in priority order; a held priority changes nothing.
  cluster.addHedgeRule(linking(0, &b, &f));
  // Priority 3 is already held, so this rule is dropped and e stays alone instead of joining a's
  // group.
  cluster.addHedgeRule(linking(3, &a, &e));
  EXPECT_TRUE(cluster.hedgeRules().takeChange());
  // Members appear in the order the sorted rules first name them: rule 0 brings b and f, rule 1
  // adds a, and rule 2 adds c and d.
  check(cluster.hedgeRules(), {{&d, {0, 1, 2, 4, 6}, {&b, &f, &a, &c, &d}}, {&e, {3}, {&e}}});
  cluster.addHedgeRule(linking(0, &a, &e));
  EXPECT_FALSE(cluster.hedgeRules().takeChange());
}

TEST(Products, IndexesCountFromOneAndIdentifiersAreCut) {
  Mirror mirror;
  EXPECT_EQ(mirror.products.create("cu")->index, 1u);
  EXPECT_EQ(mirror.products.create("al")->index, 2u);
  EXPECT_EQ(mirror.groups.create("g")->index, 0u);
  // Twenty characters are cut to fifteen. The lookup has to cut its argument in the same way, or
  // the full identifier would not find the product it created.
  KVTProductInternal* longID = mirror.products.create("abcdefghijklmnopqrst");
  EXPECT_STREQ(longID->productID, "abcdefghijklmno");
  EXPECT_EQ(mirror.products.find("abcdefghijklmnopqrst"), longID);
  EXPECT_EQ(mirror.products.find(static_cast<const char*>(nullptr)), nullptr);
  // Three products exist and their index members run from 1 to 3, but getByIndex counts from 0, so
  // 3 is already past the end.
  EXPECT_EQ(mirror.products.getByIndex(3), nullptr);
  EXPECT_EQ(mirror.products.getByIndex(UINT64_MAX), nullptr);
  int visited = 0;
  mirror.families.forEach([&](KvtProductFamily*) { ++visited; });
  mirror.products.forEach(nullptr);
  EXPECT_EQ(visited, 0);
}

TEST(Products, ClustersNeedANameAndFamiliesKeepTheirFirstCluster) {
  Mirror mirror;
  EXPECT_EQ(mirror.clusters.create(""), nullptr);
  EXPECT_EQ(mirror.clusters.find(""), nullptr);
  KvtProductCluster* first = mirror.clusters.create("c1");
  KvtProductCluster* second = mirror.clusters.create("c2");
  KvtProductFamily* family = mirror.families.create("f");
  // Null is ignored and does not use up the family's single assignment: the first real cluster is
  // still accepted, and the second is not.
  family->setProductCluster(nullptr);
  family->setProductCluster(first);
  family->setProductCluster(second);
  EXPECT_EQ(family->cluster, first);
  EXPECT_DOUBLE_EQ(family->maxHedgeRuleRate, 0.5);
}

TEST(Products, AnInstrumentMovesFromOneProductToAnother) {
  Mirror mirror;
  KVTExchangeInternal* exchange = mirror.login({kExchangeShfe});
  KVTInstrumentInternal* cu = mirror.instrument("cu2506", exchange, "cu");
  KVTInstrumentInternal* other = mirror.instrument("cu2507", exchange, "cu");
  KVTProductInternal* al = mirror.products.create("al");
  cu->setProduct(al);
  // Setting the same product again must not list the instrument twice, so the count for al stays
  // at 1.
  cu->setProduct(al);
  const KVTProduct* oldProduct = mirror.products.find("cu")->publicPart();
  // The move has taken cu2506 out of the old product's list, and the remaining instrument is now
  // found at index 0.
  ASSERT_EQ(oldProduct->getInstrumentCount(), 1);
  EXPECT_EQ(oldProduct->getInstrument(0), other->publicPart());
  EXPECT_EQ(al->publicPart()->getInstrumentCount(), 1);
  EXPECT_EQ(al->publicPart()->getInstrument(1), nullptr);
  EXPECT_EQ(cu->publicPart()->getProduct(), al->publicPart());
  EXPECT_TRUE(cu->isOfProduct("al"));

  const KVTProductGroup* group = oldProduct->getProductGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->getExchange(), exchange->publicPart());
  EXPECT_EQ(exchange->publicPart()->getProductGroup(0), group);
  EXPECT_EQ(exchange->publicPart()->getProductGroup(1), nullptr);
  EXPECT_EQ(group->getProduct(0), oldProduct);
  EXPECT_EQ(other->publicPart()->getExchange(), exchange->publicPart());
}

}  // namespace
}  // namespace kvt
