#include "foundation/log.h"

#include "support/process_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace kvt {
namespace {

namespace fs = std::filesystem;
using testing::MatchesRegex;

class ProcessLog : public testing::Test {
 protected:
  void SetUp() override { setLogLevel("info"); }
  void TearDown() override {
    setLogLevel("info");
    setLogLongForm(false);
  }
  /// What the process log received since the test began.
  std::string processLogText() const { return watch_.text(); }

 private:
  testing_support::LogWatch watch_;
};

TEST_F(ProcessLog, NoneWritesNothingAndCreatesNoDirectory) {
  const bool existed = fs::exists("kvt-api-log");
  setLogLevel("none");
  KVT_LOG_ERROR("open ini file failed: %s.", "x.ini");
  EXPECT_EQ(fs::exists("kvt-api-log"), existed);
  EXPECT_EQ(processLogText(), "");
}

TEST_F(ProcessLog, LinesCarryLevelWordTimeAndThreadAndPassTheThreshold) {
  setLogLevel("warn");
  KVT_LOG_INFO("not written %d", 1);
  KVT_LOG_WARN("careful %d", 2);
  KVT_LOG_ERROR("open ini file failed: %s.", "x.ini");
  setLogLongForm(true);
  KVT_LOG_ERROR("long %s", "form");
  const std::string text = processLogText();
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u) << text;
  const std::string stamp = R"(\[[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\.[0-9]{6} 0x[0-9a-f]+)";
  EXPECT_THAT(lines[0], MatchesRegex(" warn " + stamp + R"(\]: careful 2)"));
  EXPECT_THAT(lines[1], MatchesRegex("error " + stamp + R"(\]: open ini file failed: x\.ini\.)"));
  EXPECT_THAT(lines[2],
              MatchesRegex("error " + stamp + " TestBody:line [0-9]{4}" + R"(\]: long form)"));
  EXPECT_EQ(text.back(), '\n');
}

TEST_F(ProcessLog, ALongLineIsCutTo8191Characters) {
  const std::string message(9000, 'x');
  KVT_LOG_INFO("%s", message.c_str());
  const std::string text = processLogText();
  EXPECT_EQ(text.size(), 8191u);
  EXPECT_EQ(text.back(), 'x');
}

TEST_F(ProcessLog, HexDumpRowsOfSixteenInHalvesOfEight) {
  std::vector<uint8_t> bytes(20);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  logHexLine(bytes.data(), 20);
  logHexLine(nullptr, 20);
  logHexLine(bytes.data(), 0);
  const std::string text = processLogText();
  const std::string dump =
      "hex data: 20 \n 00 01 02 03 04 05 06 07  08 09 0a 0b 0c 0d 0e 0f \n 10 11 12 13 \n";
  ASSERT_GE(text.size(), dump.size());
  EXPECT_EQ(text.substr(text.size() - dump.size()), dump);
  EXPECT_EQ(text.rfind(" info [", 0), 0u);
  EXPECT_EQ(std::count(text.begin(), text.end(), 'h'), 1);  // one line only
}

TEST_F(ProcessLog, HexDumpStopsAt4096BytesAndTheLineAt8191) {
  const std::vector<uint8_t> bytes(5000, 0xab);
  logHexLine(bytes.data(), 5000);
  const std::string text = processLogText();
  EXPECT_NE(text.find("hex data: 4096 \n"), std::string::npos);
  EXPECT_EQ(text.size(), 8191u);
}

TEST(LogLevel, NamesMatchByPrefix) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {{"allx", "all"},     {"information", "info"}, {"verbose", "info"},
                        {"debug", "debug"},  {"warning", "warn"},     {"unknown", "warn"},
                        {"errors", "error"}, {"none", "none"},        {"", "none"}};
  setLogLevel("info");
  for (const Case& c : cases) {
    setLogLevel(c.name);
    EXPECT_STREQ(getLogLevel(), c.expected) << c.name;
  }
  setLogLevel("info");
}

TEST(LogLevel, TheSwitchRestoresTheThresholdOfItsFirstUse) {
  setLogLevel("error");
  setLogEnabled(false);
  EXPECT_STREQ(getLogLevel(), "none");
  setLogLevel("warn");
  setLogEnabled(true);
  EXPECT_STREQ(getLogLevel(), "error");
  setLogLevel("info");
}

TEST(LogFile, FallsBackToTheWorkingDirectoryWhenTheDirectoryIsAFile) {
  std::ofstream("not-a-dir") << "";
  LogFile file("not-a-dir/", "fallback.log");
  file.write("line\n", 5);
  EXPECT_TRUE(file.isOpen());
  std::ifstream in("fallback.log");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "line");
}

TEST(LogFile, GivesUpAfter1001FailedOpens) {
  LogFile file("missing/deeper/", "missing/x.log");
  for (int i = 0; i < 1100; ++i) file.write("x\n", 2);
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(file.openAttempts(), 1001);
}

TEST(LogTime, TextsHaveTheirForms) {
  EXPECT_THAT(getLogTimeString(), MatchesRegex(R"([0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{6})"));
  EXPECT_THAT(getDateTimeString(),
              MatchesRegex(R"([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2})"));
  EXPECT_THAT(getDateTimeMicroString(),
              MatchesRegex(R"([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{6})"));
}

}  // namespace
}  // namespace kvt
