// The flat index of orders, trades and live orders against the standard map, through long runs
// of adds, overwrites and erases that wrap around the table and move entries back.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>

#include "model/flat_id_map.h"

namespace kvt {
namespace {

template <class Key, class MakeKey>
void replayAgainstStandardMap(uint32_t seed, int keySpace, MakeKey makeKey) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pick(0, keySpace - 1);
  std::uniform_int_distribution<int> action(0, 9);
  FlatIdMap<Key, int> flat;
  std::unordered_map<Key, int> model;
  for (int step = 0; step < 20'000; ++step) {
    const Key key = makeKey(pick(random));
    switch (action(random)) {
      case 0:
      case 1:
      case 2: {
        const auto [entry, added] = flat.tryEmplace(key, step);
        const bool modelAdded = model.try_emplace(key, step).second;
        ASSERT_EQ(added, modelAdded);
        ASSERT_EQ(*entry, model.at(key));
        break;
      }
      case 3:
        flat.assign(key, step);
        model[key] = step;
        break;
      case 4:
      case 5:
      case 6:
        ASSERT_EQ(flat.erase(key), model.erase(key) == 1);
        break;
      default: {
        const int* found = flat.find(key);
        const auto it = model.find(key);
        ASSERT_EQ(found != nullptr, it != model.end());
        if (found != nullptr) {
          ASSERT_EQ(*found, it->second);
        }
      }
    }
    ASSERT_EQ(flat.size(), model.size());
    if (step % 1'000 == 0) {
      // Every key, present or not, answers as the standard map does.
      for (int n = 0; n < keySpace; ++n) {
        const Key probe = makeKey(n);
        const auto it = model.find(probe);
        const int* found = flat.find(probe);
        ASSERT_EQ(found != nullptr, it != model.end()) << n;
        if (found != nullptr) {
          ASSERT_EQ(*found, it->second) << n;
        }
      }
    }
  }
}

TEST(FlatIdMap, AnswersAsTheStandardMapThroughAddsOverwritesAndErases) {
  // Few keys keep the table small, so runs wrap around its end; many keys make it double.
  for (const int keySpace : {12, 40, 3'000}) {
    for (const uint32_t seed : {1u, 2u, 3u}) {
      replayAgainstStandardMap<int32_t>(seed, keySpace, [](int n) { return n - 5; });
      replayAgainstStandardMap<int64_t>(seed, keySpace,
                                        [](int n) { return (static_cast<int64_t>(n) << 40) + n; });
    }
  }
}

TEST(FlatIdMap, IndexesRecordsByAddress) {
  static int records[600];
  replayAgainstStandardMap<const int*>(7, 600, [](int n) { return &records[n]; });
}

TEST(FlatIdMap, ClearAndSwapLeaveBothTablesUsable) {
  FlatIdMap<int32_t, int> left;
  FlatIdMap<int32_t, int> right;
  for (int n = 0; n < 100; ++n) left.assign(n, n * 2);
  left.swap(right);
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(left.find(7), nullptr);
  ASSERT_NE(right.find(7), nullptr);
  EXPECT_EQ(*right.find(7), 14);
  right.clear();
  EXPECT_EQ(right.find(7), nullptr);
  right.assign(7, 1);
  left.reserve(1'000);
  left.assign(0, 5);
  EXPECT_EQ(*right.find(7), 1);
  EXPECT_EQ(*left.find(0), 5);
  EXPECT_EQ(left.size(), 1u);
}

}  // namespace
}  // namespace kvt
