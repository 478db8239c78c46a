// The C interface's functions: each checks its handle and forwards to the API object.
#include <kvt/kvt_api.h>
#include <kvt/kvt_c_api.h>

#include <algorithm>
#include <cstdint>

#include "api/c/handle_table.h"

namespace {

using kvt::CHandleTable;
using kvt::kErrCBadHandle;
using kvt::kErrCHandleTakenOrNull;
using kvt::kErrCTooMany;
using kvt::withApi;

/// The most entries a batch of the C interface carries.
constexpr size_t kMaxBatchEntries = 16;

/// 0 for a batch that fits the copy on the caller's stack, else the C layer's refusal.
template <class Entry>
int checkBatch(const Entry* entries, size_t count) {
  if (entries == nullptr) return kErrCHandleTakenOrNull;
  if (count > kMaxBatchEntries) return kErrCTooMany;
  return kvt::kCApiOk;
}

/// The searches write into the caller's own array. Without one nothing can be written, and the
/// search only counts.
template <class Filter, class Record, class Find>
int search(const char* function, int handle, const Filter* filter, uint32_t capacity,
           const Record** records, Find find) {
  return withApi(function, handle, kErrCBadHandle, [&](KVTApi& api) {
    if (filter == nullptr) return kErrCHandleTakenOrNull;
    const Filter copy = *filter;
    if (records == nullptr) capacity = 0;
    return (api.*find)(copy, capacity, capacity == 0 ? nullptr : records);
  });
}

}  // namespace

extern "C" {

KVT_EXPORT int CKVTInit(const char* configPath, const KVTSpiCallbacks* callbacks, int handle) {
  return CHandleTable::instance().init(configPath, callbacks, handle);
}

KVT_EXPORT int CKVTRelease(int handle) {
  return CHandleTable::instance().release(handle);
}

KVT_EXPORT const char* CKVTGetVersion(void) {
  return getKVTVersion();
}

KVT_EXPORT const char* CKVTGetErrorMessage(int errorCode, int language) {
  return getKVTErrorMessage(errorCode, language);
}

KVT_EXPORT uint64_t CKVTGetNanoTimestamp(void) {
  return getKVTNanoTimestamp();
}

KVT_EXPORT void CKVTSetLogEnabled(bool enabled) {
  setKVTLogEnabled(enabled);
}

// --- Session ---

KVT_EXPORT int CKVTStart(int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [](KVTApi& api, KVTSpi* spi) { return api.start(spi); });
}

KVT_EXPORT int CKVTStop(int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [](KVTApi& api) { return api.stop(); });
}

KVT_EXPORT int CKVTLogin(int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [](KVTApi& api) { return api.login(); });
}

KVT_EXPORT int CKVTLoginByAccountID(const char* accountID, const char* password, int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.login(accountID, password); });
}

KVT_EXPORT int CKVTLoginByAllInfo(const char* accountID, const char* password, const char* appID,
                                  const char* authCode, int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.login(accountID, password, appID, authCode); });
}

KVT_EXPORT int CKVTLogout(int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [](KVTApi& api) { return api.logout(); });
}

KVT_EXPORT int CKVTChangePassword(const char* oldPassword, const char* newPassword, int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.changePassword(oldPassword, newPassword); });
}

// --- Orders ---

KVT_EXPORT int CKVTInsertOrder(const KVTOrderRequest* order, int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [&](KVTApi& api) {
    if (order == nullptr) return kErrCHandleTakenOrNull;
    const KVTOrderRequest copy = *order;
    return api.insertOrder(copy);
  });
}

KVT_EXPORT int CKVTInsertOrders(const KVTOrderRequest* orders, size_t count, int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [&](KVTApi& api) {
    if (const int refused = checkBatch(orders, count)) return refused;
    KVTOrderRequest copies[kMaxBatchEntries];
    std::copy_n(orders, count, copies);
    return api.insertOrders(copies, count);
  });
}

KVT_EXPORT int CKVTCancelOrder(const KVTOrder* order, int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.cancelOrder(order); });
}

KVT_EXPORT int CKVTCancelOrderByOrderID(uint8_t idType, int orderID, int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.cancelOrder(idType, orderID); });
}

KVT_EXPORT int CKVTCancelOrderByOrderIDEx(uint8_t idType, int orderID, const KVTExchange* exchange,
                                          int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.cancelOrder(idType, orderID, exchange); });
}

KVT_EXPORT int CKVTCancelOrderExtend(const KVTCancelRequest* request, const KVTExchange* exchange,
                                     int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [&](KVTApi& api) {
    if (request == nullptr) return kErrCHandleTakenOrNull;
    const KVTCancelRequest copy = *request;
    return api.cancelOrder(copy, exchange);
  });
}

KVT_EXPORT int CKVTCancelOrders(const KVTOrder* const* orders, size_t count, int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [&](KVTApi& api) {
    if (const int refused = checkBatch(orders, count)) return refused;
    const KVTOrder* copies[kMaxBatchEntries];
    std::copy_n(orders, count, copies);
    return api.cancelOrders(copies, count);
  });
}

KVT_EXPORT int CKVTCancelOrdersByOrderIDs(uint8_t idType, const int* orderIDs, size_t count,
                                          int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.cancelOrders(idType, orderIDs, count); });
}

KVT_EXPORT int CKVTCancelOrdersExtend(const KVTCancelRequest* requests, size_t count,
                                      const KVTExchange* exchange, int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [&](KVTApi& api) {
    if (const int refused = checkBatch(requests, count)) return refused;
    KVTCancelRequest copies[kMaxBatchEntries];
    std::copy_n(requests, count, copies);
    return api.cancelOrders(copies, count, exchange);
  });
}

KVT_EXPORT int CKVTCancelOrdersByFilter(const char* instrumentFilter, uint16_t productFilter,
                                        int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.cancelOrders(instrumentFilter, productFilter); });
}

// The C form takes the IDs as int; the API reads the same 32 bits as unsigned.
KVT_EXPORT int CKVTCancelMassOrders(uint8_t idType, const int* orderIDs, size_t count,
                                    const KVTExchange* exchange, int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [&](KVTApi& api) {
    return api.cancelMassOrders(idType, reinterpret_cast<const uint32_t*>(orderIDs), count,
                                exchange);
  });
}

// --- Options exercise ---

KVT_EXPORT int CKVTInsertExecOrder(const KVTExecOrderRequest* order, int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [&](KVTApi& api) {
    if (order == nullptr) return kErrCHandleTakenOrNull;
    const KVTExecOrderRequest copy = *order;
    return api.insertExecOrder(copy);
  });
}

KVT_EXPORT int CKVTCancelExecOrder(const KVTOrder* order, int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.cancelExecOrder(order); });
}

KVT_EXPORT int CKVTCancelExecOrderByOrderID(uint8_t idType, int orderID, int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.cancelExecOrder(idType, orderID); });
}

KVT_EXPORT int CKVTCancelExecOrderByOrderIDEx(uint8_t idType, int orderID,
                                              const KVTExchange* exchange, int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.cancelExecOrder(idType, orderID, exchange); });
}

// --- Quotes ---

KVT_EXPORT int CKVTInsertQuote(const KVTQuoteRequest* quote, int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [&](KVTApi& api) {
    if (quote == nullptr) return kErrCHandleTakenOrNull;
    const KVTQuoteRequest copy = *quote;
    return api.insertQuote(copy);
  });
}

KVT_EXPORT int CKVTCancelQuote(const KVTQuote* quote, int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.cancelQuote(quote); });
}

KVT_EXPORT int CKVTCancelQuoteByOrderID(uint8_t idType, int quoteID, int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.cancelQuote(idType, quoteID); });
}

KVT_EXPORT int CKVTCancelQuoteByOrderIDEx(uint8_t idType, int quoteID, const KVTExchange* exchange,
                                          int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.cancelQuote(idType, quoteID, exchange); });
}

KVT_EXPORT int CKVTCancelQuoteExtend(const KVTCancelRequest* request, const KVTExchange* exchange,
                                     int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [&](KVTApi& api) {
    if (request == nullptr) return kErrCHandleTakenOrNull;
    const KVTCancelRequest copy = *request;
    return api.cancelQuote(copy, exchange);
  });
}

KVT_EXPORT int CKVTCancelMassQuotes(uint8_t idType, const int* quoteIDs, size_t count,
                                    const KVTExchange* exchange, int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [&](KVTApi& api) {
    return api.cancelMassQuotes(idType, reinterpret_cast<const uint32_t*>(quoteIDs), count,
                                exchange);
  });
}

KVT_EXPORT int CKVTDemandQuoteByLocalID(const KVTInstrument* instrument, uint32_t localOrderID,
                                        int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.demandQuote(instrument, localOrderID); });
}

KVT_EXPORT int CKVTDemandQuote(const KVTQuoteDemand* demand, int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [&](KVTApi& api) {
    if (demand == nullptr) return kErrCHandleTakenOrNull;
    const KVTQuoteDemand copy = *demand;
    return api.demandQuote(copy);
  });
}

// --- Combinations and market data ---

KVT_EXPORT int CKVTCombinePositions(const KVTCombPositionRequest* request, int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [&](KVTApi& api) {
    if (request == nullptr) return kErrCHandleTakenOrNull;
    const KVTCombPositionRequest copy = *request;
    return api.combinePositions(copy);
  });
}

KVT_EXPORT int CKVTSubscribe(const KVTInstrument* instrument, int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.subscribe(instrument); });
}

KVT_EXPORT int CKVTUnsubscribe(const KVTInstrument* instrument, int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.unsubscribe(instrument); });
}

KVT_EXPORT int CKVTUpdateBook(const KVTInstrument* instrument, double lastPrice, double bidPrice,
                              int bidVolume, double askPrice, int askVolume, int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [&](KVTApi& api) {
    return api.updateBook(instrument, lastPrice, bidPrice, bidVolume, askPrice, askVolume);
  });
}

KVT_EXPORT int CKVTSyncFunds(int timeoutMs, int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.syncFunds(timeoutMs); });
}

KVT_EXPORT int CKVTBuildWarmOrder(void* buffer, size_t size, const KVTInstrument* instrument,
                                  int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.buildWarmOrder(buffer, size, instrument); });
}

// --- Local queries ---

KVT_EXPORT const KVTAccount* CKVTGetAccount(int handle) {
  return withApi(__func__, handle, static_cast<const KVTAccount*>(nullptr),
                 [](KVTApi& api) { return api.getAccount(); });
}

KVT_EXPORT int CKVTGetExchangeCount(int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [](KVTApi& api) { return api.getExchangeCount(); });
}

KVT_EXPORT const KVTExchange* CKVTGetExchange(int index, int handle) {
  return withApi(__func__, handle, static_cast<const KVTExchange*>(nullptr),
                 [&](KVTApi& api) { return api.getExchange(index); });
}

KVT_EXPORT int CKVTGetInstrumentCount(int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [](KVTApi& api) { return api.getInstrumentCount(); });
}

KVT_EXPORT const KVTInstrument* CKVTGetInstrument(int index, int handle) {
  return withApi(__func__, handle, static_cast<const KVTInstrument*>(nullptr),
                 [&](KVTApi& api) { return api.getInstrument(index); });
}

KVT_EXPORT const KVTInstrument* CKVTGetInstrumentByID(const char* instrumentID, int handle) {
  return withApi(__func__, handle, static_cast<const KVTInstrument*>(nullptr),
                 [&](KVTApi& api) { return api.getInstrumentByID(instrumentID); });
}

KVT_EXPORT int CKVTGetCombInstrumentCount(int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [](KVTApi& api) { return api.getCombInstrumentCount(); });
}

KVT_EXPORT const KVTCombInstrument* CKVTGetCombInstrument(int index, int handle) {
  return withApi(__func__, handle, static_cast<const KVTCombInstrument*>(nullptr),
                 [&](KVTApi& api) { return api.getCombInstrument(index); });
}

KVT_EXPORT const KVTCombInstrument* CKVTGetCombInstrumentByID(const char* combInstrumentID,
                                                              int handle) {
  return withApi(__func__, handle, static_cast<const KVTCombInstrument*>(nullptr),
                 [&](KVTApi& api) { return api.getCombInstrumentByID(combInstrumentID); });
}

KVT_EXPORT int CKVTGetProductCount(int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [](KVTApi& api) { return api.getProductCount(); });
}

KVT_EXPORT const KVTProduct* CKVTGetProduct(int index, int handle) {
  return withApi(__func__, handle, static_cast<const KVTProduct*>(nullptr),
                 [&](KVTApi& api) { return api.getProduct(index); });
}

KVT_EXPORT const KVTProduct* CKVTGetProductByID(const char* productID, int handle) {
  return withApi(__func__, handle, static_cast<const KVTProduct*>(nullptr),
                 [&](KVTApi& api) { return api.getProductByID(productID); });
}

KVT_EXPORT int CKVTindOrders(const KVTOrderFilter* filter, uint32_t capacity,
                             const KVTOrder** orders, int handle) {
  return search(__func__, handle, filter, capacity, orders, &KVTApi::findOrders);
}

KVT_EXPORT int CKVTindTrades(const KVTTradeFilter* filter, uint32_t capacity,
                             const KVTTrade** trades, int handle) {
  return search(__func__, handle, filter, capacity, trades, &KVTApi::findTrades);
}

KVT_EXPORT int CKVTindQuotes(const KVTQuoteFilter* filter, uint32_t capacity,
                             const KVTQuote** quotes, int handle) {
  return search(__func__, handle, filter, capacity, quotes, &KVTApi::findQuotes);
}

// --- Configuration ---

KVT_EXPORT void CKVTEnableAutoCombinePosition(bool enable, int handle) {
  withApi(__func__, handle, [&](KVTApi& api) { api.enableAutoCombinePosition(enable); });
}

KVT_EXPORT int CKVTSetConfig(const char* name, const char* value, int handle) {
  return withApi(__func__, handle, kErrCBadHandle,
                 [&](KVTApi& api) { return api.setConfig(name, value); });
}

KVT_EXPORT const char* CKVTGetConfig(const char* name, int handle) {
  return withApi(__func__, handle, static_cast<const char*>(nullptr),
                 [&](KVTApi& api) { return api.getConfig(name); });
}

KVT_EXPORT int CKVTSetReportFilter(const KVTReportFilter* filter, int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [&](KVTApi& api) {
    if (filter == nullptr) return kErrCHandleTakenOrNull;
    const KVTReportFilter copy = *filter;
    return api.setReportFilter(copy);
  });
}

KVT_EXPORT int CKVTGetReportFilter(KVTReportFilter* filter, int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [&](KVTApi& api) {
    if (filter == nullptr) return kErrCHandleTakenOrNull;
    KVTReportFilter copy{};
    const int result = api.getReportFilter(&copy);
    if (result == 0) *filter = copy;
    return result;
  });
}

KVT_EXPORT int CKVTSetChannelPriorities(const KVTExchange* exchange, const int* priorities,
                                        size_t count, uint8_t mode, int handle) {
  return withApi(__func__, handle, kErrCBadHandle, [&](KVTApi& api) {
    if (exchange == nullptr) return kErrCHandleTakenOrNull;
    if (priorities == nullptr) return kErrCTooMany;
    return api.setChannelPriorities(exchange, priorities, count, mode);
  });
}

}  // extern "C"
