#include "foundation/platform/crash_dump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace kvt::platform {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

constexpr uint64_t kNanosPerSecond = 1'000'000'000;
constexpr int64_t kChinaStandardTime = 8 * 3600;

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST(CrashDumpName, TheLocalTimeToTheMillisecond) {
  struct Case {
    uint64_t epochSeconds;
    uint64_t milliseconds;
    int64_t utcOffset;
    const char* name;
  };
  // 1704067200 is 2024-01-01 00:00:00 UTC and 951782400 is 2000-02-29 00:00:00 UTC.
  const Case cases[] = {
      {1'704'067'200 + 86'400 + 34'201, 250, 0, "deduviraz-20240102_093001250.dmp"},
      {1'704'067'200 + 86'400 + 34'201 - 28'800, 250, kChinaStandardTime,
       "deduviraz-20240102_093001250.dmp"},
      {951'782'400 + 86'399, 999, 0, "deduviraz-20000229_235959999.dmp"},
      {1'704'067'199, 0, 0, "deduviraz-20231231_235959000.dmp"},
      {1'704'067'199, 0, 1, "deduviraz-20240101_000000000.dmp"},
      {1'704'067'200, 7, -3600, "deduviraz-20231231_230000007.dmp"},
      {0, 0, -3600, "deduviraz-19691231_230000000.dmp"},
  };
  for (const Case& c : cases) {
    const uint64_t ns = c.epochSeconds * kNanosPerSecond + c.milliseconds * 1'000'000 + 999;
    char name[kCrashDumpNameLength + 1];
    formatCrashDumpName(crashTimeOf(ns, c.utcOffset), name);
    EXPECT_STREQ(name, c.name) << c.epochSeconds << " at " << c.utcOffset;
  }
}

class CrashDumpFile : public testing::Test {
 protected:
  static constexpr const char* kName = "deduviraz-20240102_093001250.dmp";
  static constexpr const char* kVictim = "victim.txt";
  const CrashReport report{SIGSEGV, reinterpret_cast<const void*>(0x10), 4242};

  // Tests of one process share the working directory: each starts without the files.
  void SetUp() override { TearDown(); }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(kName, ignored);
    fs::remove(kVictim, ignored);
  }

  void expectFreshDump() const {
    struct stat entry {};
    ASSERT_EQ(lstat(kName, &entry), 0);
    EXPECT_TRUE(S_ISREG(entry.st_mode));
    EXPECT_EQ(entry.st_mode & 07777, 0600u);
    EXPECT_EQ(entry.st_nlink, 1u);
    const std::string text = readFile(kName);
    EXPECT_THAT(text, StartsWith("signal: 11 (SIGSEGV)\naddress: 0x0000000000000010\n"
                                 "thread: 4242\nbacktrace:\n"));
    EXPECT_THAT(text.substr(text.find("backtrace:\n")), HasSubstr("[0x"));  // a frame
  }
};

TEST_F(CrashDumpFile, HoldsTheReportAndABacktraceReadableByTheOwnerOnly) {
  ASSERT_TRUE(writeCrashDump(kName, report));
  expectFreshDump();
}

// Whatever stands at the dump's name is replaced, never written through.
TEST_F(CrashDumpFile, AnEntryAtTheNameIsReplacedNotFollowed) {
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* victimAfter;  // null: the victim must not exist
  };
  const Case cases[] = {
      {"link to a file", [] { fs::create_symlink(kVictim, kName); }, "keep"},
      {"dangling link", [] { fs::create_symlink("absent.txt", kName); }, nullptr},
      {"hard link", [] { fs::create_hard_link(kVictim, kName); }, "keep"},
      {"earlier dump", [] { std::ofstream(kName) << "old"; }, "keep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(kVictim) << "keep";
    c.plant();
    ASSERT_TRUE(writeCrashDump(kName, report));
    expectFreshDump();
    EXPECT_EQ(readFile(kVictim), "keep");
    EXPECT_FALSE(fs::exists("absent.txt"));
    fs::remove(kName);
    fs::remove(kVictim);
  }
}

TEST_F(CrashDumpFile, ADirectoryAtTheNameMeansNoDump) {
  fs::create_directory(kName);
  EXPECT_FALSE(writeCrashDump(kName, report));
  EXPECT_TRUE(fs::is_directory(kName));
}

}  // namespace
}  // namespace kvt::platform
