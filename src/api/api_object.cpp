#include "api/api_object.h"

#include <strings.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "api/trader_spi.h"
#include "foundation/log.h"
#include "foundation/random_number.h"
#include "foundation/task_service.h"
#include "protocol/kvt_trade_session_imp.h"
#include "session/callback_gate.h"
#include "session/session_manager.h"
#include "session/session_task.h"
#include "session/trade_session.h"
#include "wire/ftd_fields.h"
#include "wire/version.h"

namespace kvt {

namespace {

/// The first request id is 65536 x k + 1 for some k from 0 to 1024, so that two API objects
/// of one account rarely share ids.
constexpr uint32_t kRequestIdSpread = 1024;
constexpr unsigned kRequestIdShift = 16;

/// Texts that getConfig hands out stay valid for this many later calls on the same thread.
constexpr size_t kConfigTextRing = 32;

/// Filters nothing: every product, every instrument, no order groups.
KVTReportFilter passAllFilter() {
  KVTReportFilter filter{};
  filter.productFilter = FtdReportFilter::kAllProducts;
  return filter;
}

/// The states a close can act on: the link is up, or on its way up or down.
bool hasLink(TradeSessionState state) {
  switch (state) {
    case TradeSessionState::Openning:
    case TradeSessionState::Openned:
    case TradeSessionState::LoggingIn:
    case TradeSessionState::Established:
    case TradeSessionState::DataReady:
    case TradeSessionState::LoggingOut:
      return true;
    default:
      return false;
  }
}

/// The states from which a session opens; in any other it is on its way up or down.
bool opensFrom(TradeSessionState state) {
  return state == TradeSessionState::Init || state == TradeSessionState::Closed ||
         state == TradeSessionState::Error;
}

bool isUnsetAddress(const std::string& ip) {
  return ip.empty() || ip == "0.0.0.0";
}

/// Inside a callback of the program, or of the session on this thread: waiting for the
/// session would wait for this very thread.
bool insideAnyCallback() {
  return KVTMMTraderSpi::insideCallback() || CallbackGate::insideCallback();
}

/// The filter of the session whose onStop runs on this thread. The object forgets its session
/// before that callback, so that a program may delete the object inside it; the filter the
/// callback reads is still the session's. Kept off the object, which may be gone once the
/// callback returns.
struct StoppingSessionFilter {
  const KVTMMDaveriRer* owner = nullptr;
  KVTReportFilter filter{};
};
thread_local StoppingSessionFilter tStoppingFilter;

KvtTradeSessionImp* tradeSessionOf(TradeSession* session) {
  return session == nullptr ? nullptr
                            : dynamic_cast<KvtTradeSessionImp*>(session->getImplementation());
}

}  // namespace

KVTMMDaveriRer::KVTMMDaveriRer()
    : config_(std::make_unique<SharedSessionConfig>(SessionConfig{})),
      adapter_(std::make_unique<KVTMMTraderSpi>()),
      spiAdapter_(adapter_.get()),
      requestId_(randomInt(0, kRequestIdSpread) << kRequestIdShift),
      reportFilter_(passAllFilter()) {}

KVTMMDaveriRer::~KVTMMDaveriRer() {
  destroyIfStarted();
}

void KVTMMDaveriRer::applyConfig(const SessionConfig& config) {
  config_ = std::make_unique<SharedSessionConfig>(config);
}

template <class Field>
void KVTMMDaveriRer::setBoth(Field SessionConfig::*field, const Field& value) {
  config_->set(field, value);
  if (TradeSession* session = session_.load()) {
    if (SharedSessionConfig* shared = session->getConfig()) shared->set(field, value);
  }
}

int KVTMMDaveriRer::sessionIdForLog() const {
  TradeSession* session = session_.load();
  SharedSessionConfig* shared = session == nullptr ? nullptr : session->getConfig();
  return shared != nullptr ? shared->get(&SessionConfig::sessionId)
                           : config_->get(&SessionConfig::sessionId);
}

KVTMMDaveriRer::SessionRefs KVTMMDaveriRer::sessionRefs() const {
  return {session_.load(), trade_.load()};
}

int KVTMMDaveriRer::checkLoggedIn(SessionRefs& refs) const {
  refs = sessionRefs();
  if (refs.session == nullptr) return kErrNotStarted;
  if (!loggedIn_.load()) return kErrNotLoggedIn;
  return 0;
}

int KVTMMDaveriRer::checkOrderEntry(SessionRefs& refs) const {
  if (const int refused = checkLoggedIn(refs); refused != 0) return refused;
  return refs.trade == nullptr ? kErrNoTradeSession : 0;
}

// --- Session ---

int KVTMMDaveriRer::start(KVTSpi* spi) {
  if (spi == nullptr) {
    KVT_LOG_ERROR("spi invalid.");
    return kErrInvalidArgument;
  }
  const SessionConfig values = config_->snapshot();
  if (values.checkVersionEnabled) {
    const char* version = spi->getVersion();
    if (version == nullptr || strcasecmp(version, kVersionText) != 0) {
      KVT_LOG_ERROR("api version is not consistent, api get version: %s, spi get version=%s.",
                    kVersionText, version == nullptr ? "" : version);
      return kErrVersionMismatch;
    }
  }
  if (isUnsetAddress(values.tradeServerIp)) return kErrTradeServerIp;
  if (values.tradeServerPort == 0) return kErrTradeServerPort;
  if (isUnsetAddress(values.queryServerIp)) return kErrQueryServerIp;
  if (values.queryServerPort == 0) return kErrQueryServerPort;

  TradeSession* session = session_.load();
  const bool reused = session != nullptr;
  if (session == nullptr) {
    config_->set(&SessionConfig::sessionTypeName, std::string(kTradeSessionTypeName));
    session = SessionManager::getInstance()->createSession(config_->snapshot());
    if (session == nullptr) {
      KVT_LOG_ERROR("create trade session failed.");
      return kErrNotCreated;
    }
    session->setSpi(this, false);
    session_.store(session);
  }
  if (session->isConnected()) {
    KVT_LOG_ERROR("api repeat start.");
    return kErrRepeatStart;
  }
  // A session on its way up or down refuses to open, and goes on calling the callback object
  // it has: the program may free the one it offered.
  const TradeSessionImp* implementation = session->getImplementation();
  if (implementation != nullptr && !opensFrom(implementation->state())) {
    KVT_LOG_ERROR("api start failed.");
    return kErrNotSupported;
  }
  // The trade session hands the adapter to its mirror at every login.
  SharedSessionConfig* shared = session->getConfig();
  auto binary = shared->get(&SessionConfig::binaryValues);
  KVTMMTraderSpi* adapter = spiAdapter_.load();
  binary[kSpiPointerName] = {adapter, sizeof(void*)};
  shared->set(&SessionConfig::binaryValues, binary);
  KVTSpi* const previousSpi = adapter->userSpi();
  const uint32_t previousOpenings = openCount_.exchange(0);
  adapter->attach(spi);

  const int result = session->open();
  if (result != 0) {
    // A failed connect leaves the session closed, with the new object; a session of an
    // earlier start that went its way meanwhile refused, and keeps the old one.
    if (reused && !session->isClosed()) {
      adapter->attach(previousSpi);
      openCount_.store(previousOpenings);
    }
    KVT_LOG_ERROR("api start failed.");
    return result;
  }
  KVT_LOG_INFO("api start ok.");
  return 0;
}

int KVTMMDaveriRer::stop() {
  TradeSession* session = session_.load();
  if (session == nullptr) {
    KVT_LOG_WARN("trade session invalid.");
    return kErrNotStarted;
  }
  if (session->isClosed()) return kErrSessionClosed;
  destroy();
  KVT_LOG_INFO("api stop ok.");
  return 0;
}

int KVTMMDaveriRer::destroy() {
  orderEntryOpen_.store(false);
  TradeSession* session = session_.exchange(nullptr);
  if (session == nullptr) {
    KVT_LOG_WARN("repeat destroy.");
    return 0;
  }
  const bool inside = insideAnyCallback();
  TradeSessionImp* implementation = session->getImplementation();
  if (implementation != nullptr && hasLink(implementation->state())) {
    if (inside) {
      // The close runs on the task service before the session's deletion, and may run at once:
      // the callbacks are shut first, so that it reports nothing.
      implementation->cutCallbacks();
      session->activeCloseAsync(kCloseApiStop);
    } else {
      // Waits for the TCP worker, and with it for a callback under way there; onStop(1001)
      // comes from here.
      implementation->activeClose(kCloseApiStop);
    }
  }
  // While the session still exists: the order path takes its warm-up off the order channel.
  orderEntryOpen_.store(false);
  endOrderEntry(trade_.exchange(nullptr));
  loggedIn_.store(false);
  dataReady_.store(false);
  SessionManager::getInstance()->releaseSession(session);
  adapter_->detach();
  if (inside) {
    // The session's threads may still be in the adapter: it goes after the session, on the
    // task service, and a fresh one serves the next start.
    std::unique_ptr<KVTMMTraderSpi> old =
        std::exchange(adapter_, std::make_unique<KVTMMTraderSpi>());
    spiAdapter_.store(adapter_.get());
    TaskService::getInstance()->postTask(
        std::make_unique<DeletionTask<KVTMMTraderSpi>>(std::move(old)));
  }
  return 0;
}

int KVTMMDaveriRer::login() {
  TradeSession* session = session_.load();
  if (session == nullptr) return kErrNotStarted;
  if (loggedIn_.load()) return kErrRepeatLogin;
  const SessionConfig values = config_->snapshot();
  if (values.accountId.empty()) return kErrEmptyAccountId;
  if (values.accountPassword.empty()) return kErrEmptyAccountPassword;
  if (values.appId.empty()) return kErrEmptyAppId;
  if (values.authCode.empty()) return kErrEmptyAuthCode;
  return session->login(values.accountId, values.accountPassword,
                        static_cast<int>(nextRequestId()));
}

int KVTMMDaveriRer::storeLoginTexts(const char* accountID, const char* password, const char* appID,
                                    const char* authCode) {
  if (session_.load() == nullptr) return kErrNotStarted;
  if (loggedIn_.load()) return kErrRepeatLogin;
  // Assigned as they stand: an empty text must reach login() and be refused there, not leave
  // the previous value in place.
  setBoth(&SessionConfig::accountId, std::string(accountID));
  setBoth(&SessionConfig::accountPassword, std::string(password));
  if (appID != nullptr) setBoth(&SessionConfig::appId, std::string(appID));
  if (authCode != nullptr) setBoth(&SessionConfig::authCode, std::string(authCode));
  return login();
}

int KVTMMDaveriRer::login(const char* accountID, const char* password) {
  if (accountID == nullptr || password == nullptr) return kErrInvalidArgument;
  return storeLoginTexts(accountID, password, nullptr, nullptr);
}

int KVTMMDaveriRer::login(const char* accountID, const char* password, const char* appID,
                          const char* authCode) {
  if (accountID == nullptr || password == nullptr || appID == nullptr || authCode == nullptr) {
    return kErrInvalidArgument;
  }
  return storeLoginTexts(accountID, password, appID, authCode);
}

int KVTMMDaveriRer::logout() {
  TradeSession* session = session_.load();
  if (session == nullptr) return kErrNotStarted;
  if (!loggedIn_.load()) return kErrNotLoggedIn;
  return session->logout(static_cast<int>(nextRequestId()));
}

// --- Order entry: the derived objects implement it ---

namespace {

int refuseOrderEntry(int stateCheck) {
  return stateCheck != 0 ? stateCheck : kErrNotSupported;
}

}  // namespace

#define KVT_ORDER_ENTRY_STUB \
  SessionRefs refs;          \
  return refuseOrderEntry(checkLoggedIn(refs))

int KVTMMDaveriRer::insertOrder(const KVTOrderRequest&) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::insertOrders(const KVTOrderRequest*, size_t) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::cancelOrder(const KVTOrder*) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::cancelOrder(uint8_t, int) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::cancelOrder(uint8_t, int, const KVTExchange*) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::cancelOrder(const KVTCancelRequest&, const KVTExchange*) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::cancelOrders(const KVTOrder* const*, size_t) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::cancelOrders(uint8_t, const int*, size_t) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::cancelOrders(const KVTCancelRequest*, size_t, const KVTExchange*) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::cancelOrders(const char*, uint16_t) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::cancelMassOrders(uint8_t, const uint32_t*, size_t, const KVTExchange*) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::insertExecOrder(const KVTExecOrderRequest&) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::cancelExecOrder(const KVTOrder*) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::cancelExecOrder(uint8_t, int) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::cancelExecOrder(uint8_t, int, const KVTExchange*) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::insertQuote(const KVTQuoteRequest&) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::cancelQuote(const KVTQuote*) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::cancelQuote(uint8_t, int) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::cancelQuote(uint8_t, int, const KVTExchange*) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::cancelQuote(const KVTCancelRequest&, const KVTExchange*) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::cancelMassQuotes(uint8_t, const uint32_t*, size_t, const KVTExchange*) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::demandQuote(const KVTInstrument*, uint32_t) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::demandQuote(const KVTQuoteDemand&) {
  KVT_ORDER_ENTRY_STUB;
}
int KVTMMDaveriRer::combinePositions(const KVTCombPositionRequest&) {
  KVT_ORDER_ENTRY_STUB;
}

#undef KVT_ORDER_ENTRY_STUB

int KVTMMDaveriRer::buildWarmOrder(void*, size_t, const KVTInstrument*) {
  return kErrNotSupported;
}

// --- Configuration ---

int KVTMMDaveriRer::setConfig(const char* name, const char* value) {
  if (name == nullptr || value == nullptr) return kErrInvalidArgument;
  const int checked = SessionConfig::checkValue(name, value);
  if (checked != 0) {
    KVT_LOG_ERROR("config value check failed, error-code:%d, %s=%s", checked, name, value);
    return checked;
  }
  config_->setValue(name, value);
  if (TradeSession* session = session_.load()) {
    if (SharedSessionConfig* shared = session->getConfig()) shared->setValue(name, value);
  }
  return 0;
}

const char* KVTMMDaveriRer::getConfig(const char* name) {
  // One ring per thread, so that texts handed to one thread never change under another.
  thread_local std::array<std::string, kConfigTextRing> ring;
  thread_local size_t next = 0;
  std::string& slot = ring[next];
  next = (next + 1) % kConfigTextRing;
  slot = name == nullptr ? std::string() : config_->getValue(name);
  return slot.c_str();
}

int KVTMMDaveriRer::setReportFilter(const KVTReportFilter& filter) {
  {
    const std::lock_guard lock(filterMutex_);
    reportFilter_ = filter;
  }
  if (KvtTradeSessionImp* trade = trade_.load()) trade->setReportFilter(filter);
  return 0;
}

int KVTMMDaveriRer::getReportFilter(KVTReportFilter* filter) {
  if (filter == nullptr) return kErrInvalidArgument;
  if (KvtTradeSessionImp* trade = trade_.load()) {
    trade->getReportFilter(filter);
    return 0;
  }
  if (tStoppingFilter.owner == this) {
    *filter = tStoppingFilter.filter;
    return 0;
  }
  const std::lock_guard lock(filterMutex_);
  *filter = reportFilter_;
  return 0;
}

const char* KVTMMDaveriRer::getVersion() {
  return getKVTVersion();
}

// --- Session events ---
//
// The program's callback is the last thing each event does: the program may delete this
// object from inside it.

void KVTMMDaveriRer::onSessionOpen(int result) {
  KVT_LOG_INFO("kvt trade session openned, session-id=%d", sessionIdForLog());
  KvtTradeSessionImp* trade = tradeSessionOf(session_.load());
  orderEntryOpen_.store(false);
  trade_.store(trade);
  if (trade != nullptr) {
    KVTReportFilter filter;
    {
      const std::lock_guard lock(filterMutex_);
      filter = reportFilter_;
    }
    trade->setReportFilter(filter);
  }
  tradeLogEnabled_.store(config_->get(&SessionConfig::tradeLogEnabled));
  const uint32_t openings = openCount_.fetch_add(1) + 1;
  spiAdapter_.load()->onStart(result, openings == 1);
}

void KVTMMDaveriRer::onSessionClose(int result, int reason) {
  KVT_LOG_INFO("kvt trade session closed, session-id=%d", sessionIdForLog());
  orderEntryOpen_.store(false);
  loggedIn_.store(false);
  dataReady_.store(false);
  KvtTradeSessionImp* trade = trade_.exchange(nullptr);
  const StoppingSessionFilter outer = tStoppingFilter;
  if (trade != nullptr) {
    trade->getReportFilter(&tStoppingFilter.filter);
    tStoppingFilter.owner = this;
  }
  spiAdapter_.load()->onStop(result != 0 ? result : reason);
  tStoppingFilter = outer;
}

void KVTMMDaveriRer::onSessionLogin(int) {
  KVT_LOG_INFO("kvt trade session logged in, session-id=%d", sessionIdForLog());
  KvtTradeSessionImp* trade = trade_.load();
  const bool prepared = trade != nullptr && prepareOrderEntry(*trade);
  loggedIn_.store(true);
  // A stop under way has taken the session: its order entry stays shut.
  orderEntryOpen_.store(prepared && session_.load() != nullptr);
}

void KVTMMDaveriRer::onSessionLogout(int) {
  KVT_LOG_INFO("kvt trade session logged out, session-id=%d", sessionIdForLog());
  orderEntryOpen_.store(false);
  loggedIn_.store(false);
  dataReady_.store(false);
  endOrderEntry(trade_.load());
}

void KVTMMDaveriRer::onSessionError(int code) {
  KVT_LOG_INFO("kvt trade session error: session-id=%d, error code=%d", sessionIdForLog(), code);
  spiAdapter_.load()->onError(code, nullptr, 0);
}

void KVTMMDaveriRer::onSessionDataLoading() {
  KVT_LOG_INFO("kvt trade session data loading, session-id=%d", sessionIdForLog());
}

void KVTMMDaveriRer::onSessionDataReady() {
  KVT_LOG_INFO("kvt trade session data ready, session-id=%d", sessionIdForLog());
  dataReady_.store(true);
}

void KVTMMDaveriRer::onSessionMessage(const void*) {}

}  // namespace kvt
