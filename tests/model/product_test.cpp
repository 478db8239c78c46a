#include <gtest/gtest.h>

#include <vector>

#include "model/product_hedge_rule_container.h"
#include "model_fixture.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using model_test::Mirror;

KVTProductHedgeRuleInternal rule(int32_t priority, uint8_t type, const char* left = "a",
                                 const char* right = "b") {
  KVTProductHedgeRuleInternal r;
  r.priority = priority;
  r.ruleType = type;
  r.leftFamilyID = left;
  r.rightFamilyID = right;
  return r;
}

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
  EXPECT_EQ(container.getByIndex(3)->priority, 10);
  EXPECT_EQ(testing_support::logCount("product hedge rule conflict: priority="), 2u);
}

TEST(Products, IndexesCountFromOneAndIdentifiersAreCut) {
  Mirror mirror;
  EXPECT_EQ(mirror.products.create("cu")->index, 1u);
  EXPECT_EQ(mirror.products.create("al")->index, 2u);
  EXPECT_EQ(mirror.groups.create("g")->index, 0u);
  KVTProductInternal* longID = mirror.products.create("abcdefghijklmnopqrst");
  EXPECT_STREQ(longID->productID, "abcdefghijklmno");
  EXPECT_EQ(mirror.products.find("abcdefghijklmnopqrst"), longID);
  EXPECT_EQ(mirror.products.find(static_cast<const char*>(nullptr)), nullptr);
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
  cu->setProduct(al);
  const KVTProduct* oldProduct = mirror.products.find("cu")->publicPart();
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
