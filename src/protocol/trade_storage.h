// The local mirror as the trade session uses it: every storage operation the session calls,
// beyond the facts that decide whether a login continues the mirror of an earlier one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <kvt/kvt_records.h>
#include <kvt/kvt_requests.h>

#include "session/session_config.h"
#include "session/session_storage.h"
#include "wire/ftd_fields.h"
#include "wire/storage_event.h"

namespace kvt {

class KVTSpiAdapter;
class KvtSessionStorage;

/// The kinds of data whose sequence numbers the storage tracks, in the order it keeps them.
enum class TrackedData : uint8_t {
  ErrorMessage,
  FrontList,
  ExchangeFeatures,
  Funds,
  Position,
  Instrument,
  MarginRatio,
  CommissionRatio,
  DeclarationRate,
  Price,
  Status,
  SeqDeposit,
  Private,
  CombInstrument,
  SinglePosition,
  CombMarginParam,
  ProductHedgeRule,
  CombPosition,
};
inline constexpr size_t kTrackedDataCount = 18;

/// What the trading system offers, as the subscriptions read it.
struct SystemFeatureFlags {
  bool errorMessageEnabled = false;
  bool declarationEnabled = false;
  bool combMarginEnabled = false;
  uint8_t combMarginType = 0;
  bool marketMakerEnabled = false;
  bool tcpMdEnabled = false;
};

/// The kinds of records the local queries count and look up.
enum class LocalRecord : uint8_t { Exchange, Instrument, Product, CombInstrument, Quote };

class TradeSessionImp;

/// Implemented by the mirror. Every operation runs on the TCP worker unless it says otherwise.
class TradeStorage {
 public:
  virtual ~TradeStorage() = default;

  /// The local mirror behind this storage, or null when the session keeps none. Any thread;
  /// the order path asks on every order, so it is a plain call rather than a type test.
  virtual KvtSessionStorage* sessionMirror() { return nullptr; }

  /// The facts that decide whether a login continues the mirror, and the plain entry points.
  virtual SessionStorage& facts() = 0;
  /// The session that owns the storage (borrowed), set once right after it is built.
  virtual void setSession(TradeSessionImp* session) = 0;

  /// Writes the event to the trade log, then applies it at once: the task's result.
  virtual int32_t storeEventSync(const KvtStorageEvent& event) = 0;
  /// Copies the event and applies it later on the TCP worker; any thread. 0.
  virtual int32_t storeEventAsync(const KvtStorageEvent& event) = 0;

  /// The user's callbacks (borrowed); the session sets them at every login.
  virtual void setSpi(KVTSpiAdapter* spi) = 0;
  virtual KVTSpiAdapter* spi() const = 0;
  /// The run mode and the trade-log switch of the configuration.
  virtual void configure(const SessionConfig& config) = 0;
  /// Called on the clearing thread every time the mirror is cleared.
  virtual void setResetHook(void (*hook)()) = 0;
  /// Room for the day's orders and trades, taken once when the session is built.
  virtual void reserve(size_t orders, size_t trades) = 0;

  // Sequence tracking of the initial data.
  /// The highest number received of a kind.
  virtual uint32_t receivedSeqNo(TrackedData data) const = 0;
  virtual void setReceivedSeqNo(TrackedData data, uint32_t seqNo) = 0;
  virtual uint32_t expectedSeqNo(TrackedData data) const = 0;
  /// The announced highest number of a topic, for the kind or kinds it carries.
  virtual void setExpectedSeqNo(uint32_t topic, uint32_t seqNo) = 0;
  virtual bool isStaticDataReady() const = 0;
  virtual bool isNonStaticDataReady() const = 0;
  virtual bool isPrivateDataReady() const = 0;

  // The login answer.
  virtual void setLoginResponse(const FtdRspUserLogin& login) = 0;
  virtual void setSystemFeatures(const FtdSystemFeatures& features) = 0;
  virtual SystemFeatureFlags systemFeatures() const = 0;
  /// The exchanges the login names, with their calculators; after the system features.
  virtual void initExchanges(const FtdRspUserLogin& login) = 0;
  virtual void setAccountLoginInfo(const FtdRspUserLogin& login) = 0;
  virtual void setInvestorFeatures(const FtdInvestorFeatures& features) = 0;

  // The account.
  virtual void onAvailableRatioUpdated(double ratio) = 0;
  virtual void updateFunds(const FtdTradingAccount& funds) = 0;
  /// The mirror's public account record; any thread.
  virtual const KVTAccount* account() const = 0;

  // Exchanges.
  virtual const KVTExchange* exchangeByDescriptor(uint8_t descriptor) const = 0;
  virtual void setExchangeChannelIp(uint8_t descriptor, uint8_t channelID, std::string_view ip) = 0;
  /// Switches the RCAMS margin model of CFFEX off: false when CFFEX or its money calculator
  /// is missing.
  virtual bool disableRcams() = 0;
  /// The exchange an instrument trades on; null while a link is missing. Any thread.
  virtual const KVTExchange* exchangeOf(const KVTInstrument* instrument) const = 0;

  // Local queries, from the user's threads.
  virtual uint64_t count(LocalRecord kind) const = 0;
  /// The public record, or null.
  virtual const void* byIndex(LocalRecord kind, uint32_t index) const = 0;
  virtual const void* byId(LocalRecord kind, std::string_view id) const = 0;
  /// The containers' searches: the number of matches (the first `capacity` written), or a
  /// negative code.
  virtual int findOrders(const KVTOrderFilter& filter, uint32_t capacity, const KVTOrder** out) = 0;
  virtual int findTrades(const KVTTradeFilter& filter, uint32_t capacity, const KVTTrade** out) = 0;
  virtual int findQuotes(const KVTQuoteFilter& filter, uint32_t capacity, const KVTQuote** out) = 0;
};

}  // namespace kvt
