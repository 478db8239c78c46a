#include "foundation/base64.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kvt {
namespace {

constexpr uint8_t kGuard = 0xA5;

std::vector<uint8_t> bytesOf(const std::string& text) {
  return {text.begin(), text.end()};
}

struct Vector {
  std::vector<uint8_t> plain;
  const char* encoded;
};

// RFC 4648, section 10, and bytes that use the top of the alphabet.
const Vector kVectors[] = {
    {bytesOf("f"), "Zg=="},        {bytesOf("fo"), "Zm8="},        {bytesOf("foo"), "Zm9v"},
    {bytesOf("foob"), "Zm9vYg=="}, {bytesOf("fooba"), "Zm9vYmE="}, {bytesOf("foobar"), "Zm9vYmFy"},
    {{0xFF, 0xFE, 0x00}, "//4A"},  {{0xFB, 0xEF}, "++8="},
};

TEST(Base64, EncodesWithPaddingAndANul) {
  for (const Vector& v : kVectors) {
    std::string out(std::string(v.encoded).size() + 2, static_cast<char>(kGuard));
    ASSERT_EQ(base64Encode(v.plain.data(), static_cast<int32_t>(v.plain.size()), out.data()), 0);
    EXPECT_STREQ(out.c_str(), v.encoded);
    EXPECT_EQ(out.back(), static_cast<char>(kGuard)) << v.encoded;  // NUL, then untouched
  }
}

TEST(Base64, DecodesExactlyTheEncodedBytes) {
  for (const Vector& v : kVectors) {
    std::vector<uint8_t> out(v.plain.size() + 3, kGuard);
    ASSERT_EQ(base64Decode(v.encoded, out.data()), 0) << v.encoded;
    std::vector<uint8_t> expected = v.plain;
    expected.resize(out.size(), kGuard);  // nothing written past the bytes
    EXPECT_EQ(out, expected) << v.encoded;
  }
}

TEST(Base64, RefusesNullPointersAndEmptyInput) {
  const uint8_t byte = 1;
  char text[8] = {};
  uint8_t out[4] = {kGuard, kGuard, kGuard, kGuard};
  EXPECT_EQ(base64Encode(nullptr, 1, text), -1);
  EXPECT_EQ(base64Encode(&byte, 1, nullptr), -1);
  EXPECT_EQ(base64Encode(&byte, 0, text), -1);
  EXPECT_EQ(base64Encode(&byte, -3, text), -1);
  EXPECT_EQ(base64Decode(nullptr, out), -1);
  EXPECT_EQ(base64Decode("Zm9v", nullptr), -1);
  EXPECT_EQ(base64Decode("", out), 0);
  EXPECT_EQ(out[0], kGuard);
}

TEST(Base64, MalformedTextIsRefusedAndWritesNothing) {
  const char* const malformed[] = {
      "Zg=",       // not whole groups
      "Zm9vY",     // not whole groups
      "Zg=a",      // padding before the end of the group
      "Zg==Zm8=",  // padding before the last group
      "Z===",      // more padding than a group can have
      "====",      //
      "Zm9v\n",    // line breaks are no part of the text
      "Zm 9",      // nor blanks
      "Zm9*",      // outside the alphabet
      "Zm9-",      // the URL alphabet is not this one
  };
  for (const char* text : malformed) {
    std::array<uint8_t, 8> out;
    out.fill(kGuard);
    EXPECT_EQ(base64Decode(text, out.data()), -1) << text;
    EXPECT_EQ(out[0], kGuard) << text;
  }
}

}  // namespace
}  // namespace kvt
