#include <gtest/gtest.h>

#include <cstring>

#include "wire/received_insert_type.h"

namespace kvt {
namespace {

TEST(ReceivedOrderInsertType, ReadsTheReportsOwnConditions) {
  FtdOrder order;
  std::memset(&order, 0, sizeof order);
  order.TimeCondition = '1';
  order.CombOffsetFlag[0] = '3';
  order.Direction = '1';
  order.VolumeCondition = '2';
  EXPECT_EQ(getOrderInsertType(order), 25);  // 9 + 3 * 4 + 3 + 1
  order.VolumeCondition = '4';
  EXPECT_EQ(getOrderInsertType(order), 0);

  FtdInputOrder input;
  std::memset(&input, 0, sizeof input);
  input.TimeCondition = '1';
  input.CombOffsetFlag[0] = '3';
  input.Direction = '1';
  input.VolumeCondition = '2';
  EXPECT_EQ(getInputOrderInsertType(input), 25);
}

}  // namespace
}  // namespace kvt
