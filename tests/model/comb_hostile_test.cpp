// Comb-instrument fields as a broken or hostile trading system may send them, stored as the
// storage stores them, paired into comb details, split again, then reset (run under the
// address sanitizer, which also sees what the reset leaves behind).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "model/comb_instrument_container.h"
#include "model/comb_product_containers.h"
#include "model/position.h"
#include "model_fixture.h"
#include "support/test_seed.h"

namespace kvt {
namespace {

using testing_support::randomRecord;

constexpr size_t kLegCount = 4;

TEST(CombHostileRecords, RandomFieldsPairsAndSplitsThenAReset) {
  std::mt19937 random(testing_support::testSeed());
  model_test::Mirror mirror;
  KVTExchangeInternal* exchange = mirror.login({kExchangeDce});
  KvtModelContext ordering;  // the storage's uncombine order
  KvtCombProductGroupContainer groups;
  KvtCombProductContainer products;
  KvtCombInstrumentContainer combs;

  std::vector<KVTInstrumentInternal*> legs;
  std::vector<std::unique_ptr<KVTPositionInternal>> positions;  // long, short per leg
  for (size_t i = 0; i < kLegCount; ++i) {
    legs.push_back(mirror.instrument("leg" + std::to_string(i), exchange));
    for (uint8_t side : {kLongSide, kShortSide}) {
      auto& position = positions.emplace_back(std::make_unique<KVTPositionInternal>(&ordering));
      position->setDirection(side);
      position->setInstrument(legs.back());
    }
  }
  std::deque<KVTTrade> trades;
  std::vector<KVTCombPositionDetailInternal*> registered;

  for (int round = 0; round < 400; ++round) {
    auto field = randomRecord<FtdPreCombInstrument>(random);
    if (round % 3 != 0) field.combHedgeFlag = static_cast<char>('0' + round % 5);
    field.combInstrumentIndex %= 16;
    // As the storage: update a known comb instrument, else make, link and value one.
    if (KvtCombInstrument* known = combs.findByRefIndex(field.combInstrumentIndex)) {
      known->update(field);
    } else {
      const std::string id(field.combInstrumentID,
                           strnlen(field.combInstrumentID, sizeof field.combInstrumentID));
      KvtCombInstrument* made = combs.create(id);
      made->set(field);
      combs.addRefIndex(field.combInstrumentIndex, made);
      // A leg index past the legs stands for one the mirror does not know.
      const uint32_t left = field.leftInstrumentIndex % (kLegCount + 2);
      const uint32_t right = field.rightInstrumentIndex % (kLegCount + 2);
      made->setLeftInstrument(left < kLegCount ? legs[left] : nullptr);
      made->setRightInstrument(right < kLegCount ? legs[right] : nullptr);
      made->calcLegValues();
      const std::string productID(field.combProductID,
                                  strnlen(field.combProductID, sizeof field.combProductID));
      KvtCombProduct* product = products.find(productID);
      if (product == nullptr) product = products.create(productID);
      if (product != nullptr && round % 4 != 0) {
        KvtCombProductGroup* group = groups.find("g");
        if (group == nullptr) group = groups.create("g");
        group->setExchange(exchange);
        product->setCombProductGroup(group);
        group->addCombProduct(product);
        product->addCombInstrument(made);
      }
      made->setCombProduct(product);
    }
    KvtCombInstrument* comb = combs.getByIndex(random() % combs.count());
    const KVTCombInstrument* pub = comb->publicPart();
    (void)pub->getExchange();
    (void)pub->getCombPriority(static_cast<uint8_t>(random()));
    (void)comb->getPositionCombinator();

    // Pair two random holdings under a published comb position; some trade IDs are 0.
    KVTCombPositionInternal* combPosition = comb->combPositionOf(static_cast<uint8_t>(random()));
    if (combPosition != nullptr) {
      auto holding = [&](KVTPositionInternal& position) {
        const int64_t tradeID = static_cast<int64_t>(random() % 5) - 1;
        if (random() % 2 != 0) return position.addHistoryPositionDetail(1, 10.0);
        KVTTrade& trade = trades.emplace_back();
        std::memset(&trade, 0, sizeof trade);
        trade.tradeID = tradeID;
        trade.volume = 1;
        return position.addTradePositionDetail(&trade);
      };
      KVTPositionDetailInternal* left = holding(*positions[random() % positions.size()]);
      KVTPositionDetailInternal* right = holding(*positions[random() % positions.size()]);
      KVTCombPositionDetailInternal* detail =
          combPosition->addCombPositionDetail(std::make_unique<KVTCombPositionDetailInternal>());
      detail->leftDetail = left;
      detail->rightDetail = random() % 8 == 0 ? nullptr : right;  // a leg gone missing
      left->addCombPositionDetail(detail);
      if (detail->rightDetail != nullptr) right->addCombPositionDetail(detail);
      registered.push_back(detail);
    }
    // Split the first detail of a random position, as a close would.
    KVTPositionInternal& closing = *positions[random() % positions.size()];
    if (KVTCombPositionDetailInternal* first = closing.getFirstCombPositionDetail()) {
      for (KVTPositionDetailInternal* leg : {first->leftDetail, first->rightDetail}) {
        if (leg != nullptr) leg->removeCombPositionDetail(first);
      }
      if (first->combPosition != nullptr) first->combPosition->removeCombPositionDetail(first);
    }
    closing.resetUncombinedFrozenVolume();
    closing.addUncombinedFrozenVolume(static_cast<int32_t>(random() % 4));
  }
  // Every detail handed out is still readable, split or not.
  for (const KVTCombPositionDetailInternal* detail : registered) {
    EXPECT_NE(detail->serial, 0u);
  }

  // The storage's order: comb records before the positions that still point at them.
  resetContainers({&combs, &products, &groups});
  positions.clear();
  mirror.reset();
  EXPECT_TRUE(combs.isEmpty());
  EXPECT_EQ(combs.findByRefIndex(0), nullptr);
  EXPECT_TRUE(products.isEmpty());
  EXPECT_TRUE(groups.isEmpty());
}

}  // namespace
}  // namespace kvt
