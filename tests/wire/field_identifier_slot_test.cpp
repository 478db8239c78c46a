#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "wire/ftd_fields.h"

namespace kvt {
namespace {

IdentifierSlot slotOf(std::initializer_list<uint8_t> bytes) {
  IdentifierSlot slot{};
  size_t i = 0;
  for (uint8_t b : bytes) slot.bytes[i++] = b;
  return slot;
}

IdentifierSlot slotOfText(const char* text) {
  IdentifierSlot slot{};
  std::memcpy(slot.bytes, text, std::strlen(text));
  return slot;
}

TEST(IdentifierSlot, ReadsBothFormsAsTheTradingSystemSendsThem) {
  struct Case {
    const char* what;
    IdentifierSlot slot;
    uint64_t expected;
  };
  const Case cases[] = {
      {"marker then 1", slotOf({0x00, 0xA5, 0x01, 0x04, 0x01, 0, 0, 0, 0, 0, 0, 0}), 1},
      {"marker then a little-endian value",
       slotOf({0x00, 0xA5, 0x01, 0x04, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0xEE}),
       0x1122334455667788ULL},
      {"binary form of another kind", slotOf({0x00, 0xA5, 0x02, 0x00, 0x01}), 0},
      {"decimal text", slotOfText("12345"), 12345},
      {"empty slot", IdentifierSlot{}, 0},
      {"blanks and a plus sign", slotOfText("  +42x7"), 42},
      {"minus wraps like strtoull", slotOfText("-1"), UINT64_MAX},
      {"no digits", slotOfText("abc"), 0},
      // All 13 bytes are digits: the read stops at the slot's end, not at a terminator.
      {"thirteen digits, unterminated", slotOfText("1234567890123"), 1234567890123ULL},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot.value(), c.expected) << c.what;
}

TEST(IdentifierSlot, WritesDecimalTextNulPaddedAndRefusesWhatDoesNotFit) {
  IdentifierSlot slot{};
  ASSERT_TRUE(slot.setDecimal(905));
  const IdentifierSlot expected = slotOfText("905");
  EXPECT_EQ(std::memcmp(slot.bytes, expected.bytes, sizeof slot.bytes), 0);

  ASSERT_TRUE(slot.setDecimal(0));
  EXPECT_EQ(slot.bytes[0], '0');
  EXPECT_EQ(slot.bytes[1], 0);

  ASSERT_TRUE(slot.setDecimal(9'999'999'999'999ULL));
  EXPECT_EQ(std::memcmp(slot.bytes, "9999999999999", 13), 0);

  EXPECT_FALSE(slot.setDecimal(10'000'000'000'000ULL));
  EXPECT_EQ(slot.value(), 9'999'999'999'999ULL) << "a refused value leaves the slot as it was";
}

TEST(IdentifierSlot, WritesTheMarkerForm) {
  IdentifierSlot slot{};
  slot.setBinary(0x0102030405060708ULL);
  const uint8_t expected[13] = {0x00, 0xA5, 0x01, 0x04, 0x08, 0x07, 0x06,
                                0x05, 0x04, 0x03, 0x02, 0x01, 0x00};
  EXPECT_EQ(std::memcmp(slot.bytes, expected, sizeof expected), 0);
  EXPECT_EQ(slot.value(), 0x0102030405060708ULL);
}

}  // namespace
}  // namespace kvt
