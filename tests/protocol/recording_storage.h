#pragma once

// A mirror for the trade session's tests: it keeps the data-ready numbers as the mirror does,
// records every event it is handed with copies of its bytes, and keeps just enough of the
// login's exchanges to translate orders. Every member may be read from the test's thread
// while the session's worker writes.

#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "protocol/trade_storage.h"
#include "support/await_limit.h"

namespace kvt::testing_support {

/// One event as the storage got it.
struct StoredEvent {
  enum Path { Sync, EventSync, EventAsync, Async };
  Path path;
  uint32_t eventID;
  uint32_t requestID;
  uint32_t seqSeries;
  uint32_t seqNo;
  std::vector<uint8_t> data;
  std::optional<FtdRspInfo> errorInfo;
};

class RecordingStorage : public TradeStorage, public SessionStorage {
 public:
  SessionStorage& facts() override { return *this; }
  void setSession(TradeSessionImp*) override {}

  // SessionStorage.
  int init() override { return 0; }
  int clear() override {
    std::lock_guard lock(mutex_);
    ++clears_;
    for (auto& pair : pairs_) pair = {};
    if (resetHook_ != nullptr) resetHook_();
    return 0;
  }
  int storeSync(uint32_t eventID, const uint8_t* data, uint64_t length, uint32_t series,
                uint32_t seqNo) override {
    record({StoredEvent::Sync, eventID, 0, series, seqNo, {data, data + length}, {}});
    return 0;
  }
  int storeAsync(uint32_t eventID, const uint8_t* data, uint64_t length, uint32_t series,
                 uint32_t seqNo) override {
    record({StoredEvent::Async, eventID, 0, series, seqNo, {data, data + length}, {}});
    return 0;
  }
  int32_t storeEventSync(const KvtStorageEvent& event) override {
    record(copyOf(StoredEvent::EventSync, event));
    return 0;
  }
  int32_t storeEventAsync(const KvtStorageEvent& event) override {
    record(copyOf(StoredEvent::EventAsync, event));
    return 0;
  }

  void setSpi(KVTSpiAdapter* spi) override { spi_ = spi; }
  KVTSpiAdapter* spi() const override { return spi_; }
  void configure(const SessionConfig& config) override { runMode_ = config.runMode; }
  void setResetHook(void (*hook)()) override { resetHook_ = hook; }
  void reserve(size_t orders, size_t trades) override {
    reservedOrders_ = orders;
    reservedTrades_ = trades;
  }

  uint32_t receivedSeqNo(TrackedData data) const override {
    std::lock_guard lock(mutex_);
    return pairs_[index(data)].received;
  }
  void setReceivedSeqNo(TrackedData data, uint32_t seqNo) override {
    std::lock_guard lock(mutex_);
    pairs_[index(data)].received = seqNo;
  }
  uint32_t expectedSeqNo(TrackedData data) const override {
    std::lock_guard lock(mutex_);
    return pairs_[index(data)].expected;
  }
  void setExpectedSeqNo(uint32_t topic, uint32_t seqNo) override {
    std::lock_guard lock(mutex_);
    for (TrackedData data : pairsOfTopic(topic)) pairs_[index(data)].expected = seqNo;
  }
  bool isStaticDataReady() const override {
    using D = TrackedData;
    return reached({D::FrontList, D::ExchangeFeatures, D::Funds, D::Position, D::Instrument,
                    D::MarginRatio, D::CommissionRatio, D::Price, D::CombInstrument,
                    D::SinglePosition, D::CombMarginParam, D::ProductHedgeRule, D::CombPosition});
  }
  bool isNonStaticDataReady() const override {
    return reached({TrackedData::SeqDeposit, TrackedData::Status});
  }
  bool isPrivateDataReady() const override { return reached({TrackedData::Private}); }

  void setLoginResponse(const FtdRspUserLogin& login) override {
    std::lock_guard lock(mutex_);
    login_ = login;
  }
  void setSystemFeatures(const FtdSystemFeatures& features) override {
    std::lock_guard lock(mutex_);
    features_ = features;
  }
  SystemFeatureFlags systemFeatures() const override {
    std::lock_guard lock(mutex_);
    SystemFeatureFlags flags;
    flags.errorMessageEnabled = features_.errorMessages != 0;
    flags.declarationEnabled = features_.declaration != 0;
    flags.combMarginEnabled = features_.combMarginType >= 1 && features_.combMarginType <= 4;
    flags.combMarginType = features_.combMarginType;
    flags.marketMakerEnabled = features_.marketMaker != 0;
    flags.tcpMdEnabled = (features_.channelFlags & FtdSystemFeatures::kTcpMarketData) != 0;
    return flags;
  }
  void initExchanges(const FtdRspUserLogin& login) override {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < FtdRspUserLogin::kMaxExchanges && i < login.ExchangeNum; ++i) {
      KVTExchange& exchange = exchanges_[login.exchangeDescriptor[i]];
      exchange.clientIndex = login.ClientIndex[i];
      exchange.token = login.Token[i];
    }
  }
  void setAccountLoginInfo(const FtdRspUserLogin&) override {}
  void setInvestorFeatures(const FtdInvestorFeatures& features) override {
    std::lock_guard lock(mutex_);
    investor_ = features;
  }
  void onAvailableRatioUpdated(double ratio) override {
    std::lock_guard lock(mutex_);
    account_.availableRatio = ratio;
  }
  void updateFunds(const FtdTradingAccount& funds) override {
    std::lock_guard lock(mutex_);
    ++fundsUpdates_;
    account_.preBalance = funds.PreBalance;
  }
  const KVTAccount* account() const override { return &account_; }

  const KVTExchange* exchangeByDescriptor(uint8_t descriptor) const override {
    std::lock_guard lock(mutex_);
    const auto found = exchanges_.find(descriptor);
    return found == exchanges_.end() ? nullptr : &found->second;
  }
  void setExchangeChannelIp(uint8_t descriptor, uint8_t channel, std::string_view ip) override {
    std::lock_guard lock(mutex_);
    channelIps_[{descriptor, channel}] = std::string(ip);
  }
  bool disableRcams() override {
    std::lock_guard lock(mutex_);
    ++rcamsDisabled_;
    return true;
  }
  const KVTExchange* exchangeOf(const KVTInstrument* instrument) const override {
    std::lock_guard lock(mutex_);
    const auto placed = instrumentExchange_.find(instrument);
    if (placed == instrumentExchange_.end()) return nullptr;
    const auto found = exchanges_.find(placed->second);
    return found == exchanges_.end() ? nullptr : &found->second;
  }

  uint64_t count(LocalRecord kind) const override {
    return kind == LocalRecord::Exchange ? exchanges_.size() : 0;
  }
  const void* byIndex(LocalRecord kind, uint32_t index) const override {
    std::lock_guard lock(mutex_);
    if (kind != LocalRecord::Exchange || index >= exchanges_.size()) return nullptr;
    return &std::next(exchanges_.begin(), index)->second;
  }
  const void* byId(LocalRecord kind, std::string_view id) const override {
    std::lock_guard lock(mutex_);
    if (kind != LocalRecord::Instrument) return nullptr;
    for (const auto& [instrument, exchange] : instrumentExchange_) {
      if (id == instrument->instrumentID) return instrument;
    }
    return nullptr;
  }
  int findOrders(const KVTOrderFilter&, uint32_t capacity, const KVTOrder** out) override {
    for (uint32_t i = 0; i < capacity && i < orders_.size(); ++i) out[i] = orders_[i];
    return static_cast<int>(orders_.size());
  }
  int findTrades(const KVTTradeFilter&, uint32_t, const KVTTrade**) override { return -10002; }
  int findQuotes(const KVTQuoteFilter&, uint32_t, const KVTQuote**) override { return 0; }

  // What the tests arrange.
  void place(const KVTInstrument* instrument, uint8_t exchange) {
    std::lock_guard lock(mutex_);
    instrumentExchange_[instrument] = exchange;
  }
  void addOrder(const KVTOrder* order) { orders_.push_back(order); }

  // What the tests read.
  std::vector<StoredEvent> events() const {
    std::lock_guard lock(mutex_);
    return {events_.begin(), events_.end()};
  }
  std::vector<StoredEvent> eventsOf(uint32_t eventID) const {
    std::vector<StoredEvent> found;
    for (const StoredEvent& event : events()) {
      if (event.eventID == eventID) found.push_back(event);
    }
    return found;
  }
  /// Waits until `condition` holds over the events; false after the suite's limit.
  bool awaitEvents(const std::function<bool(const std::vector<StoredEvent>&)>& condition) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kAwaitLimit, [&] {
      return condition(std::vector<StoredEvent>(events_.begin(), events_.end()));
    });
  }
  int clears() const {
    std::lock_guard lock(mutex_);
    return clears_;
  }
  int rcamsDisabled() const {
    std::lock_guard lock(mutex_);
    return rcamsDisabled_;
  }
  int fundsUpdates() const {
    std::lock_guard lock(mutex_);
    return fundsUpdates_;
  }
  double preBalance() const {
    std::lock_guard lock(mutex_);
    return account_.preBalance;
  }
  double availableRatio() const {
    std::lock_guard lock(mutex_);
    return account_.availableRatio;
  }
  std::string channelIp(uint8_t exchange, uint8_t channel) const {
    std::lock_guard lock(mutex_);
    const auto found = channelIps_.find({exchange, channel});
    return found == channelIps_.end() ? "" : found->second;
  }
  std::optional<FtdInvestorFeatures> investorFeatures() const {
    std::lock_guard lock(mutex_);
    return investor_;
  }
  size_t reservedOrders() const { return reservedOrders_; }
  size_t reservedTrades() const { return reservedTrades_; }

 private:
  struct Pair {
    uint32_t received = 0;
    uint32_t expected = 0;
  };
  static size_t index(TrackedData data) { return static_cast<size_t>(data); }
  static std::vector<TrackedData> pairsOfTopic(uint32_t topic) {
    using D = TrackedData;
    static const std::map<uint32_t, std::vector<TrackedData>> kPairs = {
        {0, {D::FrontList}},
        {1, {D::Funds}},
        {2, {D::Instrument, D::Price}},
        {3, {D::MarginRatio, D::CommissionRatio}},
        {4, {D::Position}},
        {5, {D::Status}},
        {6, {D::SeqDeposit}},
        {7, {D::Private}},
        {8, {D::ExchangeFeatures}},
        {11, {D::CombInstrument}},
        {12, {D::SinglePosition}},
        {13, {D::DeclarationRate}},
        {14, {D::CombMarginParam}},
        {15, {D::ProductHedgeRule}},
        {16, {D::ErrorMessage}},
        {17, {D::CombPosition}},
    };
    const auto found = kPairs.find(topic);
    return found == kPairs.end() ? std::vector<TrackedData>{} : found->second;
  }
  bool reached(std::initializer_list<TrackedData> tested) const {
    std::lock_guard lock(mutex_);
    for (TrackedData data : tested) {
      if (pairs_[index(data)].received < pairs_[index(data)].expected) return false;
    }
    return true;
  }
  static StoredEvent copyOf(StoredEvent::Path path, const KvtStorageEvent& event) {
    StoredEvent stored{path,
                       event.eventID,
                       event.requestID,
                       event.seqSeries,
                       event.seqNo,
                       {event.data, event.data + event.length},
                       {}};
    if (event.errorInfo != nullptr) stored.errorInfo = *event.errorInfo;
    return stored;
  }
  void record(StoredEvent event) {
    {
      std::lock_guard lock(mutex_);
      events_.push_back(std::move(event));
    }
    changed_.notify_all();
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<StoredEvent> events_;
  Pair pairs_[kTrackedDataCount];
  int clears_ = 0;
  int rcamsDisabled_ = 0;
  int fundsUpdates_ = 0;
  KVTSpiAdapter* spi_ = nullptr;
  void (*resetHook_)() = nullptr;
  uint32_t runMode_ = 0;
  size_t reservedOrders_ = 0;
  size_t reservedTrades_ = 0;
  FtdRspUserLogin login_{};
  FtdSystemFeatures features_{};
  std::optional<FtdInvestorFeatures> investor_;
  std::map<uint8_t, KVTExchange> exchanges_;
  std::map<std::pair<uint8_t, uint8_t>, std::string> channelIps_;
  std::map<const KVTInstrument*, uint8_t> instrumentExchange_;
  std::vector<const KVTOrder*> orders_;
  KVTAccount account_{};
};

}  // namespace kvt::testing_support
