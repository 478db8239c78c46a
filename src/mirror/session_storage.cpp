/*
 * Routes each event by its ID to a storage task and runs it in one of two ways. Asynchronous calls
 * go through post and createTask to a new task that the session queues; synchronous ones refill a
 * cached task through getCachedTask and run it before returning. Both kinds get the run mode and
 * configuration switches from prepare, the cached ones once, when they are made. The session and
 * run mode must therefore be set before the first synchronous event. Resetting the mirror empties
 * the containers in order of their links and advances a count that market data tasks carry.
 */
#include "mirror/session_storage.h"

#include "calc/calculator_factory.h"
#include "mirror/market_data_task.h"
#include "session/session_config.h"

namespace kvt {

// Members are built in the order the class declares them, whatever the order here. positions_ is
// declared after instruments_, so the pointer passed to instruments_ refers to an object not yet
// built and must not be used during construction; the same holds for this.
KvtSessionStorage::KvtSessionStorage(TradeLogQueue* logQueue)
    : systemInfo_(this),
      account_(this),
      exchanges_(this),
      productClusters_(this),
      productFamilies_(this),
      productHedgeRules_(this),
      productGroups_(this),
      products_(this),
      instruments_(this, &positions_),
      prePositions_(this),
      preSinglePositions_(this),
      preCombPositions_(this),
      positions_(this),
      orders_(this, &instruments_),
      trades_(this),
      quotes_(this, &instruments_),
      exchangeFronts_(this),
      deposits_(this),
      combProductGroups_(this),
      combProducts_(this),
      combInstruments_(this),
      combPositions_(this),
      tradeLogger_(nullptr, nullptr, logQueue),
      inputOrderCache_(this) {}

// Members are destroyed in reverse order of declaration, which would free the orders and positions
// before account_. Clearing first empties the account while those records still exist.
KvtSessionStorage::~KvtSessionStorage() {
  clear();
}

int KvtSessionStorage::clear() {
  // The user's threads read the account's lists and the local-ID table: both forget their
  // records before any is freed.
  account_.clear();
  inputOrderCache_.clear();
  // Owners of links first, the records they link to last.
  resetContainers({&combPositions_,
                   &combInstruments_,
                   &combProducts_,
                   &combProductGroups_,
                   &quotes_,
                   &deposits_,
                   &trades_,
                   &orders_,
                   &positions_,
                   &prePositions_,
                   &preSinglePositions_,
                   &preCombPositions_,
                   &instruments_,
                   &products_,
                   &productGroups_,
                   &productHedgeRules_,
                   &productFamilies_,
                   &productClusters_,
                   &exchangeFronts_,
                   &exchanges_});
  // Clears the account again, so that it also ends without whatever reached it since the first
  // call.
  account_.clear();
  tracker_.reset();
  systemInfo_.clear();
  // Advanced last, so a thread that reads the new count through resetCount also sees the emptying
  // that came before it.
  resetCount_.fetch_add(1, std::memory_order_acq_rel);
  return 0;
}

void KvtSessionStorage::setRunMode(const SessionConfig& config) {
  runMode_ = config.runMode;
}

// Without a session or its configuration every switch stays 0, so the calculations are off.
KvtSessionStorage::Switches KvtSessionStorage::readSwitches() const {
  Switches switches;
  const SharedSessionConfig* config = session_ == nullptr ? nullptr : session_->sessionConfig();
  if (config == nullptr) return switches;
  switches.positionCalc = config->get(&SessionConfig::positionCalcEnabled) ? 1 : 0;
  switches.moneyCalc = config->get(&SessionConfig::moneyCalcEnabled) ? 1 : 0;
  switches.historyOnlyCalc = config->get(&SessionConfig::historyOnlyCalcEnabled) ? 1 : 0;
  return switches;
}

bool KvtSessionStorage::releaseFinishedOrderEnabled() const {
  const SharedSessionConfig* config = session_ == nullptr ? nullptr : session_->sessionConfig();
  return config != nullptr && releaseFinishedOrders_.read(*config);
}

// Reads the configuration afresh on each call.
bool KvtSessionStorage::positionCalcEnabled() const {
  return readSwitches().positionCalc != 0;
}

bool KvtSessionStorage::moneyCalcEnabled() const {
  return readSwitches().moneyCalc != 0;
}

// init comes last, when the run mode and switches are already in place.
void KvtSessionStorage::prepare(KvtStorageTask& task, const Switches& switches) const {
  task.setRunMode(runMode_);
  task.setPositionCalcEnabled(switches.positionCalc);
  task.setMoneyCalcEnabled(switches.moneyCalc);
  task.setHistoryOnlyCalcEnabled(switches.historyOnlyCalc);
  task.init();
}

std::unique_ptr<KvtStorageTask> KvtSessionStorage::createTask(const KvtStorageEvent& event,
                                                              StorePath path) {
  const std::optional<TaskKind> kind = taskKindOf(event.eventID, path);
  if (!kind) return nullptr;
  std::unique_ptr<KvtStorageTask> task = makeTask(*kind);
  prepare(*task, readSwitches());
  // Borrow is not requested here, since a posted task can run after the caller's record is gone.
  task->fillFromEvent(event, this);
  if (*kind == TaskKind::MarketData) {
    // The count is taken when the task is made. A task made at count 3 still carries 3 after a
    // reset has moved the storage to 4, which shows that it belongs to the earlier mirror.
    static_cast<KvtMarketDataStorageTask&>(*task).setResetCount(resetCount());
  }
  return task;
}

// Each task sits at the index equal to its kind's value, which is what lets getCachedTask and
// cachedTask index the array directly.
void KvtSessionStorage::makeCachedTasks() {
  cachedTasksMade_ = true;
  for (size_t i = 0; i < kTaskKindCount; ++i) cachedTasks_[i] = makeTask(TaskKind(i));
  const Switches switches = readSwitches();
  for (auto& task : cachedTasks_) prepare(*task, switches);
}

// Two events of one kind share the same task object, so the returned task must be run before the
// next event of that kind is fetched.
KvtStorageTask* KvtSessionStorage::getCachedTask(const KvtStorageEvent& event) {
  if (!cachedTasksMade_) makeCachedTasks();
  const std::optional<TaskKind> kind = taskKindOf(event.eventID, StorePath::Sync);
  if (!kind) return nullptr;
  KvtStorageTask* task = cachedTasks_[static_cast<size_t>(*kind)].get();
  // The cached task runs before the producer returns: it reads the producer's record.
  task->fillFromEvent(event, this, KvtStorageTask::RecordHold::Borrow);
  if (*kind == TaskKind::MarketData) {
    static_cast<KvtMarketDataStorageTask&>(*task).setResetCount(resetCount());
  }
  return task;
}

KvtStorageTask* KvtSessionStorage::cachedTask(TaskKind kind) const {
  return cachedTasks_[static_cast<size_t>(kind)].get();
}

// The result is 0 even when nothing is queued. A code without a task ends silently, while a
// missing session is logged and the new task is destroyed on return.
int32_t KvtSessionStorage::post(const KvtStorageEvent& event) {
  std::unique_ptr<KvtStorageTask> task = createTask(event, StorePath::Posted);
  if (!task) return 0;
  if (session_ == nullptr) {
    KVT_LOG_ERROR("storage task dropped, no session: event=%u", event.eventID);
    return 0;
  }
  session_->postStorageTask(std::move(task));
  return 0;
}

int KvtSessionStorage::storeAsync(uint32_t eventID, const uint8_t* data, uint64_t length,
                                  uint32_t seqSeries, uint32_t seqNo) {
  // The values are matched by position, so they must follow the field order of KvtStorageEvent.
  return post({eventID, 0, seqSeries, seqNo, 0, data, length, nullptr});
}

int32_t KvtSessionStorage::storeEventAsync(const KvtStorageEvent& event) {
  return post(event);
}

int KvtSessionStorage::storeSync(uint32_t eventID, const uint8_t* data, uint64_t length,
                                 uint32_t seqSeries, uint32_t seqNo) {
  return storeSync({eventID, 0, seqSeries, seqNo, 0, data, length, nullptr});
}

int32_t KvtSessionStorage::storeSync(const KvtStorageEvent& event) {
  KvtStorageTask* task = getCachedTask(event);
  return task == nullptr ? kErrNotFound : task->doTask();
}

int32_t KvtSessionStorage::storeEventSync(const KvtStorageEvent& event) {
  // Logging comes before running, so an event's line is queued ahead of those for parked trades
  // that its task replays through this same method.
  tradeLogger_.logEvent(event);
  KvtStorageTask* task = getCachedTask(event);
  return task == nullptr ? kErrNotCreated : task->doTask();
}

// The kvt:: prefix is needed in these factory methods, because the member of the same name would
// otherwise hide the free function.
std::unique_ptr<KvtPositionCalculator> KvtSessionStorage::createPositionCalculator(
    uint8_t exchangeCode) {
  return kvt::createPositionCalculator(exchangeCode, this);
}

std::unique_ptr<KvtMoneyCalculator> KvtSessionStorage::createMoneyCalculator(uint8_t exchangeCode) {
  return kvt::createMoneyCalculator(exchangeCode, this);
}

std::unique_ptr<KvtPositionCombinator> KvtSessionStorage::createPositionCombinator(
    uint8_t exchangeCode) {
  return kvt::createPositionCombinator(exchangeCode, this);
}

std::unique_ptr<KvtAccumulator> KvtSessionStorage::createAccumulator(uint8_t kind,
                                                                     AccumulatorLevel level) {
  return kvt::createAccumulator(kind, level);
}

}  // namespace kvt
