#include "foundation/random_number.h"

#include <gtest/gtest.h>

#include <set>

namespace kvt {
namespace {

TEST(RandomNumber, IntegersCoverTheClosedRange) {
  EXPECT_EQ(randomInt(7, 7), 7u);
  std::set<uint32_t> seen;
  // 300 draws miss one of three values with odds of about 1 in 10^52.
  for (int i = 0; i < 300; ++i) {
    const uint32_t value = randomInt(10, 12);
    ASSERT_GE(value, 10u);
    ASSERT_LE(value, 12u);
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST(RandomNumber, DoublesStayInTheHalfOpenRange) {
  std::set<double> seen;
  for (int i = 0; i < 100; ++i) {
    const double value = randomDouble(1.0, 2.0);
    ASSERT_GE(value, 1.0);
    ASSERT_LT(value, 2.0);
    seen.insert(value);
  }
  EXPECT_GT(seen.size(), 1u);  // each call is seeded afresh, not repeated
}

}  // namespace
}  // namespace kvt
