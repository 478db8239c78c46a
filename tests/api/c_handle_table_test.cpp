// The C interface's handles: making and releasing API objects, the C layer's own refusals, and
// every forwarder handing its arguments to the API object and its result back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <kvt/kvt_c_api.h>

#include <cstring>
#include <functional>
#include <thread>

#include "api/c_recording_api.h"
#include "support/process_log.h"

namespace kvt::c_api_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kHandle = 3;
// A handle within the valid range that normally has no object, to tell "empty" apart from "out of
// range". Only the destructor test fills it, and it releases it again.
constexpr int kFreeHandle = 7;
// A table whose entries are all null is accepted by CKVTInit; only a null pointer to the table is
// refused.
const KVTSpiCallbacks kNoCallbacks{};

// Puts a recording maker into the process-wide handle table, so CKVTInit creates RecordingApi
// objects that write their calls to the journal. The table is shared by all tests, hence the
// cleanup after each one.
class CHandles : public ::testing::Test {
 protected:
  void SetUp() override {
    previousMaker = CHandleTable::instance().setMaker(&makeRecordingApi);
    // Besides the lines, this drops settings such as result, throwNext and onDestroy that an
    // earlier test may have left.
    journal = Journal{};
  }
  void TearDown() override {
    // Goes over all handles, because releasing a free one returns 0 and does nothing. An object
    // left behind would make the next test's CKVTInit on that handle return -2.
    for (int handle = 0; handle < CHandleTable::kHandleCount; ++handle) CKVTRelease(handle);
    CHandleTable::instance().setMaker(previousMaker);
  }
  /// An API object behind kHandle, with the journal cleared of its making.
  RecordingApi* made() {
    // EXPECT rather than ASSERT, since GoogleTest's fatal assertions can't be used in a function
    // that returns a value.
    EXPECT_EQ(CKVTInit("trader.ini", &kNoCallbacks, kHandle), 0);
    journal.lines.clear();
    return lastMade;
  }
  // What setMaker returned in SetUp. Null is a valid value here: it selects the library's own
  // factory.
  CApiMaker previousMaker = nullptr;
};

// Uses handles 0 and 15, the two ends of the valid range, and follows handle 0 through making, a
// refused second Init, release and reuse. The null configuration path must reach the maker
// unchanged.
TEST_F(CHandles, InitMakesOneObjectPerHandleAndReleaseDestroysIt) {
  EXPECT_EQ(CKVTInit("trader.ini", &kNoCallbacks, 0), 0);
  RecordingApi* first = lastMade;
  EXPECT_EQ(CKVTInit(nullptr, &kNoCallbacks, 15), 0);
  EXPECT_NE(lastMade.load(), first);
  EXPECT_THAT(journal.lines, ElementsAre("make(\"trader.ini\")", "make(null)"));

  // A used handle is busy and keeps its object.
  EXPECT_EQ(CKVTInit("other.ini", &kNoCallbacks, 0), -2);
  journal.lines.clear();
  // A journal line from login shows that handle 0 still has a working object after the refused
  // Init.
  EXPECT_EQ(CKVTLogin(0), 0);
  EXPECT_THAT(journal.lines, ElementsAre("login()"));

  journal.lines.clear();
  EXPECT_EQ(CKVTRelease(0), 0);
  EXPECT_THAT(journal.lines, ElementsAre("destroyed"));
  // The handle is valid but empty now, so a call on it gives -1, while a second release below
  // still gives 0 and adds no line.
  EXPECT_EQ(CKVTLogin(0), -1);
  EXPECT_EQ(CKVTRelease(0), 0);  // a free handle releases harmlessly
  EXPECT_THAT(journal.lines, ElementsAre("destroyed"));

  // The handle is free again.
  EXPECT_EQ(CKVTInit("again.ini", &kNoCallbacks, 0), 0);
  EXPECT_EQ(journal.lines.back(), "make(\"again.ini\")");
}

// Pins the codes of CKVTInit: -1 for a handle outside 0 to 15, -2 for a null callback table (or,
// in the test above, a used handle), and -4 when no API object could be made. The values -1 and 16
// lie just outside the range.
TEST_F(CHandles, RefusalsOfInitAndRelease) {
  for (int handle : {-1, 16, 1000}) {
    EXPECT_EQ(CKVTInit("trader.ini", &kNoCallbacks, handle), -1) << handle;
    EXPECT_EQ(CKVTRelease(handle), -1) << handle;
  }
  EXPECT_EQ(CKVTInit("trader.ini", nullptr, kHandle), -2);
  // An empty journal shows that these refusals come before the maker is called.
  EXPECT_THAT(journal.lines, IsEmpty());
  EXPECT_EQ(CKVTStart(kHandle), -1);

  // An API object that cannot be made leaves the handle free.
  CHandleTable::instance().setMaker([](const char*) -> KVTApi* { return nullptr; });
  EXPECT_EQ(CKVTInit("missing.ini", &kNoCallbacks, kHandle), -4);
  EXPECT_EQ(CKVTStart(kHandle), -1);
  // Functions that return a pointer answer an empty handle with null, where the others answer -1.
  EXPECT_EQ(CKVTGetAccount(kHandle), nullptr);

  // So does a maker that throws, and nothing leaves CKVTInit.
  CHandleTable::instance().setMaker(&makeRecordingApi);
  // Makes the maker throw. No exception may cross into a C caller, so CKVTInit turns it into the
  // same -4 as a null object.
  journal.throwNext = true;
  EXPECT_EQ(CKVTInit("trader.ini", &kNoCallbacks, kHandle), -4);
  EXPECT_EQ(CKVTStart(kHandle), -1);
}

TEST_F(CHandles, TheLibrarysOwnFactoryRefusesAConfigurationThatCannotBeRead) {
  // A null maker brings back the library's own factory, which fails here because the configuration
  // path doesn't exist.
  CHandleTable::instance().setMaker(nullptr);
  EXPECT_EQ(CKVTInit("/no/such/dir/trader.ini", &kNoCallbacks, kHandle), -4);
  EXPECT_EQ(CKVTGetExchangeCount(kHandle), -1);
}

TEST_F(CHandles, ReleaseDestroysOutsideTheTableLock) {
  made();
  // The API object's destructor calls the program back, which makes and releases another
  // handle: with the table still locked this would never return.
  journal.onDestroy = [] {
    // Making an object needs the handle table as well, so this succeeds only if CKVTRelease has
    // let go of the lock before destroying the outer object.
    EXPECT_EQ(CKVTInit("inner.ini", &kNoCallbacks, kFreeHandle), 0);
    EXPECT_EQ(CKVTRelease(kFreeHandle), 0);
  };
  EXPECT_EQ(CKVTRelease(kHandle), 0);
  // The first line is the outer object's, then the hook makes and destroys the inner one. The hook
  // has to run just once: the inner destruction would otherwise start it again.
  EXPECT_THAT(journal.lines, ElementsAre("destroyed", "make(\"inner.ini\")", "destroyed"));
}

TEST_F(CHandles, StartHandsOverTheHandlesCallbackTable) {
  // Static, because a lambda that becomes a C function pointer can't capture a local. It is
  // cleared at once since it would keep its lines if the test ran repeatedly.
  static std::vector<std::string> heard;
  heard.clear();
  KVTSpiCallbacks callbacks{};
  callbacks.onLogin = [](int errorCode, int exchangeCount) {
    heard.push_back("login " + std::to_string(errorCode) + " " + std::to_string(exchangeCount));
  };
  ASSERT_EQ(CKVTInit("trader.ini", &callbacks, kHandle), 0);
  callbacks.onLogin = nullptr;  // the table was copied
  RecordingApi* api = lastMade;
  // An arbitrary value other than 0, so that CKVTStart is seen to return the API object's own
  // result.
  journal.result = 17;
  EXPECT_EQ(CKVTStart(kHandle), 17);
  ASSERT_NE(api->startedWith, nullptr);
  EXPECT_STREQ(api->startedWith->getVersion(), "4.1.1360-c492dfca");
  // The caller's entry is null by now, so "login 0 2" can only come through the copy taken by
  // CKVTInit.
  api->startedWith->onLogin(0, 2);
  EXPECT_THAT(heard, ElementsAre("login 0 2"));
}

// The release destroys the API object and its callback object while onLogout is still on the
// stack. The callback object therefore must not touch its own members once the table entry has
// returned.
TEST_F(CHandles, ACallbackMayReleaseItsOwnHandle) {
  static KVTSpi* spi = nullptr;
  KVTSpiCallbacks callbacks{};
  callbacks.onLogout = [](int) { EXPECT_EQ(CKVTRelease(kHandle), 0); };
  ASSERT_EQ(CKVTInit("trader.ini", &callbacks, kHandle), 0);
  RecordingApi* api = lastMade;
  CKVTStart(kHandle);
  spi = api->startedWith;
  // After this call both api and spi point to destroyed objects, so the checks that follow use
  // only the journal and the handle.
  spi->onLogout(0);  // the callback object dies inside its own callback
  EXPECT_EQ(journal.lines.back(), "destroyed");
  EXPECT_EQ(CKVTLogout(kHandle), -1);
}

/// One forwarder called with distinctive arguments on a handle, as the C program writes it.
struct Forwarder {
  const char* name;
  // The result is an intptr_t because it has to hold an int as well as a pointer cast to an
  // integer; one list then serves both kinds of function.
  std::function<intptr_t(int handle)> call;
  std::string expected;  // the journal line of the API object's call
  // Selects the failure value that the tests expect: 0, meaning a null pointer, if true, and -1 if
  // false.
  bool returnsPointer = false;
};

/// The records and arguments the forwarders get.
struct Arguments {
  // Every patterned record has its own seed, so a forwarder that passed the wrong one would write
  // different bytes. The zeroed records further down are told apart by their addresses.
  KVTOrderRequest orders[2] = {patterned<KVTOrderRequest>(1), patterned<KVTOrderRequest>(50)};
  KVTCancelRequest cancels[2] = {patterned<KVTCancelRequest>(3), patterned<KVTCancelRequest>(30)};
  KVTExecOrderRequest execOrder = patterned<KVTExecOrderRequest>(5);
  KVTQuoteRequest quote = patterned<KVTQuoteRequest>(7);
  KVTQuoteDemand demand = patterned<KVTQuoteDemand>(9);
  KVTCombPositionRequest comb = patterned<KVTCombPositionRequest>(11);
  KVTReportFilter reportFilter = patterned<KVTReportFilter>(13);
  KVTOrder order{};
  KVTOrder secondOrder{};
  // Points at members of this same object. A copy of Arguments would still point into the
  // original, so it is handed around by reference.
  const KVTOrder* orderList[2] = {&order, &secondOrder};
  KVTQuote liveQuote{};
  KVTExchange exchange{};
  KVTInstrument instrument{};
  // The -1 shows the conversion to unsigned ids: the mass cancels are expected to write it as
  // 4294967295.
  int ids[3] = {5, -1, 7};
  int priorities[3] = {2, 1, 3};
  // Its size must agree with the 64 that the CKVTBuildWarmOrder call states.
  unsigned char buffer[64] = {};
};

// Lists each forwarder with the journal line its call must leave; three tests run through it, so a
// function added here is checked for passing arguments, for empty handles and for exceptions. The
// lambdas refer to `a`, which must outlive the list. CKVTStart, CKVTEnableAutoCombinePosition,
// CKVTGetReportFilter and the searches don't fit this form and are tested separately.
std::vector<Forwarder> forwarders(Arguments& a) {
  const std::string exchange = textOf(&a.exchange);
  const std::string instrument = textOf(&a.instrument);
  return {
      {"CKVTStop", [](int h) { return CKVTStop(h); }, "stop()"},
      {"CKVTLogin", [](int h) { return CKVTLogin(h); }, "login()"},
      {"CKVTLoginByAccountID", [](int h) { return CKVTLoginByAccountID("8001", "pw", h); },
       "login(\"8001\",\"pw\")"},
      {"CKVTLoginByAccountID null", [](int h) { return CKVTLoginByAccountID(nullptr, "pw", h); },
       "login(null,\"pw\")"},
      {"CKVTLoginByAllInfo",
       [](int h) { return CKVTLoginByAllInfo("8001", "pw", "app", "auth", h); },
       "login(\"8001\",\"pw\",\"app\",\"auth\")"},
      {"CKVTLogout", [](int h) { return CKVTLogout(h); }, "logout()"},
      {"CKVTChangePassword", [](int h) { return CKVTChangePassword("old", "new", h); },
       "changePassword(\"old\",\"new\")"},
      {"CKVTInsertOrder", [&](int h) { return CKVTInsertOrder(&a.orders[0], h); },
       "insertOrder(\"" + bytesOf(a.orders[0]) + "\")"},
      {"CKVTInsertOrders", [&](int h) { return CKVTInsertOrders(a.orders, 2, h); },
       "insertOrders(\"" + bytesOf(a.orders[0]) + " " + bytesOf(a.orders[1]) + "\",2)"},
      {"CKVTCancelOrder", [&](int h) { return CKVTCancelOrder(&a.order, h); },
       "cancelOrder(" + textOf(&a.order) + ")"},
      {"CKVTCancelOrderByOrderID", [](int h) { return CKVTCancelOrderByOrderID(2, -7, h); },
       "cancelOrder(2,-7)"},
      {"CKVTCancelOrderByOrderIDEx",
       [&](int h) { return CKVTCancelOrderByOrderIDEx(1, 42, &a.exchange, h); },
       "cancelOrder(1,42," + exchange + ")"},
      {"CKVTCancelOrderExtend",
       [&](int h) { return CKVTCancelOrderExtend(&a.cancels[0], &a.exchange, h); },
       "cancelOrder(\"" + bytesOf(a.cancels[0]) + "\"," + exchange + ")"},
      {"CKVTCancelOrders", [&](int h) { return CKVTCancelOrders(a.orderList, 2, h); },
       "cancelOrders(\"" + textOf(&a.order) + " " + textOf(&a.secondOrder) + "\",2)"},
      {"CKVTCancelOrdersByOrderIDs",
       [&](int h) { return CKVTCancelOrdersByOrderIDs(0, a.ids, 3, h); },
       "cancelOrders(0," + textOf(a.ids) + ",3)"},
      // Where the API gives a null list a meaning of its own, the C layer passes it on.
      {"CKVTCancelOrdersByOrderIDs null",
       [](int h) { return CKVTCancelOrdersByOrderIDs(1, nullptr, 2, h); },
       "cancelOrders(1,null,2)"},
      {"CKVTCancelOrdersExtend",
       [&](int h) { return CKVTCancelOrdersExtend(a.cancels, 2, &a.exchange, h); },
       "cancelOrders(\"" + bytesOf(a.cancels[0]) + " " + bytesOf(a.cancels[1]) + "\",2," +
           exchange + ")"},
      {"CKVTCancelOrdersByFilter", [](int h) { return CKVTCancelOrdersByFilter("cu25", 65535, h); },
       "cancelOrders(\"cu25\",65535)"},
      {"CKVTCancelMassOrders",
       [&](int h) { return CKVTCancelMassOrders(1, a.ids, 3, &a.exchange, h); },
       "cancelMassOrders(1,\"5 4294967295 7\",3," + exchange + ")"},
      {"CKVTInsertExecOrder", [&](int h) { return CKVTInsertExecOrder(&a.execOrder, h); },
       "insertExecOrder(\"" + bytesOf(a.execOrder) + "\")"},
      {"CKVTCancelExecOrder", [&](int h) { return CKVTCancelExecOrder(&a.order, h); },
       "cancelExecOrder(" + textOf(&a.order) + ")"},
      {"CKVTCancelExecOrderByOrderID", [](int h) { return CKVTCancelExecOrderByOrderID(0, 5, h); },
       "cancelExecOrder(0,5)"},
      {"CKVTCancelExecOrderByOrderIDEx",
       [&](int h) { return CKVTCancelExecOrderByOrderIDEx(1, 6, &a.exchange, h); },
       "cancelExecOrder(1,6," + exchange + ")"},
      {"CKVTInsertQuote", [&](int h) { return CKVTInsertQuote(&a.quote, h); },
       "insertQuote(\"" + bytesOf(a.quote) + "\")"},
      {"CKVTCancelQuote", [&](int h) { return CKVTCancelQuote(&a.liveQuote, h); },
       "cancelQuote(" + textOf(&a.liveQuote) + ")"},
      {"CKVTCancelQuoteByOrderID", [](int h) { return CKVTCancelQuoteByOrderID(0, 9, h); },
       "cancelQuote(0,9)"},
      {"CKVTCancelQuoteByOrderIDEx",
       [&](int h) { return CKVTCancelQuoteByOrderIDEx(2, 10, &a.exchange, h); },
       "cancelQuote(2,10," + exchange + ")"},
      {"CKVTCancelQuoteExtend",
       [&](int h) { return CKVTCancelQuoteExtend(&a.cancels[1], nullptr, h); },
       "cancelQuote(\"" + bytesOf(a.cancels[1]) + "\",null)"},
      {"CKVTCancelMassQuotes",
       [&](int h) { return CKVTCancelMassQuotes(0, a.ids, 2, &a.exchange, h); },
       "cancelMassQuotes(0,\"5 4294967295\",2," + exchange + ")"},
      {"CKVTDemandQuoteByLocalID",
       [&](int h) { return CKVTDemandQuoteByLocalID(&a.instrument, 77, h); },
       "demandQuote(" + instrument + ",77)"},
      {"CKVTDemandQuote", [&](int h) { return CKVTDemandQuote(&a.demand, h); },
       "demandQuote(\"" + bytesOf(a.demand) + "\")"},
      {"CKVTCombinePositions", [&](int h) { return CKVTCombinePositions(&a.comb, h); },
       "combinePositions(\"" + bytesOf(a.comb) + "\")"},
      {"CKVTSubscribe", [&](int h) { return CKVTSubscribe(&a.instrument, h); },
       "subscribe(" + instrument + ")"},
      {"CKVTUnsubscribe", [](int h) { return CKVTUnsubscribe(nullptr, h); }, "unsubscribe(null)"},
      {"CKVTUpdateBook",
       [&](int h) { return CKVTUpdateBook(&a.instrument, 1.5, 1.25, 3, 1.75, 4, h); },
       "updateBook(" + instrument + ",1.5,1.25,3,1.75,4)"},
      {"CKVTSyncFunds", [](int h) { return CKVTSyncFunds(250, h); }, "syncFunds(250)"},
      {"CKVTBuildWarmOrder",
       [&](int h) { return CKVTBuildWarmOrder(a.buffer, 64, &a.instrument, h); },
       "buildWarmOrder(" + textOf(a.buffer) + ",64," + instrument + ")"},
      {"CKVTGetExchangeCount", [](int h) { return CKVTGetExchangeCount(h); }, "getExchangeCount()"},
      {"CKVTGetInstrumentCount", [](int h) { return CKVTGetInstrumentCount(h); },
       "getInstrumentCount()"},
      {"CKVTGetCombInstrumentCount", [](int h) { return CKVTGetCombInstrumentCount(h); },
       "getCombInstrumentCount()"},
      {"CKVTGetProductCount", [](int h) { return CKVTGetProductCount(h); }, "getProductCount()"},
      {"CKVTSetConfig", [](int h) { return CKVTSetConfig("RUN_MODE", "1", h); },
       "setConfig(\"RUN_MODE\",\"1\")"},
      {"CKVTSetReportFilter", [&](int h) { return CKVTSetReportFilter(&a.reportFilter, h); },
       "setReportFilter(\"" + bytesOf(a.reportFilter) + "\")"},
      {"CKVTSetChannelPriorities",
       [&](int h) { return CKVTSetChannelPriorities(&a.exchange, a.priorities, 3, 2, h); },
       "setChannelPriorities(" + exchange + "," + textOf(a.priorities) + ",3,2)"},
      {"CKVTGetAccount", [](int h) { return reinterpret_cast<intptr_t>(CKVTGetAccount(h)); },
       "getAccount()", true},
      {"CKVTGetExchange", [](int h) { return reinterpret_cast<intptr_t>(CKVTGetExchange(3, h)); },
       "getExchange(3)", true},
      {"CKVTGetInstrument",
       [](int h) { return reinterpret_cast<intptr_t>(CKVTGetInstrument(4, h)); },
       "getInstrument(4)", true},
      {"CKVTGetInstrumentByID",
       [](int h) { return reinterpret_cast<intptr_t>(CKVTGetInstrumentByID("cu2506", h)); },
       "getInstrumentByID(\"cu2506\")", true},
      {"CKVTGetCombInstrument",
       [](int h) { return reinterpret_cast<intptr_t>(CKVTGetCombInstrument(5, h)); },
       "getCombInstrument(5)", true},
      {"CKVTGetCombInstrumentByID",
       [](int h) { return reinterpret_cast<intptr_t>(CKVTGetCombInstrumentByID("SP a&b", h)); },
       "getCombInstrumentByID(\"SP a&b\")", true},
      {"CKVTGetProduct", [](int h) { return reinterpret_cast<intptr_t>(CKVTGetProduct(6, h)); },
       "getProduct(6)", true},
      {"CKVTGetProductByID",
       [](int h) { return reinterpret_cast<intptr_t>(CKVTGetProductByID("cu", h)); },
       "getProductByID(\"cu\")", true},
      {"CKVTGetConfig",
       [](int h) { return reinterpret_cast<intptr_t>(CKVTGetConfig("RUN_MODE", h)); },
       "getConfig(\"RUN_MODE\")", true},
  };
}

TEST_F(CHandles, EveryForwarderPassesItsArgumentsAndTheResult) {
  made();
  Arguments arguments;
  // Supplies a different address for each forwarder to return. They are only compared, never read
  // as records, and the list must not grow beyond 64 entries.
  char anchors[64];
  int next = 0;
  for (const Forwarder& forwarder : forwarders(arguments)) {
    SCOPED_TRACE(forwarder.name);
    journal.lines.clear();
    // Changes with every forwarder, so a fixed or leftover result can't match: the first expects
    // -30000, the third -30002.
    journal.result = -30000 - next;
    journal.pointerResult = &anchors[next];
    const intptr_t expected = forwarder.returnsPointer ? reinterpret_cast<intptr_t>(&anchors[next])
                                                       : static_cast<intptr_t>(-30000 - next);
    EXPECT_EQ(forwarder.call(kHandle), expected);
    // Exactly one line: the forwarder calls the API object once and calls nothing else on it.
    EXPECT_THAT(journal.lines, ElementsAre(forwarder.expected));
    ++next;
  }
  journal.lines.clear();
  // Returns nothing, so it can't stand in the list, and its journal line is all there is to
  // compare.
  CKVTEnableAutoCombinePosition(true, kHandle);
  EXPECT_THAT(journal.lines, ElementsAre("enableAutoCombinePosition(true)"));
}

TEST_F(CHandles, EveryForwarderRefusesAHandleWithoutAnObject) {
  // Puts an object behind kHandle, so that a call sent to the wrong handle would leave a line in
  // the journal and fail the last check.
  made();
  Arguments arguments;
  // One handle that is in range but empty, and one on either side of the range; all three must be
  // answered alike.
  for (int handle : {kFreeHandle, -1, 16}) {
    for (const Forwarder& forwarder : forwarders(arguments)) {
      EXPECT_EQ(forwarder.call(handle), forwarder.returnsPointer ? 0 : -1)
          << forwarder.name << " on " << handle;
    }
    EXPECT_EQ(CKVTStart(handle), -1);
    // Has no result to check; that it did nothing shows in the empty journal.
    CKVTEnableAutoCombinePosition(true, handle);
  }
  EXPECT_THAT(journal.lines, IsEmpty());
}

TEST_F(CHandles, AnExceptionOfTheApiObjectStopsAtTheCFunction) {
  made();
  Arguments arguments;
  for (const Forwarder& forwarder : forwarders(arguments)) {
    // Set anew for every forwarder, since it arms a single throw. The caller then gets the same
    // value as for an empty handle, so only the log tells the two cases apart.
    journal.throwNext = true;
    EXPECT_EQ(forwarder.call(kHandle), forwarder.returnsPointer ? 0 : -1) << forwarder.name;
  }
  journal.throwNext = true;
  CKVTEnableAutoCombinePosition(false, kHandle);
  // The log entry carries the name of the C function and the text of the exception; one forwarder
  // stands for the rest.
  EXPECT_NE(testing_support::processLogText().find("CKVTInsertOrder: exception caught: recorded "
                                                   "failure."),
            std::string::npos);
}

TEST_F(CHandles, NullRecordsAndOversizedBatchesAreRefusedBeforeTheApiObject) {
  made();
  Arguments a;
  // Seventeen is one more than the largest batch, and the arrays really have that many elements,
  // so the count is the only reason for a refusal.
  KVTOrderRequest manyOrders[17] = {};
  KVTCancelRequest manyCancels[17] = {};
  const KVTOrder* manyOrderPointers[17] = {};
  // The calls run while this array is being initialized, before the loop compares anything. A null
  // record gives -2. A batch that is too large gives -3, and so do null priorities in
  // CKVTSetChannelPriorities.
  const struct {
    const char* name;
    int result;
    int expected;
  } cases[] = {
      {"CKVTInsertOrder", CKVTInsertOrder(nullptr, kHandle), -2},
      {"CKVTInsertOrders null", CKVTInsertOrders(nullptr, 1, kHandle), -2},
      {"CKVTInsertOrders 17", CKVTInsertOrders(manyOrders, 17, kHandle), -3},
      {"CKVTCancelOrderExtend", CKVTCancelOrderExtend(nullptr, &a.exchange, kHandle), -2},
      {"CKVTCancelOrders null", CKVTCancelOrders(nullptr, 1, kHandle), -2},
      {"CKVTCancelOrders 17", CKVTCancelOrders(manyOrderPointers, 17, kHandle), -3},
      {"CKVTCancelOrdersExtend null", CKVTCancelOrdersExtend(nullptr, 1, nullptr, kHandle), -2},
      {"CKVTCancelOrdersExtend 17", CKVTCancelOrdersExtend(manyCancels, 17, nullptr, kHandle), -3},
      {"CKVTInsertExecOrder", CKVTInsertExecOrder(nullptr, kHandle), -2},
      {"CKVTInsertQuote", CKVTInsertQuote(nullptr, kHandle), -2},
      {"CKVTCancelQuoteExtend", CKVTCancelQuoteExtend(nullptr, &a.exchange, kHandle), -2},
      {"CKVTDemandQuote", CKVTDemandQuote(nullptr, kHandle), -2},
      {"CKVTCombinePositions", CKVTCombinePositions(nullptr, kHandle), -2},
      {"CKVTSetReportFilter", CKVTSetReportFilter(nullptr, kHandle), -2},
      {"CKVTGetReportFilter", CKVTGetReportFilter(nullptr, kHandle), -2},
      {"CKVTindOrders", CKVTindOrders(nullptr, 0, nullptr, kHandle), -2},
      {"CKVTindTrades", CKVTindTrades(nullptr, 0, nullptr, kHandle), -2},
      {"CKVTindQuotes", CKVTindQuotes(nullptr, 0, nullptr, kHandle), -2},
      // The C form names its exchange even where the account has only one.
      {"CKVTSetChannelPriorities exchange",
       CKVTSetChannelPriorities(nullptr, a.priorities, 3, 1, kHandle), -2},
      {"CKVTSetChannelPriorities priorities",
       CKVTSetChannelPriorities(&a.exchange, nullptr, 3, 1, kHandle), -3},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
  EXPECT_THAT(journal.lines, IsEmpty());

  // Sixteen is a full batch, not too many.
  EXPECT_EQ(CKVTInsertOrders(manyOrders, 16, kHandle), 0);
  // The sixteen pointers are all null, yet the call goes through: the C layer checks the list and
  // its length, not the entries.
  EXPECT_EQ(CKVTCancelOrders(manyOrderPointers, 16, kHandle), 0);
  EXPECT_EQ(CKVTCancelOrdersExtend(manyCancels, 16, nullptr, kHandle), 0);
  // One line for each of the three full batches, so every one of them reached the API object.
  EXPECT_EQ(journal.lines.size(), 3u);
}

TEST_F(CHandles, TheReportFilterIsCopiedOutOnlyWhenTheApiObjectGaveOne) {
  made();
  KVTReportFilter filter = patterned<KVTReportFilter>(1);
  EXPECT_EQ(CKVTGetReportFilter(&filter, kHandle), 0);
  // The recording object answers with the pattern of seed 0x40, so the caller's former contents,
  // seed 1, must be gone.
  EXPECT_EQ(bytesOf(filter), bytesOf(patterned<KVTReportFilter>(0x40)));

  // With a negative result the caller's record has to keep its bytes, which is why it is filled
  // with seed 1 again before the call.
  journal.result = -10001;
  filter = patterned<KVTReportFilter>(1);
  EXPECT_EQ(CKVTGetReportFilter(&filter, kHandle), -10001);
  EXPECT_EQ(bytesOf(filter), bytesOf(patterned<KVTReportFilter>(1)));
}

TEST_F(CHandles, SearchesWriteIntoTheCallersOwnArray) {
  made();
  KVTOrder found[3]{};
  journal.matches = {&found[0], &found[1], &found[2]};
  const KVTOrderFilter filter = patterned<KVTOrderFilter>(21);
  const std::string filterText = "\"" + bytesOf(filter) + "\"";

  // Capacity 0 counts and writes nothing.
  const KVTOrder* orders[3] = {nullptr, nullptr, nullptr};
  // The result is the number of matches, not of pointers written. A program can count with
  // capacity 0, then provide an array of that size.
  EXPECT_EQ(CKVTindOrders(&filter, 0, orders, kHandle), 3);
  EXPECT_THAT(orders, ElementsAre(nullptr, nullptr, nullptr));
  // Fewer places than matches: the first ones, into the very array the program gave.
  EXPECT_EQ(CKVTindOrders(&filter, 2, orders, kHandle), 3);
  EXPECT_THAT(orders, ElementsAre(&found[0], &found[1], nullptr));
  // No array: nothing can be written, so the search only counts.
  EXPECT_EQ(CKVTindOrders(&filter, 5, nullptr, kHandle), 3);
  EXPECT_THAT(journal.lines, ElementsAre("findOrders(" + filterText + ",0,null)",
                                         "findOrders(" + filterText + ",2," + textOf(orders) + ")",
                                         "findOrders(" + filterText + ",0,null)"));

  journal.lines.clear();
  KVTTrade trade{};
  KVTQuote quote{};
  const KVTTrade* trades[1] = {};
  const KVTQuote* quotes[1] = {};
  const KVTTradeFilter tradeFilter = patterned<KVTTradeFilter>(2);
  const KVTQuoteFilter quoteFilter = patterned<KVTQuoteFilter>(4);
  // The same journal list feeds all three kinds of search, so it is refilled with a record of the
  // fitting type before each call.
  journal.matches = {&trade};
  EXPECT_EQ(CKVTindTrades(&tradeFilter, 1, trades, kHandle), 1);
  EXPECT_EQ(trades[0], &trade);
  journal.matches = {&quote};
  EXPECT_EQ(CKVTindQuotes(&quoteFilter, 1, quotes, kHandle), 1);
  EXPECT_EQ(quotes[0], &quote);
  EXPECT_THAT(journal.lines,
              ElementsAre("findTrades(\"" + bytesOf(tradeFilter) + "\",1," + textOf(trades) + ")",
                          "findQuotes(\"" + bytesOf(quoteFilter) + "\",1," + textOf(quotes) + ")"));
}

// Six threads use handles 0 to 5, one each, and make and release an object 200 times. Any result
// other than 0 would mean that one thread's work on the shared table disturbed another's handle.
TEST_F(CHandles, HandlesOfDifferentThreadsAreIndependent) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int round = 0; round < kRounds; ++round) {
        // A failed ASSERT leaves only this thread's lambda; the other threads carry on and are
        // still joined.
        ASSERT_EQ(CKVTInit(nullptr, &kNoCallbacks, t), 0);
        ASSERT_EQ(CKVTGetExchangeCount(t), 0);
        ASSERT_EQ(CKVTRelease(t), 0);
      }
    });
  }
  // All threads must have ended before TearDown releases the handles and changes the maker.
  for (std::thread& thread : threads) thread.join();
}

}  // namespace
}  // namespace kvt::c_api_test
