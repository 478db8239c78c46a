// The page of result codes names every code of the table, each at its value, and no other,
// and lists the codes that have texts of their own.
#include <kvt/kvt_api.h>
#include <kvt/kvt_result_codes.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One row of the result code table, reduced to what the page can be checked against: the full
// macro name and its number.
struct Code {
  std::string name;
  int value;
};

// The table macro applies this row macro to each code. `#name` is joined to the prefix, so a row
// named INVALID_ARGUMENT becomes {"KVT_ERR_INVALID_ARGUMENT", (-10001)}, and the trailing comma is
// allowed in a braced list. The mixed-case name and the meaning are dropped here.
#define KVT_TEST_CODE_ROW(name, mixedCaseName, value, meaning) {"KVT_ERR_" #name, (value)},
const std::vector<Code> kTable = {KVT_RESULT_CODES(KVT_TEST_CODE_ROW)};
#undef KVT_TEST_CODE_ROW

// Keeps the lines that start with "| -", that is, table rows whose first cell begins with a minus
// sign. A separator row written "| --- |" would pass too, but it adds nothing because it holds
// neither a number nor a quoted name. A page that can't be opened gives no rows, and the first
// test then reports each code as missing.
std::vector<std::string> pageRows() {
  std::ifstream page(KVT_RESULT_CODES_PAGE);
  std::vector<std::string> rows;
  for (std::string line; std::getline(page, line);) {
    if (line.rfind("| -", 0) == 0) rows.push_back(line);
  }
  return rows;
}

// Only names in backquotes count, and group 1 leaves the quotes out. The order of appearance is
// kept, because the caller pairs names with values by position.
std::vector<std::string> namesIn(const std::string& text) {
  static const std::regex name("`(KVT_ERR_[A-Z0-9_]+)`");
  std::vector<std::string> names;
  for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

/// The values of a row's first cell: "-10001", "-12900 less errno", "-11001 to -11004" (a
/// range, counted by the row's names) or "-14001, -14003".
std::vector<int> valuesIn(const std::string& cell, size_t nameCount) {
  static const std::regex number("-[0-9]+");
  std::vector<int> values;
  for (std::sregex_iterator it(cell.begin(), cell.end(), number), end; it != end; ++it) {
    values.push_back(std::stoi(it->str()));
  }
  // Two numbers joined by " to " stand for a range only when the row has more than two names; with
  // two names the ends are already the whole answer. The values are negative, so the loop counts
  // down: "-11001 to -11004" gives -11001, -11002, -11003 and -11004.
  if (cell.find(" to ") != std::string::npos && values.size() == 2 && nameCount > 2) {
    std::vector<int> range;
    for (int value = values[0]; value >= values[1]; --value) range.push_back(value);
    return range;
  }
  return values;
}

TEST(ResultCodesPage, NamesEveryCodeOfTheTableAtItsValueAndNoOther) {
  // A multimap, so a name that stands in several rows keeps each of its values and a wrong one
  // can't hide behind a right one.
  std::multimap<std::string, int> documented;
  for (const std::string& row : pageRows()) {
    // The search starts at 1 to pass the row's leading bar, so `second` is the bar that closes the
    // first cell.
    const size_t second = row.find('|', 1);
    ASSERT_NE(second, std::string::npos) << row;
    const std::string firstCell = row.substr(1, second - 1);
    const size_t third = row.find('|', second + 1);
    // Only the second cell is searched, so a later cell may mention other codes freely. If there
    // is no third bar, the huge count is clamped by substr and the rest of the row is taken.
    const std::vector<std::string> names = namesIn(row.substr(second, third - second));
    std::vector<int> values = valuesIn(firstCell, names.size());
    // Has to be an ASSERT: the loop below reads values[i] for each name and would run past the end
    // if a row had fewer values. It also catches a range whose length differs from its number of
    // names.
    ASSERT_EQ(values.size(), names.size()) << "each name of a row has its value: " << row;
    for (size_t i = 0; i < names.size(); ++i) documented.emplace(names[i], values[i]);
  }
  std::set<std::string> tableNames;
  for (const Code& code : kTable) {
    tableNames.insert(code.name);
    const auto [first, last] = documented.equal_range(code.name);
    // An empty range means that no row names the code.
    EXPECT_NE(first, last) << code.name << " is missing from the page";
    for (auto it = first; it != last; ++it) EXPECT_EQ(it->second, code.value) << code.name;
  }
  // The opposite direction: a name on the page that the table lacks is reported with its
  // documented value.
  for (const auto& [name, value] : documented) {
    EXPECT_TRUE(tableNames.count(name)) << name << " (" << value << ") is not in the table";
  }
}

std::string pageText() {
  std::ifstream page(KVT_RESULT_CODES_PAGE);
  std::stringstream text;
  text << page.rdbuf();
  return text.str();
}

/// The codes a text names: "0 to 4, 6, 8" gives 0, 1, 2, 3, 4, 6 and 8; a quoted text is skipped.
std::set<int> codesIn(const std::string& text) {
  static const std::regex item("([0-9]+)( to ([0-9]+))?");
  // Quoted texts in brackets are cut out first, because digits inside them would be read as codes:
  // `4 ("after 30 seconds"), 6` gives 4 and 6.
  const std::string bare = std::regex_replace(text, std::regex("\\(\"[^\"]*\"\\)"), "");
  std::set<int> codes;
  for (std::sregex_iterator it(bare.begin(), bare.end(), item), end; it != end; ++it) {
    const int first = std::stoi((*it)[1]);
    // Without the " to " part group 3 is unmatched, and the item is a range of one code.
    const int last = (*it)[3].matched ? std::stoi((*it)[3]) : first;
    for (int code = first; code <= last; ++code) codes.insert(code);
  }
  return codes;
}

TEST(ResultCodesPage, ListsEveryCodeThatHasATextOfItsOwnAndNoOther) {
  const std::string page = pageText();
  const size_t texts = page.find("## Texts");
  ASSERT_NE(texts, std::string::npos);
  const size_t meaningFrom = page.find("Of these, ", texts);
  const size_t meaningTo = page.find(" have", meaningFrom);
  const size_t listFrom = page.find("```\n", texts);
  // The 4 skips the opening fence and its line break, so the search finds the closing fence. Each
  // of the four positions is checked before substr uses it, since a start beyond the end would
  // throw.
  const size_t listTo = page.find("```", listFrom + 4);
  ASSERT_TRUE(meaningFrom != std::string::npos && meaningTo != std::string::npos &&
              listFrom != std::string::npos && listTo != std::string::npos);
  const std::set<int> meaning = codesIn(page.substr(meaningFrom, meaningTo - meaningFrom));
  const std::set<int> listed = codesIn(page.substr(listFrom, listTo - listFrom));
  // Pins the size of the parsed set, so a reworded sentence that the parser reads only in part
  // fails here and not in a puzzling way further down.
  ASSERT_EQ(meaning.size(), 17u);
  // The answer to -20004 serves as the reference text for codes that are in neither set.
  const std::string unknown = getKVTErrorMessage(-20004, 1);
  for (int code = -30000; code <= 200000; ++code) {
    const std::string text = getKVTErrorMessage(code, 1);
    const std::string neutral = "Error " + std::to_string(code);
    // Three cases: a code with a meaning must be listed too and have more than the neutral "Error
    // N"; a code that is only listed has exactly that neutral text; the rest share the unknown
    // text.
    if (meaning.count(code)) {
      EXPECT_TRUE(listed.count(code)) << code;
      EXPECT_NE(text, neutral) << code;
    } else if (listed.count(code)) {
      EXPECT_EQ(text, neutral) << code;
    } else {
      EXPECT_EQ(text, unknown) << code;
    }
  }
  // These two hold whatever the page says: 31 has the neutral text and 110 is unknown.
  EXPECT_EQ(std::string(getKVTErrorMessage(31, 1)), "Error 31");
  EXPECT_EQ(std::string(getKVTErrorMessage(110, 1)), unknown);
}

TEST(ResultCodes, EachNameOnceAndEachValueOnceButTheThreeUsesOfMinusOne) {
  std::set<std::string> names;
  std::map<int, std::vector<std::string>> byValue;
  for (const Code& code : kTable) {
    EXPECT_TRUE(names.insert(code.name).second) << code.name;
    byValue[code.value].push_back(code.name);
  }
  for (const auto& [value, holders] : byValue) {
    if (value == -1) {
      // The holders stand in table order, so moving one of these three rows past another fails as
      // well as adding a fourth.
      EXPECT_EQ(holders,
                (std::vector<std::string>{"KVT_ERR_C_BAD_HANDLE", "KVT_ERR_NO_ORDER_CHANNEL",
                                          "KVT_ERR_SESSION_FAILED"}));
    } else {
      EXPECT_EQ(holders.size(), 1u) << value << " has several names";
    }
  }
}

// The numbers are written out here apart from the table, so a changed value fails even when the
// page and the table were changed together.
TEST(ResultCodes, KeepTheirPublishedValues) {
  EXPECT_EQ(KVT_ERR_INVALID_ARGUMENT, -10001);
  EXPECT_EQ(KVT_ERR_NOT_LOGGED_IN, -20005);
  EXPECT_EQ(KVT_ERR_SESSION_CLOSED, -20008);
  EXPECT_EQ(KVT_ERR_NO_SUCH_QUOTE, -21024);
  EXPECT_EQ(KVT_ERR_LOCAL_ID_OUT_OF_RANGE, -21101);
  EXPECT_EQ(KVT_ERR_NO_INSTRUMENT, -23001);
  EXPECT_EQ(KVT_CLOSE_API_STOP, 1001);
  EXPECT_EQ(KVT_CLOSE_RECEIVE_TIMEOUT, 1002);
  EXPECT_EQ(KVT_CLOSE_PEER_CLOSED, 1004);
  EXPECT_EQ(KVT_CLOSE_PEER_CLOSED_OTHER, 1005);
  EXPECT_EQ(KVT_EVENT_CASH_IN_OUT, 0x1001);
  EXPECT_EQ(KVT_EVENT_INSTRUMENT_STATUS, 0x1021);
}

}  // namespace
