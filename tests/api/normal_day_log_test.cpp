// A normal day writes no warning or error line but those its page lists as no fault: the
// program's own stop writes no peer's close, and deleting the stopped object writes nothing.
#include <kvt/kvt_api.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "api/objects_fixture.h"
#include "support/process_log.h"

namespace kvt::testing_support {
namespace {

/// The lines of the page's table, as patterns: "sockfd=N" stands for any number.
std::vector<std::regex> linesOfThePage() {
  std::ifstream page(KVT_PROCESS_LOG_PAGE);
  std::vector<std::regex> lines;
  static const std::regex row("^\\| (warn|error) \\| ([^|]+) \\|");
  static const std::regex quoted("`([^`]+)`");
  static const std::regex special("[.^$|()\\[\\]{}*+?\\\\]");
  for (std::string text; std::getline(page, text);) {
    std::smatch found;
    if (!std::regex_search(text, found, row)) continue;
    const std::string level = found[1].str();
    const std::string cell = found[2].str();
    for (std::sregex_iterator it(cell.begin(), cell.end(), quoted), end; it != end; ++it) {
      std::string pattern = std::regex_replace((*it)[1].str(), special, "\\$&");
      pattern = std::regex_replace(pattern, std::regex("=N\\b"), "=[0-9]+");
      lines.emplace_back(level + " .*\\]: " + pattern + "$");
    }
  }
  return lines;
}

/// The warning and error lines of a log text.
std::vector<std::string> warningsAndErrorsOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    if (line.compare(start, 5, "warn ") == 0 || line.compare(start, 6, "error ") == 0) {
      lines.push_back(line.substr(start));
    }
  }
  return lines;
}

/// In each run mode: 0 keeps the day, 1 only passes it on.
class NormalDay : public ApiAgainstStandIn, public ::testing::WithParamInterface<int> {};

TEST_P(NormalDay, WritesOnlyTheLinesItsPageListsAndNoPeersCloseAtItsOwnStop) {
  const std::vector<std::regex> listed = linesOfThePage();
  ASSERT_EQ(listed.size(), 10u) << "the page's lines";
  make("RUN_MODE=" + std::to_string(GetParam()) + "\n");
  ready();
  const KVTInstrument* copper = api->getInstrumentByID("cu2606");
  ASSERT_NE(copper, nullptr);
  KVTOrderRequest order{};
  order.localOrderID = 1;
  order.direction = KVT_DIRECTION_BUY;
  order.price = 70'000.0;  // the stand-in fills at its pre-settlement price
  order.volume = 1;
  order.minVolume = 1;
  order.instrument = copper;
  ASSERT_EQ(api->insertOrder(order), 0);
  ASSERT_TRUE(spi.await("order 1 all-traded"));
  order.localOrderID = 2;
  order.price = 69'000.0;  // rests
  ASSERT_EQ(api->insertOrder(order), 0);
  ASSERT_TRUE(spi.await("order 2 queuing"));
  ASSERT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_LOCAL, 2, api->getExchange(0)), 0);
  ASSERT_TRUE(spi.await("cancel 2 canceled"));
  ASSERT_EQ(api->logout(), 0);
  ASSERT_TRUE(spi.await("logout 0"));
  ASSERT_EQ(api->login(), 0);
  ASSERT_TRUE(spi.awaitCount("ready", 2));
  ASSERT_EQ(api->stop(), 0);
  api.reset();

  EXPECT_EQ(logCount("tcp channel is closed by peer"), 0u);
  // Deleting a stopped object finds no session, and has nothing to say about it.
  EXPECT_EQ(logCount("repeat destroy."), 0u);
  size_t matched = 0;
  for (const std::string& line : warningsAndErrorsOf(processLogText())) {
    bool known = false;
    for (const std::regex& pattern : listed) known = known || std::regex_search(line, pattern);
    EXPECT_TRUE(known) << line;
    matched += known ? 1 : 0;
  }
  // At least the stop's, the running task service's, the loopback's hardware address and the
  // missing key's.
  EXPECT_GE(matched, 4u);
}

INSTANTIATE_TEST_SUITE_P(RunModes, NormalDay, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Normal" : "Minimal"; });

}  // namespace
}  // namespace kvt::testing_support
