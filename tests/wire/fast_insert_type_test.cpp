#include "wire/fast_insert_type.h"

#include <gtest/gtest.h>

namespace kvt {
namespace {

// The code as the trade server defines it: k = 2 * (rank of the offset among open, close,
// close-today, close-yesterday) + (direction - 1); limit 1 + k, fak 9 + 3k (10 + 3k with a
// minimum volume above 1), fok 11 + 3k, the fifth type 33 + k; force-close and market have none.
int codeByRule(int direction, int offset, int orderType, bool withMinVolume) {
  if (offset == 2 || orderType == 3) return 0;
  const int rank = offset < 2 ? offset : offset - 1;
  const int k = 2 * rank + (direction - 1);
  switch (orderType) {
    case 0:
      return 1 + k;
    case 1:
      return (withMinVolume ? 10 : 9) + 3 * k;
    case 2:
      return 11 + 3 * k;
    default:
      return 33 + k;
  }
}

TEST(FastInsertType, EveryInRangeOrderHasTheRuleCode) {
  for (int direction = 1; direction <= 2; ++direction) {
    for (int offset = 0; offset <= 4; ++offset) {
      for (int orderType = 0; orderType <= 4; ++orderType) {
        for (const uint32_t minVolume : {0u, 1u, 2u, 0x10000u}) {
          EXPECT_EQ(insertTypeCode(direction, offset, orderType, minVolume),
                    codeByRule(direction, offset, orderType, minVolume > 1))
              << direction << " " << offset << " " << orderType << " " << minVolume;
        }
      }
    }
  }
}

TEST(FastInsertType, OutOfRangeOrdersGetTheInvalidCode) {
  struct Case {
    uint8_t direction, offset, orderType;
  };
  const Case cases[] = {{0, 0, 0}, {3, 0, 0}, {1, 5, 0}, {2, 254, 0}, {1, 0, 5}, {2, 0, 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(insertTypeCode(c.direction, c.offset, c.orderType, 0), 0xFF)
        << int(c.direction) << " " << int(c.offset) << " " << int(c.orderType);
  }
}

TEST(FastInsertType, ReceivedOrdersReadTheirConditions) {
  struct Case {
    char timeCondition, offset, direction, volumeCondition;
    uint8_t code;
  };
  const Case cases[] = {
      {'3', '0', '0', '1', 1},   // day order, buy open
      {'3', '4', '1', '1', 8},   // day order, sell close-yesterday
      {'3', '0', '0', '2', 0},   // a day order with a minimum volume has no code
      {'1', '3', '1', '2', 25},  // fak with minimum, sell close-today
      {'1', '3', '1', '1', 24}, {'1', '3', '1', '3', 26},  // fok
      {'1', '3', '1', '4', 0},  {'1', '1', '0', '1', 15},
      {'1', '2', '0', '1', 9},  // force-close reads as open
      {'1', 'x', '9', '1', 9},  // so does any unknown offset; unknown direction reads as buy
      {'2', '0', '0', '1', 0},  {'4', '0', '0', '1', 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(receivedInsertType(c.timeCondition, c.offset, c.direction, c.volumeCondition), c.code)
        << c.timeCondition << c.offset << c.direction << c.volumeCondition;
  }
}

}  // namespace
}  // namespace kvt
