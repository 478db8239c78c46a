// A session storage fed by hand: a host that keeps posted tasks until the test runs them, a
// callback adapter that records what it is told, and builders of the static records.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/task.h"
#include "mirror/kvt_spi_adapter.h"
#include "mirror/session_storage.h"
#include "model/money_calculator.h"
#include "session/session_config.h"
#include "wire/ftd_fields.h"

namespace kvt::mirror_test {

// N is deduced from the member, so the copy cannot run past it. The member is cleared first, which
// leaves no rest of a longer earlier text. A text of N or more characters is cut to N and has no
// terminating zero, so readers must stop at the field's size.
template <size_t N>
void setText(char (&member)[N], const std::string& text) {
  std::memset(member, 0, N);
  std::memcpy(member, text.data(), std::min(text.size(), N));
}

/// A packed member read by value, as EXPECT_EQ would otherwise bind a reference to it.
template <class T>
T val(const T value) {
  return value;
}

/// The session as the storage sees it; posted tasks wait here for runPosted.
class FakeHost : public KvtStorageHost {
 public:
  // Starts from a default SessionConfig, held by value, so the pointer handed out by
  // sessionConfig() lives as long as the host.
  FakeHost() : config_(SessionConfig{}) {}
  const SharedSessionConfig* sessionConfig() const override { return &config_; }
  // Takes ownership and runs nothing, so a test can look at the state between the posting of a
  // task and its work.
  void postStorageTask(std::unique_ptr<Task> task) override { posted.push_back(std::move(task)); }

  /// Runs and deletes the posted tasks in order, as the TCP worker's ring does; their results.
  std::vector<int> runPosted() {
    // The results stand in posting order. The tasks are destroyed only after the last one has run,
    // and a second call returns results only for tasks posted since.
    std::vector<int> results;
    for (auto& task : posted) results.push_back(task->doTask());
    posted.clear();
    return results;
  }
  // Gives write access to the same object sessionConfig() points to, so a test can change settings
  // through it.
  SharedSessionConfig& config() { return config_; }

  std::vector<std::unique_ptr<Task>> posted;

 private:
  SharedSessionConfig config_;
};

/// Records the callbacks the mirror makes; every other one fails the test when called.
class RecordingSpi : public KVTSpiAdapter {
 public:
  // Keeps the pointer as it was passed, not a copy. What it points to is the account's state when
  // the test reads it, not when the call was made.
  struct AccountCall {
    int event;
    int value;
    const KVTAccount* account;
  };
  struct InstrumentCall {
    int event;
    const KVTInstrument* instrument;
  };

  void onAccount(int event, int value, const KVTAccount* account) override {
    accounts.push_back({event, value, account});
  }
  void onInstrument(int event, const KVTInstrument* instrument) override {
    instruments.push_back({event, instrument});
  }
  void onBookUpdate(const KVTMarketData* marketData) override { books.push_back(marketData); }
  // Keeps the code alone; the other two arguments are dropped.
  void onError(int errorCode, void*, uint64_t) override { errors.push_back(errorCode); }

  void onStart(int, bool) override { unexpected(); }
  void onStop(int) override { unexpected(); }
  void onServerReboot() override { unexpected(); }
  void onLogin(int, int) override { unexpected(); }
  void onLogout(int) override { unexpected(); }
  void onChangePassword(int) override { unexpected(); }
  void onStaticDataReady(const KVTAccount*) override { unexpected(); }
  void onReadyToTrade(const KVTAccount*) override { unexpected(); }
  void onOrder(int, const KVTOrder*) override { unexpected(); }
  void onCancelOrder(int, const KVTOrder*) override { unexpected(); }
  void onTrade(const KVTTrade*) override { unexpected(); }
  void onExecOrder(int, const KVTOrder*) override { unexpected(); }
  void onCancelExecOrder(int, const KVTOrder*) override { unexpected(); }
  void onQuote(int, const KVTQuote*) override { unexpected(); }
  void onCancelQuote(int, const KVTQuote*) override { unexpected(); }
  void onDemandQuote(int, KVTQuoteDemand) override { unexpected(); }
  void onQuoteDemandNotify(KVTQuoteDemandNotify) override { unexpected(); }
  void onCombinePositions(int, KVTCombOrder) override { unexpected(); }
  void onExchange(int, int, const KVTExchange*) override { unexpected(); }
  void onEvent(KVTEvent) override { unexpected(); }

  std::vector<AccountCall> accounts;
  std::vector<InstrumentCall> instruments;
  std::vector<const KVTMarketData*> books;
  std::vector<int> errors;
  int unexpectedCalls = 0;

 private:
  // Raises the counter and lets the caller go on, so a test sees such a call by comparing
  // unexpectedCalls with 0.
  void unexpected() { ++unexpectedCalls; }
};

/// Counts the revaluations it is asked for and the prices they name.
class RecordingMoneyCalculator : public KvtMoneyCalculator {
 public:
  // Notes the price and reports success with 0. The instrument is left untouched, so no profit
  // changes through this double.
  int32_t updatePositionProfit(KVTInstrumentInternal*, double price) override {
    profitPrices.push_back(price);
    return 0;
  }
  int32_t updateOptionsMargin(KVTInstrumentInternal*, double price) override {
    marginPrices.push_back(price);
    return 0;
  }
  std::vector<double> profitPrices;
  std::vector<double> marginPrices;
};

/// The storage of one session with its host and callbacks, and the static records of a
/// trading day built by hand.
class StorageFixture {
 public:
  // The day the storage runs on and the default day of deposit(), so the two agree unless a test
  // passes another day.
  static constexpr const char* kTradingDay = "20250314";

  // Hands the storage the addresses of the host and the adapter, and sets the trading day here
  // because some tests push records without calling login.
  StorageFixture() {
    storage.setSession(&host);
    storage.setSpi(&spi);
    storage.setTradingDay(kTradingDay);
  }

  /// The login's exchanges, in the order given.
  void login(std::vector<uint8_t> codes) {
    // Builds the answer with parallel arrays: the same position holds an exchange's client index,
    // token and descriptor. For {1, 3}, exchange 1 gets client index 3 and token 500, exchange 3
    // gets 4 and 501. The list must not be longer than those arrays.
    FtdRspUserLogin answer{};
    setText(answer.TradingDay, kTradingDay);
    answer.ExchangeNum = static_cast<uint8_t>(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
      answer.ClientIndex[i] = static_cast<uint8_t>(3 + i);
      answer.Token[i] = 500 + static_cast<uint32_t>(i);
      answer.exchangeDescriptor[i] = codes[i];
    }
    storage.exchanges().initExchanges(answer);
  }

  // Passes the record as raw bytes with its own size, as if it had come off the wire, and returns
  // the storage's result code. The type must therefore be the exact wire record of the event.
  // Tests that don't look at sequence numbers leave seqNo at 1.
  template <class Record>
  int sync(uint32_t eventID, const Record& record, uint32_t seqNo = 1) {
    return storage.storeSync(eventID, reinterpret_cast<const uint8_t*>(&record), sizeof record, 2,
                             seqNo);
  }

  // Gives each instrument the same multiple of 10, tick and settlement price, so tests differ only
  // in the identifying fields. Empty group or product IDs are allowed and lead to the
  // placeholders. Fields not set here are zero.
  static FtdPreInstrument instrument(uint8_t exchange, uint32_t index, const std::string& id,
                                     const std::string& group, const std::string& product,
                                     char productClass = '1') {
    FtdPreInstrument r{};
    r.exchangeDescriptor = exchange;
    r.instrumentIndex = index;
    setText(r.instrumentID, id);
    setText(r.productGroupID, group);
    setText(r.productID, product);
    r.productClass = productClass;
    r.volumeMultiple = 10;
    r.priceTick = 0.5;
    r.preSettlementPrice = 100;
    return r;
  }
  static FtdPreInstrument option(uint8_t exchange, uint32_t index, const std::string& id,
                                 const std::string& group, const std::string& product,
                                 const std::string& underlying) {
    // Starts from a plain instrument with class '2' instead of the default '1', then adds what
    // only options have. The underlying is just a name here; the storage looks it up.
    FtdPreInstrument r = instrument(exchange, index, id, group, product, '2');
    setText(r.underlyingInstrID, underlying);
    r.optionsType = '1';
    return r;
  }
  // The family and cluster numbers turn into text IDs in the mirror: family 7 and cluster 30 are
  // found as "7" and "30".
  static FtdInstrumentCombMarginParam cffexParam(uint32_t index, uint32_t family, uint32_t cluster,
                                                 double intraInstrumentRate,
                                                 double intraFamilyRate) {
    FtdInstrumentCombMarginParam r{};
    r.exchangeDescriptor = 5;
    r.instrumentIndex = index;
    r.byExchange.raw[0] = '1';  // hedge flag of the parameter block
    r.byExchange.cffex.enabled = 1;
    r.byExchange.cffex.familyNumber = family;
    r.byExchange.cffex.clusterNumber = cluster;
    r.byExchange.cffex.intraInstrumentRate = intraInstrumentRate;
    r.byExchange.cffex.intraFamilyRate = intraFamilyRate;
    r.byExchange.cffex.optionsFloorRate = 0.25;
    return r;
  }
  // Carries no rates or cluster number. The tests find the families of such instruments in the
  // cluster named spbm-cluster.
  static FtdInstrumentCombMarginParam czceParam(uint32_t index) {
    FtdInstrumentCombMarginParam r{};
    r.exchangeDescriptor = 4;
    r.instrumentIndex = index;
    r.byExchange.raw[0] = '1';
    return r;
  }
  // Lets the test choose enabled, as a record with 0 is accepted but links no family. The margin
  // and rate are fixed so that tests can recognise them in the family.
  static FtdInstrumentCombMarginParam dceParam(uint32_t index, uint32_t enabled, uint32_t cluster) {
    FtdInstrumentCombMarginParam r{};
    r.exchangeDescriptor = 3;
    r.instrumentIndex = index;
    r.byExchange.dce.combHedgeFlag = '1';
    r.byExchange.dce.enabled = enabled;
    r.byExchange.dce.clusterNumber = cluster;
    r.byExchange.dce.unitMargin = 1200;
    r.byExchange.dce.longLotRate = 0.1;
    return r;
  }
  // Names its families by text ID, where cffexRule below uses numbers. The type decides whether
  // the cluster keeps it as an add-on rule.
  static FtdProductHedgeRule czceRule(uint32_t priority, const std::string& left,
                                      const std::string& right, uint8_t type, double rate) {
    FtdProductHedgeRule r{};
    r.exchangeDescriptor = 4;
    r.byExchange.czce.priority = priority;
    setText(r.byExchange.czce.leftFamilyID, left);
    setText(r.byExchange.czce.rightFamilyID, right);
    r.byExchange.czce.ruleType = type;
    r.byExchange.czce.rate = rate;
    return r;
  }
  static FtdProductHedgeRule cffexRule(uint32_t priority, uint32_t left, uint32_t right,
                                       double rate) {
    FtdProductHedgeRule r{};
    r.exchangeDescriptor = 5;
    r.byExchange.cffex.priority = priority;
    r.byExchange.cffex.leftFamilyNumber = left;
    r.byExchange.cffex.rightFamilyNumber = right;
    r.byExchange.cffex.rate = rate;
    return r;
  }
  // The sequence number identifies the deposit: a second one with the same number is not booked
  // again. Direction '2' is a withdrawal.
  static FtdDeposit deposit(uint32_t sequenceNo, char direction, double amount,
                            const std::string& day = kTradingDay) {
    FtdDeposit r{};
    r.uniqSequenceNo = sequenceNo;
    r.direction = direction;
    setText(r.tradingDay, day);
    r.amount = amount;
    return r;
  }

  // The storage holds pointers to the host and the adapter, so both are declared before it. They
  // are then constructed first and destroyed last.
  FakeHost host;
  RecordingSpi spi;
  KvtSessionStorage storage;
};

}  // namespace kvt::mirror_test
