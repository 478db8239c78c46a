/*
 * Checks how dotted version texts are parsed and compared with a default limit, and what survives
 * when parsing fails. The comparison also needs a minimum length beside the version.
 */
#include "foundation/system_version.h"

#include <gtest/gtest.h>

#include <array>

namespace kvt {
namespace {

struct Case {
  const char* text;
  uint64_t length;
  bool compatible;
};

TEST(SystemVersion, AcceptsTheLimitVersionAndNewerWithALongEnoughField) {
  const Case cases[] = {
      {"4.1.1608.45", 224, true},
      {"4.1.1608.44", 224, false},
      {"4.2", 224, true},
      {"4.1.1608.45", 223, false},
      {"5", 300, true},
      {"4.1", 300, false},
      {"4..1.1608.45", 224, true},
      {"", 224, false},
      {"v4.1.1608.45", 224, false},
      {"4.1.1608.45.9", 224, true},
      {"4.1.1609x.0", 224, true},
      {"99999999999.1", 224, false},
  };
  // The default limit is 4.1.1608.45 with length 224; 44 or 223 falls just short. Absent parts
  // count as 0, so 4.1 is too old while 4.2 passes on its second part.
  const SystemVersion limit;
  for (const Case& c : cases) {
    EXPECT_EQ(limit.isCompatible(c.text, c.length), c.compatible) << c.text << " " << c.length;
  }
}

TEST(SystemVersion, ParseIgnoresEmptyPartsAndLeavesOutputsOnFailure) {
  int32_t major = 7, minor = 7, build = 7, revision = 7;
  EXPECT_TRUE(SystemVersion::parse(".4..1.1608.45.", major, minor, build, revision));
  EXPECT_EQ((std::array{major, minor, build, revision}), (std::array{4, 1, 1608, 45}));
  EXPECT_TRUE(SystemVersion::parse("...", major, minor, build, revision));
  EXPECT_EQ((std::array{major, minor, build, revision}), (std::array{0, 0, 0, 0}));
  // Differs from the 0 left by the parse before, so a 9 afterwards shows that the failure wrote
  // nothing.
  major = 9;
  EXPECT_FALSE(SystemVersion::parse("x.1", major, minor, build, revision));
  EXPECT_EQ(major, 9);
}

TEST(SystemVersion, SetVersionKeepsThePartsOfATextThatDoesNotParse) {
  SystemVersion version;
  version.setVersion("5.0.1.2");
  EXPECT_EQ(version.major(), 5);
  EXPECT_EQ(version.build(), 1);
  // The null leaves the text at "garbage", while the numbers still come from 5.0.1.2.
  version.setVersion("garbage").setVersion(nullptr);
  EXPECT_EQ(version.text(), "garbage");
  EXPECT_EQ(version.major(), 5);
  EXPECT_EQ(version.revision(), 2);
}

}  // namespace
}  // namespace kvt
