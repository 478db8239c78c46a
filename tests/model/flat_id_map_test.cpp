// The flat index of orders, trades and live orders against the standard map, through long runs
// of adds, overwrites and erases that wrap around the table, move entries back and
// fall while the table doubles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>

#include "model/flat_id_map.h"

namespace kvt {
namespace {

constexpr int kSteps = 20'000;

/// Keys drawn from the whole key space, so that the table's size settles.
struct AnyKey {
  int keySpace;
  int checkEvery = 1'000;
  int steps = kSteps;
  int operator()(std::mt19937& random, int) const {
    return std::uniform_int_distribution<int>(0, keySpace - 1)(random);
  }
  int highest(int) const { return keySpace - 1; }
};

/// Keys from a window that moves up the key space as a day's IDs do, so that the table keeps
/// doubling and most steps fall while its entries move to the larger table.
struct RisingKey {
  int keySpace;
  int checkEvery = 97;
  int steps = kSteps;
  int top(int step) const { return static_cast<int>(int64_t{step} * keySpace / kSteps); }
  int operator()(std::mt19937& random, int step) const {
    return std::max(0, top(step) - std::uniform_int_distribution<int>(0, 60)(random));
  }
  int highest(int step) const { return top(step); }
};

template <class Key, class MakeKey, class PickKey = AnyKey>
void replayAgainstStandardMap(uint32_t seed, PickKey pick, MakeKey makeKey) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> action(0, 9);
  FlatIdMap<Key, int> flat;
  std::unordered_map<Key, int> model;
  for (int step = 0; step < pick.steps; ++step) {
    const Key key = makeKey(pick(random, step));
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
    if (step % pick.checkEvery == 0) {
      // Every key, present or not, answers as the standard map does.
      for (int n = 0; n <= pick.highest(step); ++n) {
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
      replayAgainstStandardMap<int32_t>(seed, AnyKey{keySpace}, [](int n) { return n - 5; });
      replayAgainstStandardMap<int64_t>(seed, AnyKey{keySpace},
                                        [](int n) { return (static_cast<int64_t>(n) << 40) + n; });
    }
  }
}

TEST(FlatIdMap, AnswersAsTheStandardMapWhileItDoubles) {
  // Consecutive IDs fill runs of slots; spaced ones fall in runs of their own.
  for (const uint32_t seed : {1u, 2u, 3u}) {
    replayAgainstStandardMap<int32_t>(seed, RisingKey{12'000}, [](int n) { return n; });
    replayAgainstStandardMap<int64_t>(seed, RisingKey{12'000},
                                      [](int n) { return static_cast<int64_t>(n) * 48; });
  }
}

TEST(FlatIdMap, FindsEveryKeyAtEveryStepOfItsFirstDoublings) {
  // Small tables often wrap a run around their end when they double: emptying the old table
  // must never strand an entry behind one already moved.
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    replayAgainstStandardMap<int32_t>(seed, AnyKey{400, 1, 150}, [](int n) { return n * 7; });
  }
}

TEST(FlatIdMap, IndexesRecordsByAddress) {
  static int records[600];
  replayAgainstStandardMap<const int*>(7, AnyKey{600}, [](int n) { return &records[n]; });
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
