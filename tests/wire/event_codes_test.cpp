#include <gtest/gtest.h>

#include <cstdint>

#include "wire/storage_event.h"

namespace kvt {
namespace {

// Every event that a packet produces: the field it carries, the record size, and whether the
// response information travels with it.
struct FromPacket {
  uint32_t eventID;
  uint16_t fieldId;
  uint64_t size;
  bool withErrorInfo;
};
constexpr FromPacket kFromPackets[] = {
    {0, 0xa00c, 288, false},   {1, 0xa016, 256, false},   {2, 0xa026, 544, false},
    {3, 0xa00d, 96, false},    {4, 0xa010, 96, false},    {5, 0xa015, 128, false},
    {6, 0xa028, 128, false},   {100, 0xa00e, 256, false}, {101, 0xa00f, 192, false},
    {102, 0xa022, 864, false}, {103, 0x2703, 96, false},  {104, 0xa014, 160, false},
    {105, 0xa024, 256, false}, {106, 0xa025, 128, false}, {201, 0xa011, 128, false},
    {302, 0xa017, 192, true},  {303, 0x0011, 192, true},  {304, 0x0011, 192, true},
    {306, 0xa018, 128, true},  {307, 0x0012, 128, true},  {308, 0x0012, 128, true},
    {400, 0x2508, 288, false}, {401, 0x2507, 224, false}, {502, 0xa019, 128, true},
    {503, 0x2513, 128, true},  {504, 0x2513, 128, true},  {505, 0x2512, 128, false},
    {602, 0xa01a, 160, true},  {603, 0x0023, 160, true},  {604, 0x0023, 160, true},
    {606, 0xa01b, 128, true},  {607, 0x0024, 128, true},  {608, 0x0024, 128, true},
    {609, 0x2509, 192, false}, {703, 0xa01c, 160, true},  {704, 0x0021, 160, true},
    {705, 0x0021, 160, true},  {707, 0xa01d, 96, true},   {708, 0x0022, 96, true},
    {709, 0x0022, 96, true},   {710, 0x2506, 224, false}, {802, 0xa01e, 128, true},
    {803, 0x0027, 128, true},  {804, 0x0027, 128, false}, {805, 0x0027, 128, true},
    {806, 0x8007, 64, false},  {901, 0x2407, 256, false}, {903, 0xa01f, 128, true},
    {905, 0xa029, 96, true},   {907, 0xa02a, 96, true},
};

TEST(StorageEventCodes, EachPacketEventCarriesItsFieldAtItsFixedSize) {
  for (const FromPacket& e : kFromPackets) {
    const storage_event::Carried* row = storage_event::find(e.eventID);
    ASSERT_NE(row, nullptr) << e.eventID;
    ASSERT_TRUE(row->field.has_value()) << e.eventID;
    EXPECT_EQ(static_cast<uint16_t>(*row->field), e.fieldId) << e.eventID;
    EXPECT_EQ(row->size, e.size) << e.eventID;
    EXPECT_EQ(row->withErrorInfo, e.withErrorInfo) << e.eventID;
  }
}

TEST(StorageEventCodes, TheSessionsOwnSendsCarryTheirRecords) {
  struct Sent {
    uint32_t eventID;
    uint64_t size;
  };
  for (const Sent& e : {Sent{300, 38}, Sent{305, 64}, Sent{900, 48}}) {
    const storage_event::Carried* row = storage_event::find(e.eventID);
    ASSERT_NE(row, nullptr) << e.eventID;
    EXPECT_FALSE(row->field.has_value()) << e.eventID;
    EXPECT_EQ(row->size, e.size) << e.eventID;
  }
}

TEST(StorageEventCodes, EveryCodeOfEachRangeIsNamedAndNothingBetweenThem) {
  struct Range {
    uint32_t first, last;
  };
  const Range ranges[] = {{0, 6},     {100, 106}, {200, 201}, {300, 308}, {400, 407},
                          {500, 505}, {600, 609}, {700, 710}, {800, 806}, {900, 907}};
  for (const Range& r : ranges) {
    for (uint32_t code = r.first; code <= r.last; ++code) {
      EXPECT_NE(storage_event::find(code), nullptr) << code;
    }
    EXPECT_EQ(storage_event::find(r.last + 1), nullptr) << r.last + 1;
  }
  EXPECT_EQ(storage_event::find(99), nullptr);
}

}  // namespace
}  // namespace kvt
