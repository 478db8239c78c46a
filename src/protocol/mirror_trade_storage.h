// The trade session's storage operations on the local mirror of the trading day.
#pragma once

#include <memory>

#include "mirror/storage_host.h"
#include "protocol/trade_storage.h"

namespace kvt {

// A declaration is enough for the references and pointers below; code that calls into the mirror
// needs its full header.
class KvtSessionStorage;

/// Owns the mirror of one session and answers the session's storage operations with it. The
/// mirror reaches the session through this object: its configuration and its TCP worker.
class MirrorTradeStorage final : public TradeStorage, private KvtStorageHost {
 public:
  MirrorTradeStorage();
  ~MirrorTradeStorage() override;

  KvtSessionStorage& mirror();
  // Never null, since the mirror is created in the constructor and never replaced.
  KvtSessionStorage* sessionMirror() override { return &mirror(); }

  SessionStorage& facts() override;
  // Keeps the pointer without owning it: the session must outlive its use here or be replaced by
  // null, which both host methods accept.
  void setSession(TradeSessionImp* session) override { session_ = session; }
  int32_t storeEventSync(const KvtStorageEvent& event) override;
  int32_t storeEventAsync(const KvtStorageEvent& event) override;
  void setSpi(KVTSpiAdapter* spi) override;
  KVTSpiAdapter* spi() const override;
  void configure(const SessionConfig& config) override;
  // Holds one hook at a time: a new one replaces the old, and null turns it off. It is a plain
  // function without a context argument, so it cannot tell which storage was cleared.
  void setResetHook(void (*hook)()) override { resetHook_ = hook; }
  void reserve(size_t orders, size_t trades) override;

  uint32_t receivedSeqNo(TrackedData data) const override;
  void setReceivedSeqNo(TrackedData data, uint32_t seqNo) override;
  uint32_t expectedSeqNo(TrackedData data) const override;
  void setExpectedSeqNo(uint32_t topic, uint32_t seqNo) override;
  bool isStaticDataReady() const override;
  bool isNonStaticDataReady() const override;
  bool isPrivateDataReady() const override;

  void setLoginResponse(const FtdRspUserLogin& login) override;
  void setSystemFeatures(const FtdSystemFeatures& features) override;
  SystemFeatureFlags systemFeatures() const override;
  void initExchanges(const FtdRspUserLogin& login) override;
  void setAccountLoginInfo(const FtdRspUserLogin& login) override;
  void setInvestorFeatures(const FtdInvestorFeatures& features) override;
  void onAvailableRatioUpdated(double ratio) override;
  void updateFunds(const FtdTradingAccount& funds) override;
  const KVTAccount* account() const override;

  const KVTExchange* exchangeByDescriptor(uint8_t descriptor) const override;
  void setExchangeChannelIp(uint8_t descriptor, uint8_t channelID, std::string_view ip) override;
  bool disableRcams() override;
  const KVTExchange* exchangeOf(const KVTInstrument* instrument) const override;

  uint64_t count(LocalRecord kind) const override;
  const void* byIndex(LocalRecord kind, uint32_t index) const override;
  const void* byId(LocalRecord kind, std::string_view id) const override;
  int findOrders(const KVTOrderFilter& filter, uint32_t capacity, const KVTOrder** out) override;
  int findTrades(const KVTTradeFilter& filter, uint32_t capacity, const KVTTrade** out) override;
  int findQuotes(const KVTQuoteFilter& filter, uint32_t capacity, const KVTQuote** out) override;

 private:
  // KvtStorageHost.
  const SharedSessionConfig* sessionConfig() const override;
  void postStorageTask(std::unique_ptr<Task> task) override;

  // Defined in the source file. As a nested class it may read the private hook pointer of its
  // owner.
  class Mirror;

  // Members are destroyed before base classes, so the host base that the mirror was given still
  // exists while the mirror is torn down.
  std::unique_ptr<Mirror> mirror_;
  TradeSessionImp* session_ = nullptr;
  // Called by the mirror's `clear` when not null, on whichever thread runs that clear.
  void (*resetHook_)() = nullptr;
};

}  // namespace kvt
