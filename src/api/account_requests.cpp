// The account requests of the API object and its queries of the local mirror.
#include <algorithm>
#include <cstring>
#include <string>

#include "api/api_object.h"
#include "api/mirror_subscription.h"
#include "foundation/log.h"
#include "foundation/password.h"
#include "mirror/book_update.h"
#include "model/exchange.h"
#include "model/public_part.h"
#include "protocol/kvt_trade_session_imp.h"
#include "protocol/local_query.h"
#include "session/trade_session.h"
#include "wire/ftd_fields.h"

namespace kvt {

namespace {

/// Local queries wait for nothing.
constexpr int kNoTimeout = -1;
/// How long a channel priority request waits for its answer.
constexpr int32_t kChannelPriorityTimeoutMs = 500;
/// The synchronous method that forwards a record to the trading system.
constexpr uint32_t kInvokeForward = 1;
/// Copies a digest text with its terminator into a wire member.
template <size_t N>
void copyDigest(char (&member)[N], const std::string& digest) {
  const size_t length = std::min(digest.size(), N - 1);
  std::memcpy(member, digest.data(), length);
  member[length] = '\0';
}

/// A record getter refuses before the session is started or logged in, and says so in the
/// log under its own name; true when it refuses.
bool refusesRecordQuery(const char* operation, int stateCheck) {
  if (stateCheck == kErrNotStarted) {
    KVT_LOG_ERROR("%s - api not started.", operation);
  } else if (stateCheck == kErrNotLoggedIn) {
    KVT_LOG_ERROR("%s - api not logged in.", operation);
  }
  return stateCheck != 0;
}

}  // namespace

int KVTMMDaveriRer::changePassword(const char* oldPassword, const char* newPassword) {
  SessionRefs refs;
  if (const int refused = checkLoggedIn(refs); refused != 0) return refused;
  if (oldPassword == nullptr || newPassword == nullptr) return kErrInvalidArgument;
  if (isWeakPassword(newPassword) || hasInvalidPasswordChar(newPassword)) {
    KVT_LOG_ERROR(
        "new password is too simple or too long, length: [6,12], valid characters: "
        "a-zA-Z0-9~!@#$%%^&*()[]_+.?");
    return kApiWeakPassword;
  }
  FtdUserPasswordUpdate request{};
  copyDigest(request.OldPassword, md5Hex(oldPassword));
  copyDigest(request.NewPassword, md5Hex(newPassword));
  const int result =
      refs.session->changePassword(&request, sizeof(request), static_cast<int>(nextRequestId()));
  wipeSecret(&request, sizeof(request));
  return result;
}

int KVTMMDaveriRer::syncFunds(int timeoutMs) {
  SessionRefs refs;
  if (const int refused = checkLoggedIn(refs); refused != 0) return refused;
  KVT_LOG_INFO("sync funds, timeout: %d ms", timeoutMs);
  FtdQryTradingAccount request{};
  request.timeoutMs = timeoutMs;
  return refs.session->syncFunds(&request, sizeof(request), static_cast<int>(nextRequestId()));
}

int KVTMMDaveriRer::setSubscribed(const KVTInstrument* instrument, bool subscribed) {
  SessionRefs refs;
  if (const int refused = checkLoggedIn(refs); refused != 0) return refused;
  if (instrument != nullptr) {
    setInstrumentSubscribed(*instrument, subscribed);
    return 0;
  }
  if (refs.trade == nullptr || !setAllSubscribed(refs.trade->storage(), subscribed)) {
    return kErrNoTradeSession;
  }
  return 0;
}

int KVTMMDaveriRer::subscribe(const KVTInstrument* instrument) {
  return setSubscribed(instrument, true);
}

int KVTMMDaveriRer::unsubscribe(const KVTInstrument* instrument) {
  return setSubscribed(instrument, false);
}

int KVTMMDaveriRer::updateBook(const KVTInstrument* instrument, double lastPrice, double bidPrice,
                               int bidVolume, double askPrice, int askVolume) {
  SessionRefs refs;
  if (const int refused = checkLoggedIn(refs); refused != 0) return refused;
  if (!isDataReady()) return kErrNotDataReady;
  if (instrument == nullptr) return kErrInvalidArgument;
  KvtBookUpdate update{};
  update.instrument = instrument;
  update.lastPrice = lastPrice;
  update.bidPrice = bidPrice;
  update.bidVolume = bidVolume;
  update.askPrice = askPrice;
  update.askVolume = askVolume;
  return refs.session->updateMarketData(&update, sizeof(update), 0);
}

int KVTMMDaveriRer::setChannelPriorities(const KVTExchange* exchange, const int* priorities,
                                         size_t count, uint8_t mode) {
  SessionRefs refs;
  if (const int refused = checkLoggedIn(refs); refused != 0) return refused;
  if ((mode != FtdChannelPriority::kModeFirst && mode != FtdChannelPriority::kModeLast) ||
      priorities == nullptr) {
    return kErrInvalidArgument;
  }
  if (exchange == nullptr) {
    // Without a named exchange the account must have exactly one.
    if (getExchangeCount() != 1) return kErrInvalidArgument;
    exchange = getExchange(0);
    if (exchange == nullptr) return kErrInvalidArgument;
  }
  const int channels = std::max(exchange->getChannelCount(), 0);
  if (logThreshold() <= kLogInfo) {
    std::string pairs = "[";
    for (size_t i = 0; i < count; ++i) {
      const int channel =
          static_cast<int>(i) < channels ? exchange->getChannel(static_cast<int>(i)) : 0;
      pairs += " (" + std::to_string(channel) + "," + std::to_string(priorities[i]) + ")";
    }
    pairs += " ]";
    KVT_LOG_INFO("set channel priorities: %s", pairs.c_str());
  }
  FtdChannelPriority request{};
  request.exchangeDescriptor = internalOf<KVTExchangeInternal>(exchange)->descriptor;
  request.mode = mode;
  // The request holds 16 channels; priorities beyond the exchange's channels are ignored.
  const size_t entries =
      std::min<size_t>(static_cast<size_t>(channels), FtdChannelPriority::kMaxEntries);
  for (size_t i = 0; i < entries; ++i) {
    request.channelIDs[i] = exchange->getChannel(static_cast<int>(i));
    request.priorities[i] = i < count ? priorities[i] : 0;
  }
  request.entryCount = static_cast<uint16_t>(entries);
  return refs.session->invokeSync(kInvokeForward, reinterpret_cast<uint64_t>(&request),
                                  sizeof(request), nextRequestId(), kChannelPriorityTimeoutMs);
}

void KVTMMDaveriRer::enableAutoCombinePosition(bool enable) {
  config_->set(&SessionConfig::combinationEnabled, enable);
  config_->setValue(kCombinedContractAuthorize, enable ? "1" : "0");
  if (TradeSession* session = session_.load()) {
    if (SharedSessionConfig* shared = session->getConfig()) {
      shared->set(&SessionConfig::combinationEnabled, enable);
      shared->setValue(kCombinedContractAuthorize, enable ? "1" : "0");
    }
  }
}

// --- Local queries ---

int KVTMMDaveriRer::queryLocal(TradeSession* session, uint64_t type, const void* argument,
                               uint64_t argumentLength, const void*& result,
                               uint64_t& resultSize) const {
  LocalStorageQuery query{};
  query.queryType = type;
  query.argument = argument;
  query.argumentLength = argumentLength;
  query.result = result;
  query.resultSize = resultSize;
  const int answer = session->getLocalStorageData(&query, sizeof(query), kNoTimeout);
  result = query.result;
  resultSize = query.resultSize;
  if (answer == 0 && query.searchError < 0) return query.searchError;
  return answer;
}

const void* KVTMMDaveriRer::queryRecord(const char* operation, uint64_t type, int index,
                                        size_t recordSize) {
  SessionRefs refs;
  if (refusesRecordQuery(operation, checkLoggedIn(refs))) return nullptr;
  if (index < 0) {
    KVT_LOG_ERROR("%s - pos invalid: %d", operation, index);
    return nullptr;
  }
  const void* result = nullptr;
  uint64_t size = 0;
  if (queryLocal(refs.session, type, &index, sizeof(index), result, size) != 0) return nullptr;
  return size == recordSize ? result : nullptr;
}

const void* KVTMMDaveriRer::queryRecordById(const char* operation, const char* idName,
                                            uint64_t type, const char* id, size_t recordSize) {
  SessionRefs refs;
  if (refusesRecordQuery(operation, checkLoggedIn(refs))) return nullptr;
  if (id == nullptr) {
    KVT_LOG_ERROR("%s - %s id is null.", operation, idName);
    return nullptr;
  }
  const void* result = nullptr;
  uint64_t size = 0;
  if (queryLocal(refs.session, type, id, std::strlen(id), result, size) != 0) return nullptr;
  return size == recordSize ? result : nullptr;
}

int KVTMMDaveriRer::queryCount(uint64_t type) {
  SessionRefs refs;
  if (const int refused = checkLoggedIn(refs); refused != 0) return refused;
  const void* result = nullptr;
  uint64_t size = 0;
  if (const int answer = queryLocal(refs.session, type, nullptr, 0, result, size); answer != 0) {
    return answer;
  }
  if (size != kLocalQueryCountSize) return kErrCountSizeWrong;
  return static_cast<int>(reinterpret_cast<uintptr_t>(result));
}

int KVTMMDaveriRer::search(uint64_t type, const void* filter, size_t filterSize, uint32_t capacity,
                           void* out) {
  SessionRefs refs;
  if (const int refused = checkLoggedIn(refs); refused != 0) return refused;
  // Without an array the search only counts.
  const void* result = out;
  uint64_t size = capacity;
  if (const int answer = queryLocal(refs.session, type, filter, filterSize, result, size);
      answer != 0) {
    return answer;
  }
  return static_cast<int>(size);
}

const KVTAccount* KVTMMDaveriRer::getAccount() {
  SessionRefs refs;
  if (refusesRecordQuery("getAccount()", checkLoggedIn(refs))) return nullptr;
  const void* result = nullptr;
  uint64_t size = 0;
  if (queryLocal(refs.session, kQueryAccount, nullptr, 0, result, size) != 0) return nullptr;
  return size == sizeof(KVTAccount) ? static_cast<const KVTAccount*>(result) : nullptr;
}

int KVTMMDaveriRer::getExchangeCount() {
  return queryCount(kQueryExchangeCount);
}
const KVTExchange* KVTMMDaveriRer::getExchange(int index) {
  return static_cast<const KVTExchange*>(
      queryRecord("getExchange()", kQueryExchange, index, sizeof(KVTExchange)));
}
int KVTMMDaveriRer::getInstrumentCount() {
  return queryCount(kQueryInstrumentCount);
}
const KVTInstrument* KVTMMDaveriRer::getInstrument(int index) {
  return static_cast<const KVTInstrument*>(
      queryRecord("getInstrument()", kQueryInstrument, index, sizeof(KVTInstrument)));
}
const KVTInstrument* KVTMMDaveriRer::getInstrumentByID(const char* instrumentID) {
  return static_cast<const KVTInstrument*>(queryRecordById("getInstrumentByID()", "instrument",
                                                           kQueryInstrumentById, instrumentID,
                                                           sizeof(KVTInstrument)));
}
int KVTMMDaveriRer::getCombInstrumentCount() {
  return queryCount(kQueryCombInstrumentCount);
}
const KVTCombInstrument* KVTMMDaveriRer::getCombInstrument(int index) {
  return static_cast<const KVTCombInstrument*>(
      queryRecord("getCombInstrument() - getCombInstrument", kQueryCombInstrument, index,
                  sizeof(KVTCombInstrument)));
}
const KVTCombInstrument* KVTMMDaveriRer::getCombInstrumentByID(const char* combInstrumentID) {
  return static_cast<const KVTCombInstrument*>(
      queryRecordById("getCombInstrumentByID()", "comb-instrument", kQueryCombInstrumentById,
                      combInstrumentID, sizeof(KVTCombInstrument)));
}
int KVTMMDaveriRer::getProductCount() {
  return queryCount(kQueryProductCount);
}
const KVTProduct* KVTMMDaveriRer::getProduct(int index) {
  return static_cast<const KVTProduct*>(
      queryRecord("getProduct()", kQueryProduct, index, sizeof(KVTProduct)));
}
const KVTProduct* KVTMMDaveriRer::getProductByID(const char* productID) {
  return static_cast<const KVTProduct*>(queryRecordById(
      "getProductByID()", "product", kQueryProductById, productID, sizeof(KVTProduct)));
}
int KVTMMDaveriRer::getQuoteCount() {
  return queryCount(kQueryQuoteCount);
}
const KVTQuote* KVTMMDaveriRer::getQuote(int index) {
  return static_cast<const KVTQuote*>(
      queryRecord("getQuote()", kQueryQuote, index, sizeof(KVTQuote)));
}

int KVTMMDaveriRer::findOrders(const KVTOrderFilter& filter, uint32_t capacity,
                               const KVTOrder** orders) {
  return search(kQuerySearchOrders, &filter, sizeof(filter), capacity, orders);
}
int KVTMMDaveriRer::findTrades(const KVTTradeFilter& filter, uint32_t capacity,
                               const KVTTrade** trades) {
  return search(kQuerySearchTrades, &filter, sizeof(filter), capacity, trades);
}
int KVTMMDaveriRer::findQuotes(const KVTQuoteFilter& filter, uint32_t capacity,
                               const KVTQuote** quotes) {
  return search(kQuerySearchQuotes, &filter, sizeof(filter), capacity, quotes);
}

}  // namespace kvt
