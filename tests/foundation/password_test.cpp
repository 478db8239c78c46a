#include "foundation/password.h"

#include <gtest/gtest.h>

namespace kvt {
namespace {

TEST(Password, Md5HexIsTheRfc1321DigestAndEmptyForNothing) {
  EXPECT_EQ(md5Hex(""), "");
  EXPECT_EQ(md5Hex("a"), "0cc175b9c0f1b6a831c399e269772661");
  EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(Password, WeakUnlessSixToTwelveCharactersOfThreeClasses) {
  const struct {
    const char* password;
    bool weak;
  } cases[] = {
      {"Ab1!x", true},          // 5 characters, four classes
      {"Ab1!xAb1!xAb1", true},  // 13
      {"Abc123", false},        // upper, lower, digit
      {"abc123def456", true},   // 12, only two classes
      {"ab.cd.12", false},      // lower, symbol, digit
      {"ABCDEFabcdef", true},  {"a~b!C@", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isWeakPassword(c.password), c.weak) << c.password;
}

TEST(Password, OnlyLettersDigitsAndTheListedSymbolsAreValid) {
  const struct {
    const char* password;
    bool invalid;
  } cases[] = {
      {"", false},        {"Ab1~!@#$%^&*()[]_+.?", false},
      {"abc def", true},  {"a,b", true},
      {"pass\xe4", true}, {"a-b", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hasInvalidPasswordChar(c.password), c.invalid) << c.password;
  }
}

}  // namespace
}  // namespace kvt
