// A storage fed trading events by hand, with a callback adapter that keeps a copy of every
// trading record it is handed (scratch records change under it) besides the address.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "mirror/kvt_spi_adapter.h"
#include "mirror/session_storage.h"
#include "model/comb_instrument.h"
#include "model/comb_product.h"
#include "session/session_config.h"
#include "storage_fixture.h"
#include "wire/ftd_fields.h"
#include "wire/ftd_fields_derived.h"
#include "wire/storage_event.h"

namespace kvt::mirror_test {

/// One trading callback: its name, its code, the address it was given and a copy of the record.
struct TradingCall {
  std::string what;
  int error = 0;
  const void* address = nullptr;
  KVTOrder order{};
  KVTTrade trade{};
  KVTQuote quote{};
  KVTQuoteDemand demand{};
  KVTQuoteDemandNotify notice{};
  KVTCombOrder comb{};
};

class TradingSpi : public KVTSpiAdapter {
 public:
  void onOrder(int error, const KVTOrder* order) override { keepOrder("onOrder", error, order); }
  void onCancelOrder(int error, const KVTOrder* order) override {
    keepOrder("onCancelOrder", error, order);
  }
  void onExecOrder(int error, const KVTOrder* order) override {
    keepOrder("onExecOrder", error, order);
  }
  void onCancelExecOrder(int error, const KVTOrder* order) override {
    keepOrder("onCancelExecOrder", error, order);
  }
  void onTrade(const KVTTrade* trade) override {
    TradingCall call{"onTrade"};
    call.address = trade;
    if (trade != nullptr) call.trade = *trade;
    calls.push_back(call);
  }
  void onQuote(int error, const KVTQuote* quote) override { keepQuote("onQuote", error, quote); }
  void onCancelQuote(int error, const KVTQuote* quote) override {
    keepQuote("onCancelQuote", error, quote);
  }
  void onDemandQuote(int error, KVTQuoteDemand demand) override {
    TradingCall call{"onDemandQuote", error};
    call.demand = demand;
    calls.push_back(call);
  }
  void onQuoteDemandNotify(KVTQuoteDemandNotify notice) override {
    TradingCall call{"onQuoteDemandNotify"};
    call.notice = notice;
    calls.push_back(call);
  }
  void onCombinePositions(int error, KVTCombOrder order) override {
    TradingCall call{"onCombinePositions", error};
    call.comb = order;
    calls.push_back(call);
  }
  void onError(int error, void*, uint64_t) override { errors.push_back(error); }

  void onStart(int, bool) override {}
  void onStop(int) override {}
  void onServerReboot() override {}
  void onLogin(int, int) override {}
  void onLogout(int) override {}
  void onChangePassword(int) override {}
  void onStaticDataReady(const KVTAccount*) override {}
  void onReadyToTrade(const KVTAccount*) override {}
  void onAccount(int, int, const KVTAccount*) override {}
  void onExchange(int, int, const KVTExchange*) override {}
  void onInstrument(int, const KVTInstrument*) override {}
  void onBookUpdate(const KVTMarketData*) override {}
  void onEvent(KVTEvent) override {}

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const TradingCall& call : calls) out.push_back(call.what);
    return out;
  }
  void clear() {
    calls.clear();
    errors.clear();
  }

  std::vector<TradingCall> calls;
  std::vector<int> errors;

 private:
  void keepOrder(const char* what, int error, const KVTOrder* order) {
    TradingCall call{what, error};
    call.address = order;
    if (order != nullptr) call.order = *order;
    calls.push_back(call);
  }
  void keepQuote(const char* what, int error, const KVTQuote* quote) {
    TradingCall call{what, error};
    call.address = quote;
    if (quote != nullptr) call.quote = *quote;
    calls.push_back(call);
  }
};

/// The calculation switches, read when the first event makes the storage's tasks.
struct CalcSwitches {
  bool money = false;
  bool historyOnly = false;
};

/// A session of one run mode, logged in to `exchanges`, with the instruments "cu2506" (SHFE)
/// "m2509" (DCE) and "IF2506" (CFFEX) and the private flow's initial push ending at sequence number
/// kLastPushedSeqNo.
class TradingFixture : public StorageFixture {
 public:
  static constexpr uint32_t kLastPushedSeqNo = 100;
  static constexpr uint32_t kLiveSeqNo = kLastPushedSeqNo + 1;

  using Switches = CalcSwitches;

  explicit TradingFixture(uint32_t runMode, std::vector<uint8_t> exchanges = {1, 5},
                          Switches switches = {}) {
    host.config().set(&SessionConfig::moneyCalcEnabled, switches.money);
    host.config().set(&SessionConfig::historyOnlyCalcEnabled, switches.historyOnly);
    SessionConfig config{};
    config.runMode = runMode;
    storage.setRunMode(config);
    storage.setSpi(&user);
    login(exchanges);
    for (uint8_t code : exchanges) {
      if (code == 1) sync(storage_event::kInstrument, instrument(1, 1, "cu2506", "cu", "cu"));
      if (code == 3) sync(storage_event::kInstrument, instrument(3, 3, "m2509", "m", "m"));
      if (code == 5) {
        sync(storage_event::kInstrument, instrument(5, 2, "IF2506", "IF", "IF"));
      }
    }
    storage.tracker().setExpectedSeqNo(kPrivateTopic, kLastPushedSeqNo);
  }
  // The comb products are the test's; the comb instruments must let go of them first.
  ~TradingFixture() { storage.clear(); }

  /// Runs a trading event as the trade session does; responses carry an error record.
  template <class Record>
  int feed(uint32_t eventID, const Record& record, int32_t error = 0, uint32_t seqNo = kLiveSeqNo) {
    FtdRspInfo info{};
    info.ErrorID = error;
    const storage_event::Carried* row = storage_event::find(eventID);
    const bool withInfo = row != nullptr && row->withErrorInfo;
    const KvtStorageEvent event{eventID,
                                9,
                                2,
                                seqNo,
                                0,
                                reinterpret_cast<const uint8_t*>(&record),
                                sizeof record,
                                withInfo ? &info : nullptr};
    return storage.storeEventSync(event);
  }

  /// A comb instrument of CFFEX under `id`, reachable by `refIndex` (0: by its ID only).
  KvtCombInstrument* combInstrument(const std::string& id, uint32_t refIndex) {
    KvtCombInstrument* comb = storage.combInstruments().create(id);
    if (refIndex != 0) storage.combInstruments().addRefIndex(refIndex, comb);
    combGroup.setExchange(storage.exchanges().findByDescriptor(5));
    combProduct.setCombProductGroup(&combGroup);
    comb->setCombProduct(&combProduct);
    return comb;
  }

  static FtdInputOrder inputOrder(uint32_t sysID, uint32_t localID, const std::string& id) {
    FtdInputOrder f{};
    f.OrderSystemNo.value = sysID;
    f.OrderLocalNo.value = localID;
    setText(f.InstrumentID, id);
    f.Direction = '0';
    f.CombOffsetFlag[0] = '0';
    f.LimitPrice = 71'000;
    f.VolumeTotalOriginal = 3;
    f.userRef = 77;
    return f;
  }
  static FtdOrder orderReport(uint32_t sysID, uint32_t localID, const std::string& id, char status,
                              int32_t total, int32_t remaining) {
    FtdOrder f{};
    f.OrderSystemNo.value = sysID;
    f.OrderLocalNo.value = localID;
    setText(f.InstrumentID, id);
    f.Direction = '1';
    f.CombOffsetFlag[0] = '0';
    f.OrderType = '0';
    f.OrderStatus = status;
    f.LimitPrice = 70'500;
    f.VolumeTotalOriginal = total;
    f.VolumeTotal = remaining;
    return f;
  }
  static FtdOrderAction orderAction(uint32_t sysID, uint32_t localID, char flag) {
    FtdOrderAction f{};
    f.OrderSystemNo.value = sysID;
    f.OrderLocalNo.value = localID;
    f.ActionFlag = flag;
    f.userRef = 5;
    return f;
  }
  static FtdTrade trade(uint32_t sysID, uint64_t tradeID, int32_t volume, double price) {
    FtdTrade f{};
    f.OrderSystemNo.value = sysID;
    f.TradeID.setDecimal(tradeID);
    setText(f.InstrumentID, "cu2506");
    f.Direction = '0';
    f.OffsetFlag = '0';
    f.Volume = volume;
    f.Price = price;
    return f;
  }
  static FtdInputQuote inputQuote(uint32_t sysID, uint32_t localID, const std::string& id) {
    FtdInputQuote f{};
    f.systemOrderNo = sysID;
    f.localOrderNo = localID;
    setText(f.instrumentID, id);
    f.bidOffsetFlag = '0';
    f.bidPrice = 120;
    f.bidVolume = 2;
    f.askOffsetFlag = '0';
    f.askPrice = 122;
    f.askVolume = 2;
    return f;
  }
  static FtdQuote quoteReport(uint32_t sysID, uint32_t localID, const std::string& id) {
    FtdQuote f{};
    f.systemOrderNo = sysID;
    f.localOrderNo = localID;
    setText(f.instrumentID, id);
    f.bidSystemOrderNo = sysID + 1;
    f.askSystemOrderNo = sysID + 2;
    f.bidPrice = 120;
    f.askPrice = 122;
    setText(f.insertTime, "09:30:00");
    return f;
  }
  static FtdQuoteAction quoteAction(uint32_t sysID, char flag) {
    FtdQuoteAction f{};
    f.systemOrderNo = sysID;
    f.localOrderNo = 3;
    f.actionFlag = flag;
    f.userRef = 8;
    return f;
  }
  static FtdQuoteDemand quoteDemand(const std::string& id) {
    FtdQuoteDemand f{};
    f.localOrderNo = 41;
    setText(f.instrumentID, id);
    f.exchangeFront[0] = 'F';
    f.exchangeFront[1] = 12;
    f.exchangeFront[2] = 13;
    f.userRef = 6;
    return f;
  }
  static FtdCombOrderRecord combRecord(const std::string& id, uint32_t refIndex, char action,
                                       int32_t volume) {
    FtdCombOrderRecord f{};
    f.systemOrderNo = 900;
    f.localOrderNo = 12;
    std::memcpy(f.combInstrumentID, id.data(), std::min(id.size(), sizeof f.combInstrumentID));
    f.combHedgeFlag = '1';
    f.combAction = action;
    f.combVolume = volume;
    setText(f.combTime, "10:15:00");
    f.exchangeOrderID.setBinary(123456789);
    f.userRef = 31;
    f.orderGroupID = 2;
    f.combInstrumentIndex = refIndex;
    f.exchangeFront[0] = 'E';
    f.exchangeFront[1] = 3;
    f.exchangeFront[2] = 14;
    return f;
  }

  TradingSpi user;
  KvtCombProductGroup combGroup;
  KvtCombProduct combProduct;

 private:
  static constexpr uint32_t kPrivateTopic = 7;
};

}  // namespace kvt::mirror_test
