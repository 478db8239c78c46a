#include "wire/fast_message_fill.h"

#include <gtest/gtest.h>

#include <string>

namespace kvt {
namespace {

std::string textOf(const char* member, size_t size) {
  return std::string(member, size);
}

// Copies a packed member out: the test macros take references, which a packed member must not
// bind.
template <class T>
T valueOf(T member) {
  return member;
}

TEST(FastMessageFill, InstrumentIdsAreCutAndPaddedOverTheTemplatesLastOne) {
  KvtOrderInsertMessage message;
  resetTemplate(message);
  stampInstrument(message, "abcdefghijklmnopqrst", 1);
  EXPECT_EQ(textOf(message.instrumentID, 16), "abcdefghijklmnop");
  stampInstrument(message, "cu2603", 2);
  EXPECT_EQ(textOf(message.instrumentID, 16), std::string("cu2603") + std::string(10, '\0'));
  stampInstrument(message, nullptr, 3);
  EXPECT_EQ(textOf(message.instrumentID, 16), std::string(16, '\0'));

  KvtBatchOrderActionMessage batch;
  resetTemplate(batch);
  const std::string filter(45, 'x');
  fillBatchOrderAction(batch, 1, 0, filter.c_str());
  EXPECT_EQ(textOf(batch.instrumentFilter, 42), filter.substr(0, 42));
  EXPECT_EQ(batch.reserved[0], 0);
}

TEST(FastMessageFill, ChannelSelectionPicksTheSeat) {
  struct Case {
    uint8_t selectionType, channelID, exchangeFront, orderFeature;
  };
  const Case cases[] = {
      {kChannelAny, 5, 0, 0}, {kChannelFixed, 5, 15, 0},  {kChannelFixedThenAuto, 5, 15, 1},
      {3, 5, 0, 0},           {kChannelFixed, 250, 4, 0},
  };
  for (const Case& c : cases) {
    const ChannelBytes bytes = channelBytes(c.selectionType, c.channelID);
    EXPECT_EQ(bytes.exchangeFront, c.exchangeFront) << int(c.selectionType) << int(c.channelID);
    EXPECT_EQ(bytes.orderFeature, c.orderFeature) << int(c.selectionType) << int(c.channelID);
  }
}

TEST(FastMessageFill, ExecFlagsFollowCategoryTypeAndDirection) {
  struct Case {
    uint8_t orderFlag, orderType, direction, execFlag, closeFlag;
  };
  const Case cases[] = {
      {2, 21, 2, 2, 1}, {2, 22, 1, 1, 2}, {2, 0, 3, 0, 0},  {3, 31, 1, 3, 1},
      {3, 32, 2, 4, 2}, {3, 21, 1, 0, 1}, {5, 32, 1, 0, 1}, {0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(execFlagOf(c.orderFlag, c.orderType, c.direction), c.execFlag)
        << int(c.orderFlag) << " " << int(c.orderType) << " " << int(c.direction);
    EXPECT_EQ(execCloseFlagOf(c.orderType, c.direction), c.closeFlag)
        << int(c.orderType) << " " << int(c.direction);
  }
}

TEST(FastMessageFill, MassCancelTakesAtMost300IdsAndLeavesOlderOnesBehind) {
  KvtMassOrderActionMessage message;
  resetTemplate(message);
  uint32_t ids[301];
  for (uint32_t i = 0; i < 301; ++i) ids[i] = i + 1;

  ASSERT_TRUE(fillMassAction(message, 7, kMassBySystemId, ids, 300));
  EXPECT_EQ(valueOf(message.count), 300);
  EXPECT_EQ(valueOf(message.ids[299]), 300u);  // bytes 1260 to 1263

  const KvtMassOrderActionMessage before = message;
  EXPECT_FALSE(fillMassAction(message, 8, kMassByLocalId, ids, 301));
  EXPECT_FALSE(fillMassAction(message, 8, kMassByLocalId, nullptr, 1));
  EXPECT_EQ(memcmp(&message, &before, sizeof message), 0);

  const uint32_t one[] = {99};
  ASSERT_TRUE(fillMassAction(message, 9, kMassByLocalId, one, 1));
  EXPECT_EQ(valueOf(message.count), 1);
  EXPECT_EQ(valueOf(message.ids[0]), 99u);
  EXPECT_EQ(valueOf(message.ids[1]), 2u);  // sent whole, not cleared
  EXPECT_TRUE(fillMassAction(message, 10, kMassByLocalId, nullptr, 0));
  EXPECT_EQ(valueOf(message.count), 0);
}

TEST(FastMessageFill, ProductFiltersAreZeroToThreeOrAll) {
  for (const uint16_t known : {0, 1, 2, 3, 0xFFFF}) EXPECT_TRUE(isKnownProductFilter(known));
  for (const uint16_t unknown : {4, 100, 0xFFFE}) EXPECT_FALSE(isKnownProductFilter(unknown));
}

TEST(FastMessageFill, WarmBeatsWalkTheCodesOneToThirtyTwo) {
  KvtOrderInsertMessage insert;
  resetTemplate(insert);
  insert.volumeTotalOriginal = 5;
  for (uint32_t call = 0; call < 33; ++call) {
    const KvtOrderInsertMessage beat = makeWarmBeat(insert, call);
    EXPECT_EQ(valueOf(beat.insertType), call == 32 ? 1 : call + 1);
    EXPECT_EQ(valueOf(beat.head.requestID), kWarmUpRequestId);
    EXPECT_EQ(valueOf(beat.volumeTotalOriginal), 0);
  }
}

TEST(FastMessageFill, ThreadBuildsMatchTheCallersAndKeepNothingOfTheLastImage) {
  KvtOrderInsertImage first{};
  first.clientIndex = 1;
  first.localOrderNo = 5;
  memcpy(first.instrumentID, "abcdefghijklmnop", 16);
  KvtOrderInsertImage second{};
  second.clientIndex = 2;
  second.volumeTotalOriginal = 3;

  buildOrderInsert(first);
  const KvtOrderInsertMessage& own = buildOrderInsert(second);
  KvtOrderInsertMessage callers;
  buildOrderInsert(second, callers);
  EXPECT_EQ(memcmp(&own, &callers, sizeof callers), 0);
  EXPECT_EQ(valueOf(own.localOrderNo), 0u);

  const KvtOrderActionImage action{0, 3, 4, 5, 6, 7, 8, '0'};
  KvtOrderActionMessage callersAction;
  buildOrderAction(action, callersAction);
  EXPECT_EQ(memcmp(&buildOrderAction(action), &callersAction, sizeof callersAction), 0);
}

}  // namespace
}  // namespace kvt
