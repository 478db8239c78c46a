/*
 * Turns the trade session's storage operations into calls on one mirror object that lives exactly
 * as long as its owner. Login facts, features and funds go to the mirror's records, and sequence
 * numbers and readiness to its tracker. Lookups search its tables and hand out the public part of
 * what they find. Control also flows back: the mirror reads the configuration and posts its tasks
 * through this object, and a clear ends in the reset hook. Until a session is set, the
 * configuration is null and tasks go to the shared task service.
 */
#include "protocol/mirror_trade_storage.h"

#include "foundation/task_service.h"
#include "mirror/data_ready_tracker.h"
#include "mirror/session_storage.h"
#include "model/exchange_code.h"
#include "session/session_result.h"
#include "session/trade_session_imp.h"

namespace kvt {

namespace {

// The cast maps by position alone, so both enumerations must list the same kinds in the same
// order. The assertion below compares only the sizes; the ones after this namespace pin three
// positions, so a swap between other kinds would still compile.
KvtDataReadyTracker::Pair pairOf(TrackedData data) {
  static_assert(static_cast<size_t>(KvtDataReadyTracker::kPairCount) == kTrackedDataCount);
  return static_cast<KvtDataReadyTracker::Pair>(data);
}

}  // namespace

// The two lists of kinds follow the same order, that of the mirror's tracker.
static_assert(static_cast<int>(TrackedData::CombPosition) == KvtDataReadyTracker::kCombPosition &&
              static_cast<int>(TrackedData::Private) == KvtDataReadyTracker::kPrivate &&
              static_cast<int>(TrackedData::Price) == KvtDataReadyTracker::kPrice);

/// The mirror clears itself also on a new trading day; the hook follows every clear.
class MirrorTradeStorage::Mirror : public KvtSessionStorage {
 public:
  explicit Mirror(MirrorTradeStorage& owner) : owner_(owner) {}
  // The base clears first, so the hook finds the mirror already cleared. The hook runs whatever
  // the base returned, and that result is passed on unchanged. The pointer is read at each clear,
  // so a hook set later counts from the next clear on.
  int clear() override {
    const int result = KvtSessionStorage::clear();
    if (owner_.resetHook_ != nullptr) owner_.resetHook_();
    return result;
  }

 private:
  MirrorTradeStorage& owner_;
};

// The mirror is built while its owner is still under construction and before the session and hook
// pointers have their null values, so Mirror's constructor may only keep the reference. The mirror
// gets its host in the body, once all members are initialised.
MirrorTradeStorage::MirrorTradeStorage() : mirror_(std::make_unique<Mirror>(*this)) {
  mirror_->setSession(this);
}

// Defaulted here and not in the header because unique_ptr needs the complete Mirror type to delete
// it.
MirrorTradeStorage::~MirrorTradeStorage() = default;

KvtSessionStorage& MirrorTradeStorage::mirror() {
  return *mirror_;
}
// The same object as `mirror()` returns, seen through the narrower interface.
SessionStorage& MirrorTradeStorage::facts() {
  return *mirror_;
}
void MirrorTradeStorage::setSpi(KVTSpiAdapter* spi) {
  mirror_->setSpi(spi);
}
KVTSpiAdapter* MirrorTradeStorage::spi() const {
  return mirror_->spi();
}
bool MirrorTradeStorage::isStaticDataReady() const {
  return mirror_->tracker().isStaticDataReady();
}
bool MirrorTradeStorage::isNonStaticDataReady() const {
  return mirror_->tracker().isNonStaticDataReady();
}
bool MirrorTradeStorage::isPrivateDataReady() const {
  return mirror_->tracker().isPrivateDataReady();
}

int32_t MirrorTradeStorage::storeEventSync(const KvtStorageEvent& event) {
  return mirror_->storeEventSync(event);
}

int32_t MirrorTradeStorage::storeEventAsync(const KvtStorageEvent& event) {
  return mirror_->storeEventAsync(event);
}

void MirrorTradeStorage::configure(const SessionConfig& config) {
  mirror_->setRunMode(config);
  mirror_->tradeLogger().setEnabled(config.tradeLogEnabled);
}

// Makes room for orders and trades only; the other tables are not touched.
void MirrorTradeStorage::reserve(size_t orders, size_t trades) {
  mirror_->orders().reserve(orders);
  mirror_->trades().reserve(trades);
}

uint32_t MirrorTradeStorage::receivedSeqNo(TrackedData data) const {
  return mirror_->tracker().pair(pairOf(data)).maxSeqNo;
}

// Overwrites the stored maximum without comparing, so a caller can also lower it, for instance
// from 120 back to 0.
void MirrorTradeStorage::setReceivedSeqNo(TrackedData data, uint32_t seqNo) {
  mirror_->tracker().pair(pairOf(data)).maxSeqNo = seqNo;
}

uint32_t MirrorTradeStorage::expectedSeqNo(TrackedData data) const {
  return mirror_->tracker().pair(pairOf(data)).expectedSeqNo;
}

// Takes the topic number, unlike the other three accessors, which take the kind of data; the
// tracker finds the pair that belongs to the topic.
void MirrorTradeStorage::setExpectedSeqNo(uint32_t topic, uint32_t seqNo) {
  mirror_->tracker().setExpectedSeqNo(topic, seqNo);
}

void MirrorTradeStorage::setLoginResponse(const FtdRspUserLogin& login) {
  mirror_->systemInfoRecord().setLoginResponse(login);
}

void MirrorTradeStorage::setSystemFeatures(const FtdSystemFeatures& features) {
  mirror_->systemInfoRecord().setFeatures(features);
}

// Builds a copy by value, so a later `setSystemFeatures` does not change flags already handed out.
// Any nonzero switch becomes true, a 2 as well as a 1, while combMarginType keeps its value
// because it is a kind and not a switch.
SystemFeatureFlags MirrorTradeStorage::systemFeatures() const {
  const KvtSystemInfo& info = *mirror_->systemInfo();
  SystemFeatureFlags flags;
  flags.errorMessageEnabled = info.errorMessageEnabled != 0;
  flags.declarationEnabled = info.declarationEnabled != 0;
  flags.combMarginEnabled = info.combMarginEnabled != 0;
  flags.combMarginType = info.combMarginType;
  flags.marketMakerEnabled = info.marketMakerEnabled != 0;
  flags.tcpMdEnabled = info.tcpMdEnabled != 0;
  return flags;
}

void MirrorTradeStorage::initExchanges(const FtdRspUserLogin& login) {
  mirror_->exchanges().initExchanges(login);
}

void MirrorTradeStorage::setAccountLoginInfo(const FtdRspUserLogin& login) {
  mirror_->accountRecord().setLoginInfo(login);
}

void MirrorTradeStorage::setInvestorFeatures(const FtdInvestorFeatures& features) {
  mirror_->accountRecord().setInvestorFeatures(features);
}

void MirrorTradeStorage::onAvailableRatioUpdated(double ratio) {
  mirror_->accountRecord().onAvailableRatioUpdated(ratio);
}

void MirrorTradeStorage::updateFunds(const FtdTradingAccount& funds) {
  mirror_->accountRecord().updateFunds(funds);
}

const KVTAccount* MirrorTradeStorage::account() const {
  return mirror_->accountRecord().publicPart();
}

// Null for an unknown descriptor; the check must come first, as `publicPart` is called on the
// record found.
const KVTExchange* MirrorTradeStorage::exchangeByDescriptor(uint8_t descriptor) const {
  const KVTExchangeInternal* exchange = mirror_->exchanges().findByDescriptor(descriptor);
  return exchange == nullptr ? nullptr : exchange->publicPart();
}

// An unknown descriptor is ignored without a report to the caller.
void MirrorTradeStorage::setExchangeChannelIp(uint8_t descriptor, uint8_t channelID,
                                              std::string_view ip) {
  KVTExchangeInternal* exchange = mirror_->exchanges().findByDescriptor(descriptor);
  if (exchange == nullptr) return;
  // A string_view need not end in a zero byte, so the text is copied into a string before it is
  // passed as a C string.
  const std::string address(ip);
  exchange->setChannelIP(channelID, address.c_str());
}

// True only when a calculator was there to switch; false means nothing was changed.
bool MirrorTradeStorage::disableRcams() {
  KVTExchangeInternal* cffex = mirror_->exchanges().findByDescriptor(kExchangeCffex);
  // Without local money calculation the exchange has no calculator to switch.
  if (cffex == nullptr || cffex->moneyCalculator() == nullptr) return false;
  cffex->moneyCalculator()->enableRcams(false);
  return true;
}

const KVTExchange* MirrorTradeStorage::exchangeOf(const KVTInstrument* instrument) const {
  return instrument == nullptr ? nullptr : instrument->getExchange();
}

// Kinds without a case count as 0, the same answer as for an empty table.
uint64_t MirrorTradeStorage::count(LocalRecord kind) const {
  // The constness of this method does not reach through unique_ptr, so the mirror's non-const
  // table accessors can be used here.
  Mirror& mirror = *mirror_;
  switch (kind) {
    case LocalRecord::Exchange:
      return mirror.exchanges().count();
    case LocalRecord::Instrument:
      return mirror.instruments().count();
    case LocalRecord::Product:
      return mirror.products().count();
    case LocalRecord::CombInstrument:
      return mirror.combInstruments().count();
    case LocalRecord::Quote:
      return mirror.quotes().count();
    default:
      return 0;
  }
}

// The result is untyped: the caller must cast it to the public type that belongs to the kind it
// asked for. Each case checks for null before taking the public part, so an index without a record
// gives null.
const void* MirrorTradeStorage::byIndex(LocalRecord kind, uint32_t index) const {
  Mirror& mirror = *mirror_;
  switch (kind) {
    case LocalRecord::Exchange: {
      const KVTExchangeInternal* record = mirror.exchanges().getByIndex(index);
      return record == nullptr ? nullptr : record->publicPart();
    }
    case LocalRecord::Instrument: {
      const KVTInstrumentInternal* record = mirror.instruments().getByIndex(index);
      return record == nullptr ? nullptr : record->publicPart();
    }
    case LocalRecord::Product: {
      const KVTProductInternal* record = mirror.products().getByIndex(index);
      return record == nullptr ? nullptr : record->publicPart();
    }
    case LocalRecord::CombInstrument: {
      const KvtCombInstrument* record = mirror.combInstruments().getByIndex(index);
      return record == nullptr ? nullptr : record->publicPart();
    }
    case LocalRecord::Quote: {
      const KVTQuoteInternal* record = mirror.quotes().getByIndex(index);
      return record == nullptr ? nullptr : record->publicPart();
    }
    default:
      return nullptr;
  }
}

// Only instruments, products and combinations are found by id. An exchange or a quote gives null
// like an unknown id, so null alone does not tell the two apart.
const void* MirrorTradeStorage::byId(LocalRecord kind, std::string_view id) const {
  Mirror& mirror = *mirror_;
  switch (kind) {
    case LocalRecord::Instrument: {
      const KVTInstrumentInternal* record = mirror.instruments().find(id);
      return record == nullptr ? nullptr : record->publicPart();
    }
    case LocalRecord::Product: {
      const KVTProductInternal* record = mirror.products().find(id);
      return record == nullptr ? nullptr : record->publicPart();
    }
    case LocalRecord::CombInstrument: {
      const KvtCombInstrument* record = mirror.combInstruments().find(std::string(id));
      return record == nullptr ? nullptr : record->publicPart();
    }
    default:
      return nullptr;
  }
}

// The filter, the capacity and the caller's array go to the table as they are, here and in the two
// searches below; only the result is converted to int.
int MirrorTradeStorage::findOrders(const KVTOrderFilter& filter, uint32_t capacity,
                                   const KVTOrder** out) {
  return static_cast<int>(mirror_->orders().findOrders(filter, capacity, out));
}
int MirrorTradeStorage::findTrades(const KVTTradeFilter& filter, uint32_t capacity,
                                   const KVTTrade** out) {
  return static_cast<int>(mirror_->trades().findTrades(filter, capacity, out));
}
int MirrorTradeStorage::findQuotes(const KVTQuoteFilter& filter, uint32_t capacity,
                                   const KVTQuote** out) {
  return static_cast<int>(mirror_->quotes().findQuotes(filter, capacity, out));
}

// Null until `setSession` has supplied a session, so users of the host interface must allow for
// that.
const SharedSessionConfig* MirrorTradeStorage::sessionConfig() const {
  return session_ == nullptr ? nullptr : session_->getConfig();
}

// The session's TCP worker takes the task only when a session is set and its channel is not
// blocking; otherwise the shared task service does. The choice is made anew for each task, so
// tasks posted before and after `setSession` can run in different places. The null test must stay
// first, as the channel is reached through the session.
void MirrorTradeStorage::postStorageTask(std::unique_ptr<Task> task) {
  if (session_ != nullptr && !session_->tcpChannel().isBlocking()) {
    session_->postToTcpWorker(std::move(task));
  } else {
    TaskService::getInstance()->postTask(std::move(task));
  }
}

}  // namespace kvt
