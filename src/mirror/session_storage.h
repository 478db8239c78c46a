// The local mirror of one trading session: it owns every record of the trading day and turns
// each event the trade session hands over into the storage task that applies it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/result_codes.h"
#include "mirror/data_ready_tracker.h"
#include "mirror/storage_host.h"
#include "mirror/storage_task.h"
#include "mirror/task_routes.h"
#include "mirror/trade_logger.h"
#include "model/account.h"
#include "model/comb_instrument_container.h"
#include "model/comb_product_containers.h"
#include "model/exchange_container.h"
#include "model/exchange_front_container.h"
#include "model/input_order_cache.h"
#include "model/instrument_container.h"
#include "model/model_context.h"
#include "model/order_container.h"
#include "model/position_container.h"
#include "model/pre_comb_position.h"
#include "model/pre_position.h"
#include "model/pre_single_position.h"
#include "model/product_containers.h"
#include "model/product_hedge_rule_container.h"
#include "model/quote_container.h"
#include "model/seq_deposit.h"
#include "model/system_info.h"
#include "model/trade_container.h"
#include "session/session_config.h"
#include "session/session_storage.h"
#include "wire/storage_event.h"

namespace kvt {

class KVTSpiAdapter;
struct SessionConfig;

/// Built in place inside the trade session. The synchronous paths run on the session's TCP
/// worker only and take no lock: they refill one cached task per class, so that applying an
/// event allocates nothing once the tasks exist. The posting paths may be called from any
/// thread; each makes a new task and hands it to the TCP worker's ring, which runs it in
/// posting order between receives.
///
/// Readers on other threads (the API's getters) rely on the containers' own locks.
class KvtSessionStorage : public SessionStorage, public KvtModelContext {
 public:
  /// `logQueue` is where trade-log lines go: null is the process's task service.
  explicit KvtSessionStorage(TradeLogQueue* logQueue = nullptr);
  /// Resets the mirror, then destroys the records and the cached tasks with their executors.
  ~KvtSessionStorage() override;
  KvtSessionStorage(const KvtSessionStorage&) = delete;
  KvtSessionStorage& operator=(const KvtSessionStorage&) = delete;

  // SessionStorage.
  /// 0; the session calls it once, right after building the storage.
  int init() override { return 0; }
  /// The storage reset: every container, the input-order cache, the account, the tracker and
  /// the system information emptied. The account's lists are emptied before the records they
  /// point at are freed. The trade logger, the callbacks, the session, the run mode and the
  /// cached tasks stay. 0.
  int clear() override;
  /// Posts an event with request ID 0, replay count 0 and no error record; 0.
  int storeAsync(uint32_t eventID, const uint8_t* data, uint64_t length, uint32_t seqSeries,
                 uint32_t seqNo) override;
  /// Runs a static event at once, without a trade-log line: the task's result, or -10003 for
  /// a code without a task class.
  int storeSync(uint32_t eventID, const uint8_t* data, uint64_t length, uint32_t seqSeries,
                uint32_t seqNo) override;

  /// Posts a prepared event (the session's own order sends). A code without a class posts
  /// nothing. 0.
  int32_t storeEventAsync(const KvtStorageEvent& event);
  /// Queues the event's trade-log line, then runs it at once: the task's result, or -10004
  /// for a code without a task class (its line is queued all the same).
  int32_t storeEventSync(const KvtStorageEvent& event) override;

  // KvtModelContext: the containers replay parked data through these.
  int32_t storeSync(const KvtStorageEvent& event) override;
  bool positionCalcEnabled() const override;
  bool moneyCalcEnabled() const override;
  KvtAccount* account() override { return &account_; }
  KvtCombInstrumentContainer* combInstrumentContainer() override { return &combInstruments_; }
  const KvtSystemInfo* systemInfo() const override { return &systemInfo_; }
  /// Each exchange's calculators, by its code.
  std::unique_ptr<KvtPositionCalculator> createPositionCalculator(uint8_t exchangeCode) override;
  std::unique_ptr<KvtMoneyCalculator> createMoneyCalculator(uint8_t exchangeCode) override;
  std::unique_ptr<KvtPositionCombinator> createPositionCombinator(uint8_t exchangeCode) override;
  /// The margin models' sums of an exchange for one level of the mirror.
  std::unique_ptr<KvtAccumulator> createAccumulator(uint8_t kind, AccumulatorLevel level) override;

  /// A new task for the event, initialised and filled; null for a code without a class. The
  /// caller owns it.
  std::unique_ptr<KvtStorageTask> createTask(const KvtStorageEvent& event, StorePath path);
  /// The cached task of the event's class, refilled with the event; null for a code without
  /// a class. The first call makes all thirteen.
  KvtStorageTask* getCachedTask(const KvtStorageEvent& event);
  /// The cached task of a class, or null before the first synchronous event.
  KvtStorageTask* cachedTask(TaskKind kind) const;

  /// RUN_MODE; the session's init sets it from its configuration.
  void setRunMode(const SessionConfig& config);
  uint32_t runMode() const { return runMode_; }
  /// The session that owns the storage (borrowed); set right after the storage is built.
  void setSession(KvtStorageHost* session) { session_ = session; }
  KvtStorageHost* session() const { return session_; }
  /// The user's callbacks (borrowed); null until the login.
  /// Set by each login on the user's thread while the worker may be calling back.
  void setSpi(KVTSpiAdapter* spi) { spi_.store(spi, std::memory_order_release); }
  KVTSpiAdapter* spi() const { return spi_.load(std::memory_order_acquire); }

  /// RELEASE_FINISHED_ORDER_ENABLED, read at every order event; false without a session.
  bool releaseFinishedOrderEnabled() const;

  /// Counts the resets: a posted task that outlived one finds a mirror it was not made for.
  uint64_t resetCount() const { return resetCount_.load(std::memory_order_acquire); }

  // The mirror.
  KvtSystemInfo& systemInfoRecord() { return systemInfo_; }
  KvtDataReadyTracker& tracker() { return tracker_; }
  const KvtDataReadyTracker& tracker() const { return tracker_; }
  KvtAccount& accountRecord() { return account_; }
  KvtExchangeContainer& exchanges() { return exchanges_; }
  KvtProductClusterContainer& productClusters() { return productClusters_; }
  KvtProductFamilyContainer& productFamilies() { return productFamilies_; }
  KvtProductHedgeRuleContainer& productHedgeRules() { return productHedgeRules_; }
  KvtProductGroupContainer& productGroups() { return productGroups_; }
  KvtProductContainer& products() { return products_; }
  KvtInstrumentContainer& instruments() { return instruments_; }
  KvtPrePositionContainer& prePositions() { return prePositions_; }
  KvtPreSinglePositionContainer& preSinglePositions() { return preSinglePositions_; }
  KvtPreCombPositionContainer& preCombPositions() { return preCombPositions_; }
  KvtPositionContainer& positions() { return positions_; }
  /// The orders with their pool of handles and records.
  KvtOrderContainer& orders() { return orders_; }
  /// The trades, and the trades parked until their order is stored: replayParkedTrades runs
  /// them again through storeEventSync.
  KvtTradeContainer& trades() { return trades_; }
  KvtQuoteContainer& quotes() { return quotes_; }
  KvtExchangeFrontContainer& exchangeFronts() { return exchangeFronts_; }
  KvtSeqDepositContainer& deposits() { return deposits_; }
  KvtCombProductGroupContainer& combProductGroups() { return combProductGroups_; }
  KvtCombProductContainer& combProducts() { return combProducts_; }
  KvtCombInstrumentContainer& combInstruments() { return combInstruments_; }
  /// Borrows the comb positions their comb instruments own.
  KvtCombPositionContainer& combPositions() { return combPositions_; }
  KvtTradeLogger& tradeLogger() { return tradeLogger_; }
  KvtInputOrderCache& inputOrderCache() { return inputOrderCache_; }

 private:
  /// Makes the thirteen cached tasks, once; kept off the path of every later event.
  [[gnu::cold, gnu::noinline]] void makeCachedTasks();
  struct Switches {
    uint8_t positionCalc = 0;
    uint8_t moneyCalc = 0;
    uint8_t historyOnlyCalc = 0;
  };
  Switches readSwitches() const;
  void prepare(KvtStorageTask& task, const Switches& switches) const;
  int32_t post(const KvtStorageEvent& event);

  KvtSystemInfo systemInfo_;
  KvtDataReadyTracker tracker_;
  KvtAccount account_;
  KvtExchangeContainer exchanges_;
  KvtProductClusterContainer productClusters_;
  KvtProductFamilyContainer productFamilies_;
  KvtProductHedgeRuleContainer productHedgeRules_;
  KvtProductGroupContainer productGroups_;
  KvtProductContainer products_;
  KvtInstrumentContainer instruments_;
  KvtPrePositionContainer prePositions_;
  KvtPreSinglePositionContainer preSinglePositions_;
  KvtPreCombPositionContainer preCombPositions_;
  KvtPositionContainer positions_;
  KvtOrderContainer orders_;
  KvtTradeContainer trades_;
  KvtQuoteContainer quotes_;
  KvtExchangeFrontContainer exchangeFronts_;
  KvtSeqDepositContainer deposits_;
  KvtCombProductGroupContainer combProductGroups_;
  KvtCombProductContainer combProducts_;
  KvtCombInstrumentContainer combInstruments_;
  KvtCombPositionContainer combPositions_;
  KvtTradeLogger tradeLogger_;
  KvtInputOrderCache inputOrderCache_;
  std::atomic<KVTSpiAdapter*> spi_{nullptr};
  KvtStorageHost* session_ = nullptr;
  std::array<std::unique_ptr<KvtStorageTask>, kTaskKindCount> cachedTasks_;
  bool cachedTasksMade_ = false;
  uint32_t runMode_ = 0;
  std::atomic<uint64_t> resetCount_{0};
  ConfigFieldReader<bool> releaseFinishedOrders_{&SessionConfig::releaseFinishedOrderEnabled};
};

}  // namespace kvt
