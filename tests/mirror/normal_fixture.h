// A Normal-mode trading day fed by hand: a storage whose exchanges get recording calculators
// through the model context's factories, a callback adapter that writes what it is told into
// the same log, and builders of the answers and reports the trading system sends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mirror/kvt_spi_adapter.h"
#include "mirror/session_storage.h"
#include "model/instrument.h"
#include "model/order.h"
#include "model/position.h"
#include "model/trade.h"
#include "storage_fixture.h"
#include "wire/storage_event.h"

namespace kvt::normal_test {

using Log = std::vector<std::string>;
using mirror_test::setText;
using mirror_test::val;

// A handle whose record was given back yields null here and is left alone. The bit is added with
// OR, so the marks of the position, margin and commission freezes gather in one field; the cast
// narrows the int that the OR produces.
inline void markFrozen(KvtOrderHandle* order, uint16_t bit) {
  if (KVTOrderInternal* record = order->record()) {
    record->calcFlags = static_cast<uint16_t>(record->calcFlags | bit);
  }
}

/// Logs every call. Freezes set their order's flag, as the exchanges' calculators do, and an
/// opening or closing trade moves the position's volume, so that the account's list follows.
class RecordingPositionCalculator : public KvtPositionCalculator {
 public:
  // Keeps a reference, so the log must outlive the recorder. Every call returns 0, which lets the
  // storage go on to the next step of its sequence.
  explicit RecordingPositionCalculator(Log& log) : log_(log) {}
  int32_t freezePosition(KvtOrderHandle* order) override {
    markFrozen(order, kCalcPositionFrozen);
    return add("freezePosition");
  }
  int32_t unfreezePosition(KvtOrderHandle*) override { return add("unfreezePosition(order)"); }
  int32_t unfreezePosition(KVTTradeInternal*) override { return add("unfreezePosition(trade)"); }
  int32_t unfreezeRemainPosition(KvtOrderHandle*) override { return add("unfreezeRemainPosition"); }
  // The volume moves here and not in openPositionDetail; moving it in both would count the trade
  // twice.
  int32_t openPosition(KVTTradeInternal* trade) override {
    move(trade, +1);
    return add("openPosition");
  }
  int32_t openPositionDetail(KVTTradeInternal*) override { return add("openPositionDetail"); }
  int32_t closePosition(KVTTradeInternal* trade) override {
    move(trade, -1);
    return add("closePosition");
  }
  int32_t closePositionDetail(KVTTradeInternal*) override { return add("closePositionDetail"); }

 private:
  int32_t add(const char* call) {
    log_.push_back(call);
    return 0;
  }
  /// A buy opens long and closes short; a sell the other way round.
  static void move(KVTTradeInternal* trade, int sign) {
    // With sign +1 for an open and -1 for a close, comparing buy with (sign > 0) picks the side:
    // buy open gives true == true, long; buy close gives true == false, short; sell close gives
    // false == false, long.
    KVTInstrumentInternal* instrument = trade->getInstrument();
    // A trade may have no instrument, and an instrument may lack a side; both cases leave the
    // volumes as they are, though the call is still logged by the caller.
    if (instrument == nullptr) return;
    const bool buy = trade->direction == KVT_DIRECTION_BUY;
    KVTPositionInternal* side =
        (buy == (sign > 0)) ? instrument->longPosition : instrument->shortPosition;
    // The volume is made signed before the multiplication, so that a close subtracts: a buy
    // closing 5 lots of a short position of 8 leaves 3.
    if (side != nullptr) side->position += sign * static_cast<int32_t>(trade->volume);
  }
  Log& log_;
};

// Only the freezes touch the order; the releases and updates are just written down. The overloads
// for an order and for a trade log different texts, so a test can tell which one was taken.
class RecordingMoneyCalculator : public KvtMoneyCalculator {
 public:
  explicit RecordingMoneyCalculator(Log& log) : log_(log) {}
  int32_t freezeMargin(KvtOrderHandle* order) override {
    markFrozen(order, kCalcMarginFrozen);
    return add("freezeMargin");
  }
  int32_t freezeCommission(KvtOrderHandle* order) override {
    markFrozen(order, kCalcCommissionFrozen);
    return add("freezeCommission");
  }
  int32_t unfreezeMargin(KvtOrderHandle*) override { return add("unfreezeMargin(order)"); }
  int32_t unfreezeCommission(KvtOrderHandle*) override { return add("unfreezeCommission(order)"); }
  int32_t unfreezeRemainMargin(KvtOrderHandle*) override { return add("unfreezeRemainMargin"); }
  int32_t unfreezeRemainCommission(KvtOrderHandle*) override {
    return add("unfreezeRemainCommission");
  }
  int32_t unfreezeMargin(KVTTradeInternal*) override { return add("unfreezeMargin(trade)"); }
  int32_t unfreezeCommission(KVTTradeInternal*) override {
    return add("unfreezeCommission(trade)");
  }
  int32_t updateMargin(KVTTradeInternal*) override { return add("updateMargin"); }
  int32_t updateCommission(KVTTradeInternal*) override { return add("updateCommission"); }
  // The price is cut to a whole number to keep the log line short: 70010.0 becomes
  // "updatePositionProfit(70010)", and so would 70010.5.
  int32_t updatePositionProfit(KVTInstrumentInternal*, double price) override {
    return add("updatePositionProfit(" + std::to_string(static_cast<int>(price)) + ")");
  }

 private:
  int32_t add(const std::string& call) {
    log_.push_back(call);
    return 0;
  }
  Log& log_;
};

class RecordingCombinator : public KvtPositionCombinator {
 public:
  explicit RecordingCombinator(Log& log) : log_(log) {}
  // Records the volume asked for and leaves the position's combinedVolume unchanged, so a test
  // that goes on with the same position has to lower that field itself.
  int32_t uncombinePosition(KVTPositionInternal*, int32_t volume) override {
    log_.push_back("uncombinePosition(" + std::to_string(volume) + ")");
    return 0;
  }

 private:
  Log& log_;
};

/// The storage of the session, its exchanges calculating through the recorders.
class CalculatingStorage : public KvtSessionStorage {
 public:
  // The recorders made by the three factories all write into this one log, which makes the order
  // of calls visible across position, money and combination. The factories ignore their argument,
  // so each exchange gets the same kinds of recorder.
  explicit CalculatingStorage(Log& log) : log_(log) {}
  std::unique_ptr<KvtPositionCalculator> createPositionCalculator(uint8_t) override {
    return std::make_unique<RecordingPositionCalculator>(log_);
  }
  std::unique_ptr<KvtMoneyCalculator> createMoneyCalculator(uint8_t) override {
    return std::make_unique<RecordingMoneyCalculator>(log_);
  }
  std::unique_ptr<KvtPositionCombinator> createPositionCombinator(uint8_t) override {
    return std::make_unique<RecordingCombinator>(log_);
  }

 private:
  Log& log_;
};

inline const char* statusName(uint8_t status) {
  // Indexed by the numeric status, so the names must stay in that order: 2 gives "queuing", 5
  // "all-traded". A new status needs its name here and a higher bound below, or it is logged as
  // "invalid".
  static const char* const kNames[] = {"created",     "accepted",   "queuing",  "canceled",
                                       "part-traded", "all-traded", "rejected", "received"};
  return status < 8 ? kNames[status] : "invalid";
}

/// Writes each callback into the log with the status and event kind the record then has.
class LoggingSpi : public KVTSpiAdapter {
 public:
  explicit LoggingSpi(Log& log) : log_(log) {}

  void onOrder(int error, const KVTOrder* order) override { add("onOrder", error, order); }
  void onCancelOrder(int error, const KVTOrder* order) override {
    add("onCancelOrder", error, order);
  }
  void onExecOrder(int error, const KVTOrder* order) override { add("onExecOrder", error, order); }
  void onCancelExecOrder(int error, const KVTOrder* order) override {
    add("onCancelExecOrder", error, order);
  }
  // Keeps the address as well as the id, since tests compare the pointer with the links held by
  // the order. The record belongs to the storage and is not copied.
  void onTrade(const KVTTrade* trade) override {
    log_.push_back("onTrade(" + std::to_string(val(trade->tradeID)) + ")");
    trades.push_back(trade);
  }
  // Only the code is logged; the other two arguments are dropped, so a test cannot see from the
  // log which request the error belonged to.
  void onError(int error, void*, uint64_t) override {
    log_.push_back("onError(" + std::to_string(error) + ")");
  }

  // The callbacks from here on have no place in an order's or trade's life. They are counted, not
  // failed on the spot, so a test notices them only if it checks unexpectedCalls.
  void onStart(int, bool) override { unexpected(); }
  void onStop(int) override { unexpected(); }
  void onServerReboot() override { unexpected(); }
  void onLogin(int, int) override { unexpected(); }
  void onLogout(int) override { unexpected(); }
  void onChangePassword(int) override { unexpected(); }
  void onStaticDataReady(const KVTAccount*) override { unexpected(); }
  void onReadyToTrade(const KVTAccount*) override { unexpected(); }
  void onQuote(int, const KVTQuote*) override { unexpected(); }
  void onCancelQuote(int, const KVTQuote*) override { unexpected(); }
  void onDemandQuote(int, KVTQuoteDemand) override { unexpected(); }
  void onQuoteDemandNotify(KVTQuoteDemandNotify) override { unexpected(); }
  void onCombinePositions(int, KVTCombOrder) override { unexpected(); }
  void onAccount(int, int, const KVTAccount*) override { unexpected(); }
  void onExchange(int, int, const KVTExchange*) override { unexpected(); }
  void onInstrument(int, const KVTInstrument*) override { unexpected(); }
  void onBookUpdate(const KVTMarketData*) override { unexpected(); }
  void onEvent(KVTEvent) override { unexpected(); }

  // One entry for each order callback, cancels included, in the order they came. An entry is null
  // when the callback had no order. The pointers are borrowed: a record released later no longer
  // holds what was reported.
  std::vector<const KVTOrder*> orders;
  std::vector<const KVTTrade*> trades;
  // SetUp does not reset this, so a callback raised while the fixture is being prepared counts
  // too.
  int unexpectedCalls = 0;

 private:
  // The text is built at once because the record goes on changing after the callback. Status 2
  // with event kind 9 gives "onOrder(0) queuing kind 9"; a null order stops after the bracket, as
  // in "onCancelOrder(61)".
  void add(const char* name, int error, const KVTOrder* order) {
    std::string line = std::string(name) + "(" + std::to_string(error) + ")";
    if (order != nullptr) {
      line += std::string(" ") + statusName(val(order->orderStatus)) + " kind " +
              std::to_string(val(order->eventKind));
    }
    log_.push_back(line);
    orders.push_back(order);
  }
  void unexpected() { ++unexpectedCalls; }
  Log& log_;
};

/// One SHFE instrument, cu2505, with both calculation switches on. The initial push of the
/// private flow ends at sequence number 100: events up to it are history, later ones live.
class NormalDay : public ::testing::Test {
 protected:
  // SetUp uses this to tell the tracker where the initial push ends, and send writes the same 7
  // into its events; the two have to agree for the history flag to work.
  static constexpr uint32_t kPrivateTopic = 7;
  static constexpr uint32_t kLastPushed = 100;
  // The default number of send, well past kLastPushed, so an event is live unless a test says
  // otherwise.
  static constexpr uint32_t kLive = 200;
  static constexpr const char* kInstrument = "cu2505";

  NormalDay() : spi(log), storage(log) {}

  void SetUp() override {
    // Both switches are on by default, and releasing is off, so that finished orders keep their
    // records and tests can still look at them.
    host.config().set(&SessionConfig::positionCalcEnabled, true);
    host.config().set(&SessionConfig::moneyCalcEnabled, true);
    setRelease(false);
    // Comes after the defaults, so that an override wins, and before the storage gets its session,
    // exchange and instrument.
    configure();
    storage.setSession(&host);
    storage.setSpi(&spi);
    storage.setTradingDay(mirror_test::StorageFixture::kTradingDay);
    FtdRspUserLogin answer{};
    setText(answer.TradingDay, mirror_test::StorageFixture::kTradingDay);
    // One exchange is announced, so only the first descriptor is filled.
    answer.ExchangeNum = 1;
    answer.exchangeDescriptor[0] = 1;
    storage.exchanges().initExchanges(answer);
    const FtdPreInstrument cu =
        mirror_test::StorageFixture::instrument(1, 1, kInstrument, "cu", "cu");
    // The instrument goes in through the same raw-bytes path that a real record would take. Later
    // events refer to it only by its text, kInstrument, and tests look it up by that text too.
    EXPECT_EQ(storage.storeSync(storage_event::kInstrument, reinterpret_cast<const uint8_t*>(&cu),
                                sizeof cu, 2, 1),
              0);
    // From here a number of 100 or less counts as history and 101 upwards as live.
    storage.tracker().setExpectedSeqNo(kPrivateTopic, kLastPushed);
    // Last step, so that each test starts from an empty log whatever the preparation wrote.
    log.clear();
  }

  /// Switches a test sets before the first event.
  virtual void configure() {}

  // May also be called in the middle of a test: the setting is looked at anew for later events, so
  // switching it off changes how events for orders already released are answered.
  void setRelease(bool on) { host.config().set(&SessionConfig::releaseFinishedOrderEnabled, on); }

  // Passes the record as bytes with the size of its type, so nothing checks that eventID and
  // Record belong together; a wrong pair would be read as another structure. The return value is
  // the storage's result code, 0 when the event was taken.
  template <class Record>
  int send(uint32_t eventID, const Record& record, int32_t errorID = 0, uint32_t seqNo = kLive,
           uint32_t replayCount = 0) {
    FtdRspInfo info{};
    info.ErrorID = errorID;
    setText(info.ErrorMsg, errorID == 0 ? "" : "refused");
    // The event points at the caller's record and at the local info, which is enough because the
    // call is synchronous and the test reads the log as soon as it returns.
    const KvtStorageEvent event{
        eventID,       7,    1, seqNo, replayCount, reinterpret_cast<const uint8_t*>(&record),
        sizeof record, &info};
    return storage.storeEventSync(event);
  }

  // A buy that opens 3 lots at 70000. The local number is derived from the system number, 41
  // giving 1041, so that it differs from it and from that of a neighbouring order.
  static FtdInputOrder inputOrder(uint32_t sysID, const char* instrument = kInstrument) {
    FtdInputOrder r{};
    r.OrderSystemNo.value = sysID;
    r.OrderLocalNo.value = sysID + 1000;
    setText(r.InstrumentID, instrument);
    r.Direction = '0';
    setText(r.CombOffsetFlag, "0");
    setText(r.CombHedgeFlag, "1");
    r.LimitPrice = 70000;
    r.VolumeTotalOriginal = 3;
    return r;
  }
  /// `status` is the report's status character ('3' queuing, '1' part-traded, '0' all-traded,
  /// '5' canceled).
  static FtdOrder report(uint32_t sysID, char status, int32_t traded = 0, char direction = '0',
                         char orderType = '0') {
    // Status and traded volume are set independently and not checked against each other; only the
    // remainder is derived, so 1 traded of 3 leaves 2. An orderType of '1' makes the order a leg
    // of a quote.
    FtdOrder r{};
    r.OrderSystemNo.value = sysID;
    r.OrderLocalNo.value = sysID + 1000;
    setText(r.InstrumentID, kInstrument);
    r.Direction = direction;
    setText(r.CombOffsetFlag, "0");
    setText(r.CombHedgeFlag, "1");
    r.LimitPrice = 70000;
    r.VolumeTotalOriginal = 3;
    r.OrderStatus = status;
    r.OrderType = orderType;
    r.VolumeTraded = traded;
    r.VolumeTotal = 3 - traded;
    return r;
  }
  static FtdTrade trade(uint32_t sysID, uint64_t tradeID, int32_t volume = 1, char direction = '0',
                        char offset = '0') {
    // The price, 70010, differs from the orders' limit of 70000, so the profit update in the log
    // shows that it was given the price of the trade. Offset '0' opens; '1' and '3' close.
    FtdTrade r{};
    r.OrderSystemNo.value = sysID;
    r.TradeID.setDecimal(tradeID);
    setText(r.InstrumentID, kInstrument);
    r.Direction = direction;
    r.OffsetFlag = offset;
    r.HedgeFlag = '1';
    r.Price = 70010;
    r.Volume = volume;
    return r;
  }
  static FtdOrderAction action(uint32_t sysID, char flag) {
    // An action names its order by system number alone.
    FtdOrderAction r{};
    r.OrderSystemNo.value = sysID;
    r.ActionFlag = flag;
    return r;
  }

  // Null when no order has that number. An order whose record was released is still found: its
  // handle stays and hasRecord() is false, so check that before using record().
  KvtOrderHandle* order(int32_t sysID) { return storage.orders().findBySysID(sysID); }

  // Declared first because spi and storage keep references to it; members are built in this order
  // and destroyed in reverse, so the storage goes while the log, host and spi are still there.
  Log log;
  mirror_test::FakeHost host;
  LoggingSpi spi;
  CalculatingStorage storage;
};

/// The calls of the three freezes, the remainder's releases, and an opening trade at 70010.
inline Log freezes() {
  // The sequence is part of the expectation, since the tests compare the log element by element.
  return {"freezePosition", "freezeMargin", "freezeCommission"};
}
// Expected when an order ends with a cancel or a rejection, always before the callback that
// reports it.
inline Log remainderReleases() {
  return {"unfreezeRemainPosition", "unfreezeRemainMargin", "unfreezeRemainCommission"};
}
inline Log openingTrade(uint64_t tradeID) {
  // Each release comes before the update that replaces it, and the callback is last, so the user
  // sees a trade whose effects are already booked. Commission precedes margin here, the reverse of
  // freezes().
  return {"unfreezePosition(trade)",
          "openPosition",
          "openPositionDetail",
          "unfreezeCommission(trade)",
          "updateCommission",
          "unfreezeMargin(trade)",
          "updateMargin",
          "updatePositionProfit(70010)",
          "onTrade(" + std::to_string(tradeID) + ")"};
}
inline Log join(std::initializer_list<Log> parts) {
  // Keeps the order of the parts; an empty part adds nothing, which lets a caller leave out an
  // optional step.
  Log all;
  for (const Log& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace kvt::normal_test
