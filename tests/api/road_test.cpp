// The whole road of a trading day through the public interfaces, in C++ and in C, in both run
// modes: log in, an order that fills, one that rests and is canceled, positions and funds, log
// out and stop.
#include <kvt/kvt_api.h>
#include <kvt/kvt_c_api.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>

#include "api/objects_fixture.h"

namespace kvt::testing_support {
namespace {

/// What the program uses of the library, through the C++ object or through a C handle.
class Program {
 public:
  // Road holds its program as a pointer to this base, so deleting it must reach the derived
  // destructor; CProgram gives its handle back there.
  virtual ~Program() = default;
  // A 0 from start, login, insertOrder, cancelOrder or logout says only that the request was
  // taken. What became of it arrives later as a callback, which the test awaits on its recorder.
  virtual int start() = 0;
  virtual int login(const char* accountID, const char* password) = 0;
  virtual int insertOrder(const KVTOrderRequest& order) = 0;
  virtual int cancelOrder(uint8_t idType, int orderID, const KVTExchange* exchange) = 0;
  virtual int logout() = 0;
  virtual int stop() = 0;
  virtual const KVTAccount* account() = 0;
  virtual const KVTExchange* exchange(int index) = 0;
  virtual const KVTInstrument* instrument(const char* instrumentID) = 0;
  virtual const KVTPosition* longPosition(const KVTInstrument* instrument) = 0;
  virtual int tradeCount(const KVTAccount* account) = 0;
  virtual int orderCount(const KVTAccount* account) = 0;
};

// Forwards to the C++ object. The recorder is kept here and handed to the library only in start(),
// whereas the C program has to pass its callbacks when the handle is made.
class CppProgram : public Program {
 public:
  CppProgram(const std::string& config, RecordingSpi& spi)
      : api_(makeKVTApi(config.c_str())), spi_(spi) {}
  int start() override { return api_->start(&spi_); }
  int login(const char* accountID, const char* password) override {
    return api_->login(accountID, password);
  }
  int insertOrder(const KVTOrderRequest& order) override { return api_->insertOrder(order); }
  int cancelOrder(uint8_t idType, int orderID, const KVTExchange* exchange) override {
    return api_->cancelOrder(idType, orderID, exchange);
  }
  int logout() override { return api_->logout(); }
  int stop() override { return api_->stop(); }
  const KVTAccount* account() override { return api_->getAccount(); }
  const KVTExchange* exchange(int index) override { return api_->getExchange(index); }
  const KVTInstrument* instrument(const char* instrumentID) override {
    return api_->getInstrumentByID(instrumentID);
  }
  const KVTPosition* longPosition(const KVTInstrument* instrument) override {
    return instrument->getLongPosition();
  }
  int tradeCount(const KVTAccount* account) override { return account->getTradeCount(); }
  int orderCount(const KVTAccount* account) override { return account->getOrderCount(); }

 private:
  // Owns what the factory returned, so the session object goes when the program does. The recorder
  // is only referred to and has to outlive it.
  std::unique_ptr<KVTApi> api_;
  RecordingSpi& spi_;
};

/// The C program's callbacks hand every call to the test's recorder.
RecordingSpi* heard = nullptr;

// The table takes plain function pointers, so these lambdas can capture nothing and reach the
// recorder through `heard`, which must be set before the first callback. The braces zero the
// table, leaving callbacks not assigned here null.
KVTSpiCallbacks recordingCallbacks() {
  KVTSpiCallbacks callbacks{};
  callbacks.onStart = [](int code, bool first) { heard->onStart(code, first); };
  callbacks.onStop = [](int reason) { heard->onStop(reason); };
  callbacks.onLogin = [](int code, int exchanges) { heard->onLogin(code, exchanges); };
  callbacks.onLogout = [](int code) { heard->onLogout(code); };
  callbacks.onReadyToTrade = [](const KVTAccount* account) { heard->onReadyToTrade(account); };
  callbacks.onOrder = [](int code, const KVTOrder* order) { heard->onOrder(code, order); };
  callbacks.onCancelOrder = [](int code, const KVTOrder* order) {
    heard->onCancelOrder(code, order);
  };
  callbacks.onTrade = [](const KVTTrade* trade) { heard->onTrade(trade); };
  callbacks.onError = [](int code, void* data, uint64_t size) { heard->onError(code, data, size); };
  return callbacks;
}

// Runs the same road through the C functions. The caller picks the handle number, and the calls on
// the session pass the same one; a single number is enough because a test has one program at a
// time.
class CProgram : public Program {
 public:
  static constexpr int kHandle = 5;
  CProgram(const std::string& config, RecordingSpi& spi) {
    // Set before the handle exists, so no callback can find the pointer null.
    heard = &spi;
    const KVTSpiCallbacks callbacks = recordingCallbacks();
    // A constructor cannot return the result, so it is kept for start() to report.
    made_ = CKVTInit(config.c_str(), &callbacks, kHandle);
  }
  ~CProgram() override { CKVTRelease(kHandle); }
  // If making the handle failed, its code is returned here and CKVTStart is not called; the test
  // then stops at its first assertion, showing that code.
  int start() override { return made_ != 0 ? made_ : CKVTStart(kHandle); }
  int login(const char* accountID, const char* password) override {
    return CKVTLoginByAccountID(accountID, password, kHandle);
  }
  int insertOrder(const KVTOrderRequest& order) override {
    return CKVTInsertOrder(&order, kHandle);
  }
  int cancelOrder(uint8_t idType, int orderID, const KVTExchange* exchange) override {
    return CKVTCancelOrderByOrderIDEx(idType, orderID, exchange, kHandle);
  }
  int logout() override { return CKVTLogout(kHandle); }
  int stop() override { return CKVTStop(kHandle); }
  const KVTAccount* account() override { return CKVTGetAccount(kHandle); }
  const KVTExchange* exchange(int index) override { return CKVTGetExchange(index, kHandle); }
  const KVTInstrument* instrument(const char* instrumentID) override {
    return CKVTGetInstrumentByID(instrumentID, kHandle);
  }
  // Takes no handle: the position is reached from the instrument record itself, as the two counts
  // below are from the account.
  const KVTPosition* longPosition(const KVTInstrument* instrument) override {
    return CKVTGetLongPosition(instrument);
  }
  int tradeCount(const KVTAccount* account) override { return CKVTGetTradeCountByAccount(account); }
  int orderCount(const KVTAccount* account) override { return CKVTGetOrderCount(account); }

 private:
  int made_;
};

enum class Language { Cpp, C };
enum class RunMode { Normal, Minimal };
using RoadCase = std::tuple<Language, RunMode>;

class Road : public ApiAgainstStandIn, public ::testing::WithParamInterface<RoadCase> {
 protected:
  // The file has to be written before the program is made, because both constructors pass it on at
  // once. RUN_MODE=1 is the minimal mode, 0 the normal one.
  void SetUp() override {
    ApiAgainstStandIn::SetUp();
    const std::string config = writeConfig(minimal() ? "RUN_MODE=1\n" : "RUN_MODE=0\n");
    if (std::get<Language>(GetParam()) == Language::Cpp) {
      program = std::make_unique<CppProgram>(config, spi);
    } else {
      program = std::make_unique<CProgram>(config, spi);
    }
  }
  void TearDown() override {
    program.reset();
    ApiAgainstStandIn::TearDown();
  }
  bool minimal() const { return std::get<RunMode>(GetParam()) == RunMode::Minimal; }
  // An instrument without a position record counts as 0 held, so the before and after values can
  // be compared either way.
  int heldLong(const KVTInstrument* instrument) {
    const KVTPosition* position = program->longPosition(instrument);
    return position == nullptr ? 0 : position->position;
  }

  std::unique_ptr<Program> program;
};

/// The account's money, read out of the packed record.
struct Funds {
  double margin;
  double frozenMargin;
  double commission;
  double frozenCommission;
};

// Copies the values, since the account record is the library's own and changes as the session goes
// on: a kept pointer would show the same numbers before and after.
Funds fundsOf(const KVTAccount& account) {
  return {account.margin, account.frozenMargin, account.commission, account.frozenCommission};
}

// The stand-in trades copper at its pre-settlement price: a buy at it fills, one below rests.
constexpr double kCopperPrice = 70'000.0;

KVTOrderRequest buyOpen(const KVTInstrument* instrument, int32_t localID, double price) {
  KVTOrderRequest order{};
  order.localOrderID = localID;
  order.direction = KVT_DIRECTION_BUY;
  order.price = price;
  order.volume = 1;
  order.minVolume = 1;
  order.instrument = instrument;
  return order;
}

// One body for both languages and both modes; only the expectations after the cancel differ by
// mode. Each step awaits its callback before the next, as later steps use what it brought.
TEST_P(Road, FromLoginThroughAFillAndACancelToStop) {
  ASSERT_EQ(program->start(), 0);
  // The recorder's text is the callback's name and arguments: code 0, first start true. Likewise
  // "login 0 2" is code 0 with two exchanges.
  ASSERT_TRUE(spi.await("start 0 1"));
  ASSERT_EQ(program->login("880001", "Trade1234"), 0);
  ASSERT_TRUE(spi.await("login 0 2"));
  ASSERT_TRUE(spi.await("ready"));
  const KVTInstrument* copper = program->instrument("cu2606");
  const KVTExchange* shfe = program->exchange(0);
  const KVTAccount* account = program->account();
  ASSERT_TRUE(copper && shfe && account);
  // Taken after "ready" and before the first order, so the checks below measure this test's
  // changes and not what the day began with.
  const int heldBefore = heldLong(copper);
  const int tradesBefore = program->tradeCount(account);
  const int ordersBefore = program->orderCount(account);
  const Funds before = fundsOf(*account);

  ASSERT_EQ(program->insertOrder(buyOpen(copper, 1, kCopperPrice)), 0);
  ASSERT_TRUE(spi.await("trade 1 at 70000"));
  ASSERT_TRUE(spi.await("order 1 all-traded"));

  // The resting order is canceled by its system ID and exchange, which both run modes take.
  ASSERT_EQ(program->insertOrder(buyOpen(copper, 2, kCopperPrice - 1'000)), 0);
  // Must come before the cancel: the system ID is known only from the order's report, and
  // systemIdOf(2) looks it up there.
  ASSERT_TRUE(spi.await("order 2 queuing"));
  ASSERT_EQ(program->cancelOrder(KVT_ORDER_ID_TYPE_SYSTEM, spi.systemIdOf(2), shfe), 0);
  ASSERT_TRUE(spi.await("cancel 2 canceled"));
  // The cancel is heard once, by the canceled order's report; its answers call nothing.
  const auto calls = spi.calls();
  // Matches only calls that begin with "cancel ", so an order report that merely ends in
  // "canceled" is not counted.
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& call) { return call.rfind("cancel ", 0) == 0; }),
            1);

  const Funds after = fundsOf(*account);
  if (minimal()) {
    // Nothing is kept or computed: the positions and funds are the start of the day's.
    EXPECT_EQ(heldLong(copper), heldBefore);
    EXPECT_EQ(program->tradeCount(account), tradesBefore);
    EXPECT_EQ(program->orderCount(account), 0);
    // Compared exactly, as no arithmetic should have touched these values; the normal mode's sums
    // below allow for rounding.
    EXPECT_EQ(after.margin, before.margin);
    EXPECT_EQ(after.commission, before.commission);
  } else {
    // One lot of 5 t at 70000, 10 % margin by money, 3.0 commission a lot.
    EXPECT_EQ(heldLong(copper), heldBefore + 1);
    EXPECT_EQ(program->tradeCount(account), tradesBefore + 1);
    // The account lists the day's orders, the filled and the canceled one included.
    EXPECT_EQ(program->orderCount(account), ordersBefore + 2);
    // 1 lot x 5 t x 70000 = 350000, and 10 % of that is 35000. Only the filled order counts; the
    // canceled one adds neither margin nor commission.
    EXPECT_DOUBLE_EQ(after.margin, before.margin + 35'000.0);
    EXPECT_DOUBLE_EQ(after.commission, before.commission + 3.0);
  }
  // Nothing stays frozen once the resting order is gone.
  EXPECT_DOUBLE_EQ(after.frozenMargin, before.frozenMargin);
  EXPECT_DOUBLE_EQ(after.frozenCommission, before.frozenCommission);

  ASSERT_EQ(program->logout(), 0);
  ASSERT_TRUE(spi.await("logout 0"));
  ASSERT_EQ(program->stop(), 0);
  // Read without waiting, unlike the logout: onStop has to be heard before stop() returns, and
  // nothing may follow it.
  EXPECT_EQ(spi.calls().back(), "stop 1001");
}

// Gives names such as CppNormal and CMinimal. They must be unique and made of letters, digits or
// underscores, or GoogleTest rejects them.
std::string roadName(const ::testing::TestParamInfo<RoadCase>& info) {
  const bool c = std::get<Language>(info.param) == Language::C;
  const bool minimal = std::get<RunMode>(info.param) == RunMode::Minimal;
  return std::string(c ? "C" : "Cpp") + (minimal ? "Minimal" : "Normal");
}

// Two languages by two modes make four runs of the road.
INSTANTIATE_TEST_SUITE_P(LanguagesAndRunModes, Road,
                         ::testing::Combine(::testing::Values(Language::Cpp, Language::C),
                                            ::testing::Values(RunMode::Normal, RunMode::Minimal)),
                         roadName);

}  // namespace
}  // namespace kvt::testing_support
