// The API object: the session's lifecycle, the logins, the configuration at run time, the
// account requests and the queries of the local mirror. Order entry belongs to the objects
// derived from it.
#pragma once

#include <kvt/kvt_api.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "api/api_results.h"
#include "session/session_config.h"
#include "session/trade_session_spi.h"

namespace kvt {

class KVTMMTraderSpi;
class KvtTradeSessionImp;
class TradeSession;

/// Implements KVTApi for everything but order entry, and hears its one session as its
/// TradeSessionSpi. The order-entry operations refuse -20004 without a session, -20005 before
/// the login, else -10002; the derived objects implement them.
///
/// Threads: start, stop, the logins, setConfig and setReportFilter come from the program's
/// controlling thread; the session events come on the session's threads; the queries and the
/// order operations from any thread. Every operation loads the session pointer once.
class KVTMMDaveriRer : public KVTApi, public TradeSessionSpi {
 public:
  KVTMMDaveriRer();
  /// Releases the session as stop does, in any state.
  ~KVTMMDaveriRer() override;
  KVTMMDaveriRer(const KVTMMDaveriRer&) = delete;
  KVTMMDaveriRer& operator=(const KVTMMDaveriRer&) = delete;

  /// Replaces the configuration copy; the next session is made from it.
  void applyConfig(const SessionConfig& config);

  // Session.
  int start(KVTSpi* spi) override;
  int stop() override;
  int login() override;
  int login(const char* accountID, const char* password) override;
  int login(const char* accountID, const char* password, const char* appID,
            const char* authCode) override;
  int logout() override;
  int changePassword(const char* oldPassword, const char* newPassword) override;

  // Order entry, for the derived objects.
  int insertOrder(const KVTOrderRequest& order) override;
  int insertOrders(const KVTOrderRequest* orders, size_t count) override;
  int cancelOrder(const KVTOrder* order) override;
  int cancelOrder(uint8_t idType, int orderID) override;
  int cancelOrder(uint8_t idType, int orderID, const KVTExchange* exchange) override;
  int cancelOrder(const KVTCancelRequest& request, const KVTExchange* exchange) override;
  int cancelOrders(const KVTOrder* const* orders, size_t count) override;
  int cancelOrders(uint8_t idType, const int* orderIDs, size_t count) override;
  int cancelOrders(const KVTCancelRequest* requests, size_t count,
                   const KVTExchange* exchange) override;
  int cancelOrders(const char* instrumentFilter, uint16_t productFilter) override;
  int cancelMassOrders(uint8_t idType, const uint32_t* orderIDs, size_t count,
                       const KVTExchange* exchange) override;
  int insertExecOrder(const KVTExecOrderRequest& order) override;
  int cancelExecOrder(const KVTOrder* order) override;
  int cancelExecOrder(uint8_t idType, int orderID) override;
  int cancelExecOrder(uint8_t idType, int orderID, const KVTExchange* exchange) override;
  int insertQuote(const KVTQuoteRequest& quote) override;
  int cancelQuote(const KVTQuote* quote) override;
  int cancelQuote(uint8_t idType, int quoteID) override;
  int cancelQuote(uint8_t idType, int quoteID, const KVTExchange* exchange) override;
  int cancelQuote(const KVTCancelRequest& request, const KVTExchange* exchange) override;
  int cancelMassQuotes(uint8_t idType, const uint32_t* quoteIDs, size_t count,
                       const KVTExchange* exchange) override;
  int demandQuote(const KVTInstrument* instrument, uint32_t localOrderID) override;
  int demandQuote(const KVTQuoteDemand& demand) override;
  int combinePositions(const KVTCombPositionRequest& request) override;
  int buildWarmOrder(void* buffer, size_t size, const KVTInstrument* instrument) override;

  // Market data and funds.
  int subscribe(const KVTInstrument* instrument) override;
  int unsubscribe(const KVTInstrument* instrument) override;
  int updateBook(const KVTInstrument* instrument, double lastPrice, double bidPrice, int bidVolume,
                 double askPrice, int askVolume) override;
  int syncFunds(int timeoutMs) override;

  // Local queries.
  const KVTAccount* getAccount() override;
  int getExchangeCount() override;
  const KVTExchange* getExchange(int index) override;
  int getInstrumentCount() override;
  const KVTInstrument* getInstrument(int index) override;
  const KVTInstrument* getInstrumentByID(const char* instrumentID) override;
  int getCombInstrumentCount() override;
  const KVTCombInstrument* getCombInstrument(int index) override;
  const KVTCombInstrument* getCombInstrumentByID(const char* combInstrumentID) override;
  int getProductCount() override;
  const KVTProduct* getProduct(int index) override;
  const KVTProduct* getProductByID(const char* productID) override;
  int getQuoteCount() override;
  const KVTQuote* getQuote(int index) override;
  int findOrders(const KVTOrderFilter& filter, uint32_t capacity, const KVTOrder** orders) override;
  int findTrades(const KVTTradeFilter& filter, uint32_t capacity, const KVTTrade** trades) override;
  int findQuotes(const KVTQuoteFilter& filter, uint32_t capacity, const KVTQuote** quotes) override;

  // Configuration.
  void enableAutoCombinePosition(bool enable) override;
  int setConfig(const char* name, const char* value) override;
  const char* getConfig(const char* name) override;
  int setReportFilter(const KVTReportFilter& filter) override;
  int getReportFilter(KVTReportFilter* filter) override;
  int setChannelPriorities(const KVTExchange* exchange, const int* priorities, size_t count,
                           uint8_t mode) override;
  const char* getVersion() override;

  // TradeSessionSpi.
  void onSessionOpen(int result) override;
  void onSessionClose(int result, int reason) override;
  /// Runs `prepareOrderEntry` first and sets the logged-in flag last, so that an order the
  /// program sends as soon as it sees the flag finds its messages ready.
  void onSessionLogin(int result) override;
  void onSessionLogout(int result) override;
  void onSessionError(int code) override;
  void onSessionDataLoading() override;
  void onSessionDataReady() override;
  void onSessionMessage(const void* packet) override;

 protected:
  /// What an operation works with, each pointer loaded once.
  struct SessionRefs {
    TradeSession* session = nullptr;
    KvtTradeSessionImp* trade = nullptr;  // null before the first opening and after a close
  };
  SessionRefs sessionRefs() const;
  /// The state checks of every order-entry operation, in this order: -20004 no session,
  /// -20005 not logged in, -20002 no trade session; else 0 with `refs` filled.
  int checkOrderEntry(SessionRefs& refs) const;

  /// Called on the session's thread at every login, before the logged-in flag is set, with the
  /// trade session that logged in: its mirror holds the account's exchanges by now.
  /// True when order entry can open on it.
  virtual bool prepareOrderEntry(KvtTradeSessionImp& trade) {
    (void)trade;
    return true;
  }
  /// Called at every logout, and when stop or the destructor release the session (then on the
  /// caller's thread, `trade` null when the session never opened); the order path drops what
  /// it installed on the session, its warm-up above all.
  virtual void endOrderEntry(KvtTradeSessionImp* trade) { (void)trade; }

  /// Releases the session as stop does, without its refusals: closes it in any state that has
  /// a link (onStop with 1001 before returning, unless called from inside a callback), hands
  /// it to the session manager and shuts the callback door. 0.
  int destroy();
  /// What deleting the object does: `destroy` when a session exists. After a stop there is
  /// none, and nothing is done or written. A derived object calls it first thing in its
  /// destructor, so that no session thread enters its members while they go.
  void destroyIfStarted() {
    if (session_.load() != nullptr) destroy();
  }

  /// Order entry is prepared on the current trade session: the login ran `prepareOrderEntry`
  /// on it with success, and no close, logout or new opening came since. While set, the state
  /// checks of order entry pass.
  bool isOrderEntryOpen() const { return orderEntryOpen_.load(std::memory_order_acquire); }
  bool isDataReady() const { return dataReady_.load(); }
  /// TRADE_LOG_ENABLED as the last opening took it.
  bool tradeLogEnabled() const { return tradeLogEnabled_.load(std::memory_order_relaxed); }
  /// The configuration copy; set and read it only from the controlling thread, or through
  /// `configValue`.
  SharedSessionConfig& config() const { return *config_; }
  template <class Field>
  Field configValue(Field SessionConfig::*field) const {
    return config_->get(field);
  }
  /// The id of the next request handed to the session.
  uint32_t nextRequestId() { return requestId_.fetch_add(1) + 1; }

 private:
  /// -20004 / -20005 checks of the account requests and queries, with the refs loaded.
  int checkLoggedIn(SessionRefs& refs) const;
  int storeLoginTexts(const char* accountID, const char* password, const char* appID,
                      const char* authCode);
  /// Sets a key in the configuration copy and, when a session exists, in its configuration.
  template <class Field>
  void setBoth(Field SessionConfig::*field, const Field& value);
  int sessionIdForLog() const;
  /// Local query of the mirror; see account_requests.cpp.
  int queryLocal(TradeSession* session, uint64_t type, const void* argument,
                 uint64_t argumentLength, const void*& result, uint64_t& resultSize) const;
  const void* queryRecord(const char* operation, uint64_t type, int index, size_t recordSize);
  const void* queryRecordById(const char* operation, const char* idName, uint64_t type,
                              const char* id, size_t recordSize);
  int queryCount(uint64_t type);
  int search(uint64_t type, const void* filter, size_t filterSize, uint32_t capacity, void* out);
  int setSubscribed(const KVTInstrument* instrument, bool subscribed);

  std::unique_ptr<SharedSessionConfig> config_;
  std::atomic<TradeSession*> session_{nullptr};
  // The callback adapter, and the session threads' view of it. Replaced when a stop from
  // inside a callback leaves the old one to be deleted after the session.
  std::unique_ptr<KVTMMTraderSpi> adapter_;
  std::atomic<KVTMMTraderSpi*> spiAdapter_;
  std::atomic<uint32_t> openCount_{0};
  std::atomic<bool> loggedIn_{false};
  std::atomic<bool> orderEntryOpen_{false};
  std::atomic<bool> dataReady_{false};
  std::atomic<uint32_t> requestId_;
  std::atomic<KvtTradeSessionImp*> trade_{nullptr};
  mutable std::mutex filterMutex_;
  KVTReportFilter reportFilter_;
  std::atomic<bool> tradeLogEnabled_{false};
};

}  // namespace kvt
