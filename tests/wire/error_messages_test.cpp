#include "wire/error_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kvt {
namespace {

constexpr const char* kNotFoundEnglish =
    "Unknown error, please contact the futures company or developer to check the latest error "
    "message";
// 未知错误，请联系期货公司或开发商查询最新的错误信息, as GBK
constexpr const char* kNotFoundChinese =
    "\xce\xb4\xd6\xaa\xb4\xed\xce\xf3\xa3\xac\xc7\xeb\xc1\xaa\xcf\xb5\xc6\xda\xbb\xf5\xb9\xab\xcb"
    "\xbe\xbb\xf2\xbf\xaa\xb7\xa2\xc9\xcc\xb2\xe9\xd1\xaf\xd7\xee\xd0\xc2\xb5\xc4\xb4\xed\xce\xf3"
    "\xd0\xc5\xcf\xa2";

TEST(ErrorMessageTable, HoldsEachKnownCodeOnceInAscendingOrder) {
  ASSERT_EQ(errorMessageTableSize(), 886u);
  const KvtErrorMessageEntry* rows = errorMessageTable();
  for (size_t i = 1; i < errorMessageTableSize(); ++i) EXPECT_LT(rows[i - 1].code, rows[i].code);
  EXPECT_EQ(rows[0].code, 0);
  EXPECT_EQ(rows[errorMessageTableSize() - 1].code, 160000);
  // Both ends of a few ranges, and codes between them.
  for (int32_t code : {4, 150, 1120, 2059, 8000, 9998, 10004, 50113, 60108, 111012, 150003}) {
    EXPECT_NE(findBuiltInErrorMessage(code), nullptr) << code;
  }
  for (int32_t code : {5, 151, 1119, 2060, 7999, 10005, 50093, 60049, 160001, -16001}) {
    EXPECT_EQ(findBuiltInErrorMessage(code), nullptr) << code;
  }
}

TEST(ErrorMessageText, KnownCodesTheTableAndTheNotFoundText) {
  struct Case {
    int32_t code;
    uint32_t language;
    const char* text;
  };
  const Case cases[] = {
      {0, kLanguageEnglish, "True"},
      {10000, kLanguageEnglish, "True"},
      {24, kLanguageEnglish, "Order cannot be found"},
      {2012, kLanguageEnglish, "Incorrect account ID or password"},
      {17001, kLanguageEnglish, "Repeat login"},
      {1227, 5, "The password does not meet the complexity requirements"},
      {0, kLanguageChinese, "\xd5\xfd\xc8\xb7"},  // 正确
      {8000, kLanguageEnglish, kNotFoundEnglish},
      {-16001, kLanguageEnglish, kNotFoundEnglish},
      {-20004, kLanguageChinese, kNotFoundChinese},
      {3, kLanguageEnglish, "Error 3"},
      {3, kLanguageChinese, "\xb4\xed\xce\xf3 3"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(errorMessageText(c.code, c.language), c.text) << c.code << "/" << c.language;
  }
}

TEST(ErrorMessageRegistry, TheTradingSystemsFirstTextsWin) {
  KvtErrorMessageRegistry& registry = KvtErrorMessageRegistry::getInstance();
  EXPECT_EQ(&registry, &KvtErrorMessageRegistry::getInstance());
  EXPECT_FALSE(registry.contains(2012));
  registry.add(2012, "\xc3\xdc\xc2\xeb", "Wrong password");
  registry.add(2012, "x", "Other text");
  EXPECT_STREQ(errorMessageText(2012, kLanguageEnglish), "Wrong password");
  EXPECT_STREQ(errorMessageText(2012, kLanguageChinese), "\xc3\xdc\xc2\xeb");

  registry.add(4242, "", "");
  EXPECT_FALSE(registry.contains(4242));
  registry.add(4243, "\xc3\xdc", "");
  EXPECT_TRUE(registry.contains(4243));
  EXPECT_STREQ(errorMessageText(4243, kLanguageEnglish), "");
  EXPECT_STREQ(registry.get(99999, kLanguageEnglish), kNotFoundEnglish);

  KvtErrorMessageRegistry::release();
  EXPECT_FALSE(KvtErrorMessageRegistry::getInstance().contains(2012));
}

TEST(FrontTextTable, CoversTheFrontCodesAndFillsAResponse) {
  const KvtFrontTextTable& table = KvtFrontTextTable::instance();
  EXPECT_EQ(table.size(), 53u);
  EXPECT_STREQ(table.get(2004), errorMessageText(2004, kLanguageChinese));
  EXPECT_STREQ(table.get(2010), "\xb4\xed\xce\xf3 2010");
  EXPECT_STREQ(table.get(2058), "");

  struct RspInfo {
    int32_t ErrorID;
    char ErrorMsg[81];
  } info;
  std::memset(&info, 'z', sizeof info);
  table.fill(info, 1227);
  EXPECT_EQ(info.ErrorID, 1227);
  EXPECT_STREQ(info.ErrorMsg, table.get(1227));
}

}  // namespace
}  // namespace kvt
