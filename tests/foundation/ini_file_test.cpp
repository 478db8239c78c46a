#include "foundation/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "foundation/log.h"

#include "support/process_log.h"

namespace kvt {
namespace {

namespace fs = std::filesystem;

const std::string kAbsent = "<absent>";

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

using testing_support::processLogText;

TEST(IniFile, ReadsKeysAndFirstWordsOfValues) {
  const std::string longKey(300, 'K');
  const std::string longValue(5000, 'v');
  writeFile("api.ini",
            "A=1\n"
            "A=2\n"
            "   KEY=value\n"
            "SPACED = value\n"
            "WORDS=two words\n"
            "HASH=a#b\n"
            "EQ=a=b\n"
            "#C1=1\n"
            "   #C2=1\n"
            "\tTAB=1\n"
            "CRLF=v\r\r\n"
            "NO EQUALS\n"
            "EMPTY=\n"
            "BLANKS=  \t \n"
            "=skipped\n"
            "     \n"
            "AFTER= \tx y\n" +
                longKey + "=" + longValue +
                "\n"
                "LAST=no newline");
  IniFile ini;
  ASSERT_TRUE(ini.read("api.ini"));
  EXPECT_EQ(ini.path(), "api.ini");
  const struct {
    std::string key;
    std::string value;
  } cases[] = {
      {"A", "2"},       {"KEY", "value"},  {"SPACED", kAbsent},  {"SPACED ", "value"},
      {"WORDS", "two"}, {"HASH", "a#b"},   {"EQ", "a=b"},        {"#C1", kAbsent},
      {"C1", kAbsent},  {"#C2", kAbsent},  {"\tTAB", "1"},       {"TAB", kAbsent},
      {"CRLF", "v"},    {"NO EQUALS", ""}, {"EMPTY", ""},        {"BLANKS", ""},
      {"", kAbsent},    {"AFTER", "x"},    {longKey, longValue}, {"LAST", "no"},
  };
  for (const auto& c : cases) EXPECT_EQ(ini.getString(c.key, kAbsent), c.value) << c.key;
  EXPECT_EQ(ini.getInt("A", 0), 2);
}

TEST(IniFile, TypedLookupsConvertOrThrow) {
  writeFile("api.ini",
            "T=true\nCAP=True\nONE=1\nNUM= 12abc\nNEG=-7\nABC=abc\nEMPTY=\nHUGE=99999999999\n"
            "D=2.5\n");
  IniFile ini;
  ASSERT_TRUE(ini.read("api.ini"));
  EXPECT_TRUE(ini.getBool("T", false));
  EXPECT_FALSE(ini.getBool("CAP", true));
  EXPECT_FALSE(ini.getBool("ONE", true));
  EXPECT_TRUE(ini.getBool("MISSING", true));
  EXPECT_EQ(ini.getInt("NUM", 0), 12);
  EXPECT_EQ(ini.getInt("NEG", 0), -7);
  EXPECT_EQ(ini.getInt("MISSING", 42), 42);
  EXPECT_THROW(ini.getInt("ABC", 0), std::invalid_argument);
  EXPECT_THROW(ini.getInt("EMPTY", 0), std::invalid_argument);
  EXPECT_THROW(ini.getInt("HUGE", 0), std::out_of_range);
  EXPECT_DOUBLE_EQ(ini.getDouble("D", 0), 2.5);
  EXPECT_DOUBLE_EQ(ini.getDouble("MISSING", 0.25), 0.25);
  EXPECT_THROW(ini.getDouble("EMPTY", 0), std::invalid_argument);
}

TEST(IniFile, ASecondFileAddsToTheFirstAndAFailedReadChangesNothing) {
  writeFile("first.ini", "A=1\nB=1\n");
  writeFile("second.ini", "B=2\nC=2\n");
  fs::create_directory("folder.ini");
  IniFile ini;
  ASSERT_TRUE(ini.read("first.ini"));
  ASSERT_TRUE(ini.read("second.ini"));
  EXPECT_EQ(ini.getString("A", kAbsent), "1");
  EXPECT_EQ(ini.getString("B", kAbsent), "2");
  EXPECT_EQ(ini.getString("C", kAbsent), "2");

  EXPECT_FALSE(ini.read("missing.ini"));
  EXPECT_FALSE(ini.read("folder.ini"));
  // Neither a FIFO without a writer nor an endless device holds the read.
  ASSERT_EQ(mkfifo("fifo.ini", 0600), 0);
  EXPECT_FALSE(ini.read("fifo.ini"));
  EXPECT_FALSE(ini.read("/dev/zero"));
  writeFile("long.ini", std::string(IniFile::kMaxFileBytes + 1, '#'));
  EXPECT_FALSE(ini.read("long.ini"));
  EXPECT_EQ(ini.path(), "second.ini");
  EXPECT_EQ(ini.getString("B", kAbsent), "2");
  const std::string log = processLogText();
  EXPECT_NE(log.find("open ini file failed: missing.ini.\n"), std::string::npos) << log;
  EXPECT_NE(log.find("open ini file failed: folder.ini.\n"), std::string::npos) << log;
  EXPECT_NE(log.find("ini file is not a regular file: fifo.ini.\n"), std::string::npos) << log;
  EXPECT_NE(log.find("ini file is not a regular file: /dev/zero.\n"), std::string::npos) << log;
  EXPECT_NE(log.find("ini file is too long: long.ini, more than 1048576 bytes.\n"),
            std::string::npos)
      << log;
}

TEST(IniFile, AddersKeepAPresentKey) {
  IniFile ini;
  EXPECT_EQ(ini.addInt("I", -7), 0);
  EXPECT_EQ(ini.addDouble("D", 1.5), 0);
  EXPECT_EQ(ini.addBool("T", true), 0);
  EXPECT_EQ(ini.addBool("F", false), 0);
  EXPECT_EQ(ini.addString("S", "first"), 0);
  EXPECT_EQ(ini.addString("S", "second"), 0);
  EXPECT_EQ(ini.addInt("I", 9), 0);
  EXPECT_EQ(ini.getString("I", kAbsent), "-7");
  EXPECT_EQ(ini.getString("D", kAbsent), "1.500000");
  EXPECT_EQ(ini.getString("T", kAbsent), "true");
  EXPECT_EQ(ini.getString("F", kAbsent), "false");
  EXPECT_EQ(ini.getString("S", kAbsent), "first");
}

TEST(IniFile, AbsentObjectsAndUnknownSectionsGiveTheDefault) {
  IniFile ini;
  ini.addString("K", "own");
  const IniFile* none = nullptr;
  EXPECT_EQ(IniFile::getString(none, "K", kAbsent), kAbsent);
  EXPECT_EQ(IniFile::getInt(none, "K", 3), 3);
  EXPECT_TRUE(IniFile::getBool(none, "K", true));
  EXPECT_DOUBLE_EQ(IniFile::getDouble(none, "K", 0.5), 0.5);
  EXPECT_EQ(IniFile::addString(nullptr, "K", "v"), -1);
  EXPECT_EQ(IniFile::addInt(nullptr, "K", 1), -1);
  EXPECT_EQ(IniFile::getString(&ini, "K", kAbsent), "own");

  EXPECT_EQ(ini.getString("", "K", kAbsent), "own");  // no section name: the object itself
  EXPECT_EQ(ini.addInt("", "N", 5), 0);
  EXPECT_EQ(ini.getInt("", "N", 0), 5);
  EXPECT_EQ(ini.getString("risk", "K", kAbsent), kAbsent);
  EXPECT_EQ(ini.getInt("risk", "N", 1), 1);
  EXPECT_FALSE(ini.getBool("risk", "K", false));
  EXPECT_EQ(ini.addBool("risk", "B", true), -1);
  EXPECT_EQ(ini.addDouble("risk", "D", 1.0), -1);
  EXPECT_EQ(ini.getString("B", kAbsent), kAbsent);
}

TEST(IniFile, WritesEveryEntryInKeyOrderAndWholeLines) {
  const std::string longValue(400, 'v');
  writeFile("api.ini", "b=2\nB=1\na=" + longValue + "\n");
  IniFile ini;
  ASSERT_TRUE(ini.read("api.ini"));
  ini.addString("EMPTY", "");
  ASSERT_TRUE(ini.write("copy.ini"));
  EXPECT_EQ(fileText("copy.ini"), "B=1\nEMPTY=\na=" + longValue + "\nb=2\n");

  ini.addString("c", "3");
  ASSERT_TRUE(ini.write());  // back to the file it was read from
  EXPECT_EQ(fileText("api.ini"), "B=1\nEMPTY=\na=" + longValue + "\nb=2\nc=3\n");
}

TEST(IniFile, WriteFailsWithoutAPathAnOpenableFileOrRoomForTheLines) {
  IniFile ini;
  ini.addString("K", "v");
  EXPECT_FALSE(ini.write());
  EXPECT_FALSE(ini.write("no/such/folder/api.ini"));
  EXPECT_FALSE(ini.write("/dev/full"));  // opens, and every write fails
  const std::string log = processLogText();
  EXPECT_NE(log.find("filepath is empty.\n"), std::string::npos) << log;
  EXPECT_NE(log.find("open file failed, filepath: no/such/folder/api.ini.\n"), std::string::npos)
      << log;
}

}  // namespace
}  // namespace kvt
