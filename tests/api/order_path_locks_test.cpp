// The order path with the trade log on: an order that wakes the log's writer locks no mutex,
// and every line it logs reaches the file.
#include <filesystem>
#include <fstream>
#include <string>

#include "api/fast_fixture.h"
#include "support/lock_count.h"
#include "support/process_log.h"

namespace kvt::testing_support {
namespace {

namespace fs = std::filesystem;

/// How many lines of the session's trade log carry `label`.
size_t tradeLogLines(const std::string& label) {
  size_t found = 0;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("kvt-api-log", error)) {
    if (entry.path().filename().string().rfind("kvt-trade-", 0) != 0) continue;
    std::ifstream file(entry.path());
    for (std::string line; std::getline(file, line);) {
      // The label stands after the time, followed by its fields; longer labels go on with '-'.
      const size_t at = line.find(" " + label);
      const size_t after = at + label.size() + 1;
      if (at != std::string::npos && (after == line.size() || line[after] != '-')) ++found;
    }
  }
  return found;
}

using OrderPathWithTheTradeLog = FastApiAgainstStandIn;

TEST_F(OrderPathWithTheTradeLog, AnOrderThatWakesTheWriterLocksNoMutexAndLosesNoLine) {
  SessionConfig values = config();
  values.tradeLogEnabled = true;
  loggedIn(values);
  const KVTInstrument* copper = instrument("cu2606");
  const KVTInstrument* call = instrument("cu2606C72000");
  const KVTExchange* shfe = exchange(0);
  ASSERT_TRUE(copper && call && shfe);
  KVTOrderRequest order = buyOpen(copper, 1);
  KVTQuoteRequest quote{};
  quote.localOrderID = 3;
  quote.bidPrice = 800;
  quote.bidVolume = 1;
  quote.askPrice = 900;
  quote.askVolume = 1;
  quote.instrument = call;

  // The first order's lines are written: the writer is idle, so the next order wakes it.
  ASSERT_EQ(api->insertOrder(order), 0);
  ASSERT_TRUE(eventually([] { return tradeLogLines("ORDER-INSERT") == 1; }));

  order.localOrderID = 2;
  int inserted;
  int canceled;
  int quoted;
  uint64_t locks;
  {
    const LockCount count;
    inserted = api->insertOrder(order);
    canceled = api->cancelOrder(KVT_ORDER_ID_TYPE_SYSTEM, 7, shfe);
    quoted = api->insertQuote(quote);
    locks = count.count();
  }
  EXPECT_EQ(inserted, 0);
  EXPECT_EQ(canceled, 0);
  EXPECT_EQ(quoted, 0);
  if (LockCount::available()) {
    EXPECT_EQ(locks, 0u);
  }
  EXPECT_TRUE(eventually([] {
    return tradeLogLines("INPUT-ORDER") == 2 && tradeLogLines("ORDER-INSERT") == 2 &&
           tradeLogLines("ORDER-ACTION") == 1 && tradeLogLines("INPUT-QUOTE") == 1 &&
           tradeLogLines("QUOTE-INSERT") == 1;
  }));
}

}  // namespace
}  // namespace kvt::testing_support
