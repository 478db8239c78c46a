// The callback object of a C program: every KVTSpi callback reaches its table entry with its
// arguments, and only when there is an entry and, for a record callback, a record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "api/c/c_callback_spi.h"
#include "api/c_recording_api.h"

namespace kvt::c_api_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The table entries are plain function pointers whose lambdas can't capture anything, so they
// report through this global. Its lines outlive a test, which is why each test clears it before
// relying on its contents.
std::vector<std::string> heard;

// Writes one call as name(arg,arg) and appends it to heard. For example, hear("onLogin", 0, 2)
// builds the parts filler, 0 and 2, and stores onLogin(0,2).
template <class... Args>
void hear(const char* name, const Args&... args) {
  // The first element is a filler that is never printed. It keeps the array from having zero
  // elements when a callback such as onServerReboot has no arguments.
  const std::string parts[] = {std::string(), textOf(args)...};
  std::string line = name;
  line += "(";
  // Starts at 1 to pass over the filler; the comma goes in front of the second and later arguments
  // only.
  for (size_t i = 1; i < std::size(parts); ++i) line.append(i > 1 ? "," : "").append(parts[i]);
  heard.push_back(line + ")");
}

/// A table with every entry, each writing down what it got; records by value by their bytes.
KVTSpiCallbacks everyCallback() {
  // Value initialization makes every entry null, so an entry left out below would show up as an
  // absent line in the first test.
  KVTSpiCallbacks table{};
  table.onStart = [](int e, bool first) { hear("onStart", e, first); };
  table.onStop = [](int reason) { hear("onStop", reason); };
  table.onServerReboot = [] { hear("onServerReboot"); };
  table.onLogin = [](int e, int count) { hear("onLogin", e, count); };
  table.onLogout = [](int e) { hear("onLogout", e); };
  table.onChangePassword = [](int e) { hear("onChangePassword", e); };
  table.onStaticDataReady = [](const KVTAccount* a) { hear("onStaticDataReady", a); };
  table.onReadyToTrade = [](const KVTAccount* a) { hear("onReadyToTrade", a); };
  table.onOrder = [](int e, const KVTOrder* o) { hear("onOrder", e, o); };
  table.onCancelOrder = [](int e, const KVTOrder* o) { hear("onCancelOrder", e, o); };
  table.onTrade = [](const KVTTrade* t) { hear("onTrade", t); };
  table.onExecOrder = [](int e, const KVTOrder* o) { hear("onExecOrder", e, o); };
  table.onCancelExecOrder = [](int e, const KVTOrder* o) { hear("onCancelExecOrder", e, o); };
  table.onQuote = [](int e, const KVTQuote* q) { hear("onQuote", e, q); };
  table.onCancelQuote = [](int e, const KVTQuote* q) { hear("onCancelQuote", e, q); };
  table.onDemandQuote = [](int e, const KVTQuoteDemand* d) {
    // Writes the contents, not the address, because the caller passes this record as an object and
    // the pointer seen here need not be that of the original. The entry dereferences it without a
    // check, so it has to be called with a record.
    hear("onDemandQuote", e, bytesOf(*d).c_str());
  };
  table.onQuoteDemandNotify = [](const KVTQuoteDemandNotify* n) {
    hear("onQuoteDemandNotify", bytesOf(*n).c_str());
  };
  table.onCombinePositions = [](int e, const KVTCombOrder* o) {
    hear("onCombinePositions", e, bytesOf(*o).c_str());
  };
  table.onAccount = [](int event, int value, const KVTAccount* a) {
    hear("onAccount", event, value, a);
  };
  table.onExchange = [](int event, int channel, const KVTExchange* x) {
    hear("onExchange", event, channel, x);
  };
  table.onInstrument = [](int event, const KVTInstrument* i) { hear("onInstrument", event, i); };
  table.onBookUpdate = [](const KVTMarketData* m) { hear("onBookUpdate", m); };
  table.onEvent = [](const KVTEvent* e) { hear("onEvent", bytesOf(*e).c_str()); };
  table.onError = [](int e, void* data, uint64_t size) {
    hear("onError", e, static_cast<const void*>(data), size);
  };
  return table;
}

/// One callback of the library and the line its entry writes.
struct Callback {
  // Takes the KVTSpi interface, so the call is made the way the library makes it and not on the
  // concrete class.
  std::function<void(KVTSpi&)> call;
  std::string line;
};

// The zeroed records are recognized by their address, so their contents don't matter. The
// patterned ones are recognized by their bytes, and each has its own seed so that one can't pass
// for another.
struct Records {
  KVTAccount account{};
  KVTOrder order{};
  KVTTrade trade{};
  KVTQuote quote{};
  KVTExchange exchange{};
  KVTInstrument instrument{};
  KVTMarketData marketData{};
  KVTQuoteDemand demand = patterned<KVTQuoteDemand>(1);
  KVTQuoteDemandNotify notify = patterned<KVTQuoteDemandNotify>(2);
  KVTCombOrder combOrder = patterned<KVTCombOrder>(3);
  KVTEvent event = patterned<KVTEvent>(4);
};

// The lambdas refer to r, so the Records object must outlive the returned list. Expected numbers
// are decimal: event 0x1001 is awaited as 4097, 0x1011 as 4113 and 0x1021 as 4129.
std::vector<Callback> everyCall(const Records& r) {
  const std::string account = textOf(&r.account), order = textOf(&r.order);
  const std::string quote = textOf(&r.quote);
  return {
      {[](KVTSpi& s) { s.onStart(0, true); }, "onStart(0,true)"},
      {[](KVTSpi& s) { s.onStop(1001); }, "onStop(1001)"},
      {[](KVTSpi& s) { s.onServerReboot(); }, "onServerReboot()"},
      {[](KVTSpi& s) { s.onLogin(0, 2); }, "onLogin(0,2)"},
      {[](KVTSpi& s) { s.onLogout(-3); }, "onLogout(-3)"},
      {[](KVTSpi& s) { s.onChangePassword(1227); }, "onChangePassword(1227)"},
      {[&](KVTSpi& s) { s.onStaticDataReady(&r.account); }, "onStaticDataReady(" + account + ")"},
      {[&](KVTSpi& s) { s.onReadyToTrade(&r.account); }, "onReadyToTrade(" + account + ")"},
      {[&](KVTSpi& s) { s.onOrder(4, &r.order); }, "onOrder(4," + order + ")"},
      {[&](KVTSpi& s) { s.onCancelOrder(5, &r.order); }, "onCancelOrder(5," + order + ")"},
      {[&](KVTSpi& s) { s.onTrade(&r.trade); }, "onTrade(" + textOf(&r.trade) + ")"},
      {[&](KVTSpi& s) { s.onExecOrder(6, &r.order); }, "onExecOrder(6," + order + ")"},
      {[&](KVTSpi& s) { s.onCancelExecOrder(7, &r.order); }, "onCancelExecOrder(7," + order + ")"},
      {[&](KVTSpi& s) { s.onQuote(8, &r.quote); }, "onQuote(8," + quote + ")"},
      {[&](KVTSpi& s) { s.onCancelQuote(9, &r.quote); }, "onCancelQuote(9," + quote + ")"},
      {[&](KVTSpi& s) { s.onDemandQuote(10, r.demand); },
       "onDemandQuote(10,\"" + bytesOf(r.demand) + "\")"},
      {[&](KVTSpi& s) { s.onQuoteDemandNotify(r.notify); },
       "onQuoteDemandNotify(\"" + bytesOf(r.notify) + "\")"},
      {[&](KVTSpi& s) { s.onCombinePositions(11, r.combOrder); },
       "onCombinePositions(11,\"" + bytesOf(r.combOrder) + "\")"},
      {[&](KVTSpi& s) { s.onAccount(0x1001, 2, &r.account); }, "onAccount(4097,2," + account + ")"},
      {[&](KVTSpi& s) { s.onExchange(0x1011, 3, &r.exchange); },
       "onExchange(4113,3," + textOf(&r.exchange) + ")"},
      {[&](KVTSpi& s) { s.onInstrument(0x1021, &r.instrument); },
       "onInstrument(4129," + textOf(&r.instrument) + ")"},
      {[&](KVTSpi& s) { s.onBookUpdate(&r.marketData); },
       "onBookUpdate(" + textOf(&r.marketData) + ")"},
      {[&](KVTSpi& s) { s.onEvent(r.event); }, "onEvent(\"" + bytesOf(r.event) + "\")"},
      {[](KVTSpi& s) { s.onError(-14001, nullptr, 0); }, "onError(-14001,null,0)"},
  };
}

TEST(CCallbacks, EveryCallbackReachesItsEntryWithItsArguments) {
  KVTMMSpiC spi(everyCallback());
  Records records;
  for (const Callback& callback : everyCall(records)) {
    // Clearing before each call lets the check below demand exactly one line, which also catches a
    // callback that reaches two entries or the same one twice.
    heard.clear();
    callback.call(spi);
    EXPECT_THAT(heard, ElementsAre(callback.line));
  }
}

// With an empty table nothing could write to heard anyway; what counts in the first half is that
// the calls return instead of jumping through a null pointer. The second half removes a single
// entry and shows that its neighbour still works.
TEST(CCallbacks, ANullEntryIsSkippedAndTheOthersStillArrive) {
  KVTMMSpiC silent(KVTSpiCallbacks{});
  Records records;
  heard.clear();
  for (const Callback& callback : everyCall(records)) callback.call(silent);
  EXPECT_THAT(heard, IsEmpty());
  EXPECT_STREQ(silent.getVersion(), "4.1.1360-c492dfca");

  // heard is still empty from the check above, so the final expectation sees just the two calls
  // made on noOrders.
  KVTSpiCallbacks table = everyCallback();
  table.onOrder = nullptr;
  KVTMMSpiC noOrders(table);
  noOrders.onOrder(0, &records.order);
  noOrders.onTrade(&records.trade);
  EXPECT_THAT(heard, ElementsAre("onTrade(" + textOf(&records.trade) + ")"));
}

// Covers the callbacks that take their record by pointer. Those that take an object can't be
// called without one, and onError is left out because its null data is legitimate: the first test
// expects it to arrive as null.
TEST(CCallbacks, ACallbackWithoutItsRecordDoesNotReachTheProgram) {
  // Every entry is set here, so silence can only come from the null record and not from a null
  // entry.
  KVTMMSpiC spi(everyCallback());
  heard.clear();
  // The errors of batch and mass cancels come without a record.
  spi.onCancelOrder(-21004, nullptr);
  spi.onCancelQuote(-21024, nullptr);
  spi.onStaticDataReady(nullptr);
  spi.onReadyToTrade(nullptr);
  spi.onOrder(1, nullptr);
  spi.onTrade(nullptr);
  spi.onExecOrder(1, nullptr);
  spi.onCancelExecOrder(1, nullptr);
  spi.onQuote(1, nullptr);
  spi.onAccount(0x1001, 1, nullptr);
  spi.onExchange(0x1011, 1, nullptr);
  spi.onInstrument(0x1021, nullptr);
  spi.onBookUpdate(nullptr);
  EXPECT_THAT(heard, IsEmpty());
}

}  // namespace
}  // namespace kvt::c_api_test
