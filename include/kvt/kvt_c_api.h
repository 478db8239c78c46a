/*
 * kvt_c_api.h: the C interface of the trader API.
 *
 * Everything the C++ interface (kvt_api.h) offers, as plain functions. A program picks a
 * handle from 0 to 15, creates an API object for it with CKVTInit, passing a table of callback
 * functions, and then calls the functions below with the handle as their last argument. Each
 * function forwards to the KVTApi operation of the same name and returns its result unchanged
 * (the results are documented in kvt_api.h), except for the C-layer results:
 *
 *   -1  the handle is outside 0 to 15 or holds no API object (functions returning a pointer
 *       give null, CKVTEnableAutoCombinePosition does nothing);
 *   -2  the handle is already in use (CKVTInit), or a required pointer is null;
 *   -3  more than 16 entries, or priorities null (CKVTSetChannelPriorities);
 *   -4  the API object cannot be created (the configuration file cannot be loaded).
 *
 * Records that a function takes by pointer are copied before the call; the library keeps no
 * pointer to them. Records have the layouts of kvt_requests.h and kvt_records.h.
 *
 * Threads. Each function runs on the caller's thread like its KVTApi counterpart. Only CKVTInit
 * and CKVTRelease lock the handle table; the other functions read it without a lock, so a
 * handle must not be released while another thread still calls through it. Calls on different
 * handles are independent. No exception leaves a function of this file.
 *
 * The accessor functions at the end follow the links of the records the library hands out, as
 * the records' member functions do in C++. Each takes the record last, does not check it, and
 * must be given a record the library handed out.
 */
#ifndef KVT_KVT_C_API_H
#define KVT_KVT_C_API_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#include <kvt/kvt_records.h>
#include <kvt/kvt_requests.h>
#include <kvt/kvt_result_codes.h>
#include <kvt/kvt_types.h>

/*
 * The callbacks of a C program: one function per KVTSpi callback, in the same order, taking
 * the callback's arguments. A null entry means the program does not want that callback.
 * Records passed by value in C++ arrive as a pointer to a copy that is valid during the call.
 * A callback whose record pointer would be null is not called: the errors of batch and mass
 * cancels, which reach C++ as onCancelOrder and onCancelQuote with a null record, do not reach
 * a C program. The functions run on the library's threads as the KVTSpi callbacks do, and may
 * call the functions of this file back as kvt_api.h says a callback may call KVTApi. CKVTInit
 * copies the table; the program may reuse its memory afterwards.
 */
typedef struct KVTSpiCallbacks {
  /// The session opened (errorCode 0); isFirstTime for the first opening after CKVTStart.
  /// After a reopening the program logs in again.
  void (*onStart)(int errorCode, bool isFirstTime);
  /// The session closed: the close code, or 1001 after CKVTStop, 1002 heartbeat time-out, 1004
  /// or 1005 the peer closed the link, 100 a failed logout.
  void (*onStop)(int reason);
  /// The trading system restarted; every record pointer is invalid once this returns.
  void (*onServerReboot)(void);
  /// The login response: 0 and the number of exchanges, or the trading system's code and 0.
  void (*onLogin)(int errorCode, int exchangeCount);
  /// The logout response.
  void (*onLogout)(int errorCode);
  /// The answer to CKVTChangePassword.
  void (*onChangePassword)(int errorCode);
  /// The static data are complete.
  void (*onStaticDataReady)(const KVTAccount* account);
  /// All initial data are caught up.
  void (*onReadyToTrade)(const KVTAccount* account);
  /// An order insert response, reject or report.
  void (*onOrder)(int errorCode, const KVTOrder* order);
  /// A canceled order's report (errorCode 0) or a refused cancel (its code); a cancel that
  /// goes through is heard once, by its report.
  void (*onCancelOrder)(int errorCode, const KVTOrder* order);
  /// A trade, after positions and funds were updated.
  void (*onTrade)(const KVTTrade* trade);
  /// An exec order event.
  void (*onExecOrder)(int errorCode, const KVTOrder* order);
  /// An exec order cancel event.
  void (*onCancelExecOrder)(int errorCode, const KVTOrder* order);
  /// A quote event.
  void (*onQuote)(int errorCode, const KVTQuote* quote);
  /// A quote cancel event.
  void (*onCancelQuote)(int errorCode, const KVTQuote* quote);
  /// The answer to CKVTDemandQuote; demand points to an 18-byte copy.
  void (*onDemandQuote)(int errorCode, const KVTQuoteDemand* demand);
  /// An exchange asks for quotes; notify points to a 34-byte copy.
  void (*onQuoteDemandNotify)(const KVTQuoteDemandNotify* notify);
  /// A response or report of CKVTCombinePositions; order points to a 49-byte copy.
  void (*onCombinePositions)(int errorCode, const KVTCombOrder* order);
  /// Event 0x1001: a deposit or withdrawal of kind value was booked.
  void (*onAccount)(int event, int value, const KVTAccount* account);
  /// Event 0x1011 or 0x1012 of the exchange's front channelID.
  void (*onExchange)(int event, int channelID, const KVTExchange* exchange);
  /// Event 0x1021: the instrument's trading status changed.
  void (*onInstrument)(int event, const KVTInstrument* instrument);
  /// A subscribed instrument's market data changed.
  void (*onBookUpdate)(const KVTMarketData* marketData);
  /// A private event of the trading system; event points to a 288-byte copy.
  void (*onEvent)(const KVTEvent* event);
  /// An error of the session or of event processing; data is null and size 0.
  void (*onError)(int errorCode, void* data, uint64_t size);
} KVTSpiCallbacks;

KVT_ASSERT_SIZE(KVTSpiCallbacks, 192);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onStart, 0);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onStop, 8);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onServerReboot, 16);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onLogin, 24);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onLogout, 32);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onChangePassword, 40);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onStaticDataReady, 48);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onReadyToTrade, 56);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onOrder, 64);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onCancelOrder, 72);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onTrade, 80);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onExecOrder, 88);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onCancelExecOrder, 96);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onQuote, 104);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onCancelQuote, 112);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onDemandQuote, 120);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onQuoteDemandNotify, 128);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onCombinePositions, 136);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onAccount, 144);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onExchange, 152);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onInstrument, 160);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onBookUpdate, 168);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onEvent, 176);
KVT_ASSERT_OFFSET(KVTSpiCallbacks, onError, 184);

#ifdef __cplusplus
extern "C" {
#endif

/* --- Creation and global functions --- */

/// Creates the API object of handle from the configuration file at configPath (null: the
/// built-in defaults) with callbacks as its callback table. The object is not started: call
/// CKVTStart. -1 handle outside 0 to 15; -2 handle in use (release it first) or callbacks null;
/// -4 the configuration cannot be loaded (the handle stays free); else 0.
KVT_EXPORT int CKVTInit(const char* configPath, const KVTSpiCallbacks* callbacks, int handle);
/// Destroys the API object of handle and its callbacks, stopping a running session first (as
/// CKVTStop, but in any state: a session waiting to reconnect, which CKVTStop refuses, is closed
/// too; once this returns no callback of the handle runs, and only then may what the callbacks
/// use be freed). Releasing a free handle is harmless. -1 handle outside 0 to 15; else 0.
KVT_EXPORT int CKVTRelease(int handle);
/// As getKVTVersion: the library's banner.
KVT_EXPORT const char* CKVTGetVersion(void);
/// As getKVTErrorMessage: language 0 Chinese (GBK), other values English. Never null.
KVT_EXPORT const char* CKVTGetErrorMessage(int errorCode, int language);
/// As getKVTNanoTimestamp.
KVT_EXPORT uint64_t CKVTGetNanoTimestamp(void);
/// As setKVTLogEnabled.
KVT_EXPORT void CKVTSetLogEnabled(bool enabled);

/* --- Session --- */

/// KVTApi::start with the handle's callback table; its version check always passes.
KVT_EXPORT int CKVTStart(int handle);
/// KVTApi::stop. -20008 for a session that is closed or in error, a session waiting to
/// reconnect included: its callbacks then go on (onError about once a second while it waits)
/// until CKVTRelease, so what they use must stay until the handle is released.
KVT_EXPORT int CKVTStop(int handle);
/// KVTApi::login() with the configuration's account.
KVT_EXPORT int CKVTLogin(int handle);
/// KVTApi::login(accountID, password).
KVT_EXPORT int CKVTLoginByAccountID(const char* accountID, const char* password, int handle);
/// KVTApi::login(accountID, password, appID, authCode).
KVT_EXPORT int CKVTLoginByAllInfo(const char* accountID, const char* password, const char* appID,
                                  const char* authCode, int handle);
/// KVTApi::logout.
KVT_EXPORT int CKVTLogout(int handle);
/// KVTApi::changePassword.
KVT_EXPORT int CKVTChangePassword(const char* oldPassword, const char* newPassword, int handle);

/* --- Orders --- */

/// KVTApi::insertOrder. -2 order null. Any local ID is sent; only those within 1 to
/// MAX_ALLOWED_LOCAL_ORDER_ID are recorded for cancels by local ID (never -21101).
KVT_EXPORT int CKVTInsertOrder(const KVTOrderRequest* order, int handle);
/// KVTApi::insertOrders. -2 orders null; -3 count above 16. Local IDs as CKVTInsertOrder.
KVT_EXPORT int CKVTInsertOrders(const KVTOrderRequest* orders, size_t count, int handle);
/// KVTApi::cancelOrder(const KVTOrder*).
KVT_EXPORT int CKVTCancelOrder(const KVTOrder* order, int handle);
/// KVTApi::cancelOrder(idType, orderID).
KVT_EXPORT int CKVTCancelOrderByOrderID(uint8_t idType, int orderID, int handle);
/// KVTApi::cancelOrder(idType, orderID, exchange).
KVT_EXPORT int CKVTCancelOrderByOrderIDEx(uint8_t idType, int orderID, const KVTExchange* exchange,
                                          int handle);
/// KVTApi::cancelOrder(request, exchange). -2 request null.
KVT_EXPORT int CKVTCancelOrderExtend(const KVTCancelRequest* request, const KVTExchange* exchange,
                                     int handle);
/// KVTApi::cancelOrders(orders, count). -2 orders null; -3 count above 16.
KVT_EXPORT int CKVTCancelOrders(const KVTOrder* const* orders, size_t count, int handle);
/// KVTApi::cancelOrders(idType, orderIDs, count).
KVT_EXPORT int CKVTCancelOrdersByOrderIDs(uint8_t idType, const int* orderIDs, size_t count,
                                          int handle);
/// KVTApi::cancelOrders(requests, count, exchange). -2 requests null; -3 count above 16.
KVT_EXPORT int CKVTCancelOrdersExtend(const KVTCancelRequest* requests, size_t count,
                                      const KVTExchange* exchange, int handle);
/// KVTApi::cancelOrders(instrumentFilter, productFilter).
KVT_EXPORT int CKVTCancelOrdersByFilter(const char* instrumentFilter, uint16_t productFilter,
                                        int handle);
/// KVTApi::cancelMassOrders; the IDs are read as unsigned 32-bit values.
KVT_EXPORT int CKVTCancelMassOrders(uint8_t idType, const int* orderIDs, size_t count,
                                    const KVTExchange* exchange, int handle);

/* --- Options exercise --- */

/// KVTApi::insertExecOrder. -2 order null.
KVT_EXPORT int CKVTInsertExecOrder(const KVTExecOrderRequest* order, int handle);
/// KVTApi::cancelExecOrder(const KVTOrder*).
KVT_EXPORT int CKVTCancelExecOrder(const KVTOrder* order, int handle);
/// KVTApi::cancelExecOrder(idType, orderID).
KVT_EXPORT int CKVTCancelExecOrderByOrderID(uint8_t idType, int orderID, int handle);
/// KVTApi::cancelExecOrder(idType, orderID, exchange).
KVT_EXPORT int CKVTCancelExecOrderByOrderIDEx(uint8_t idType, int orderID,
                                              const KVTExchange* exchange, int handle);

/* --- Quotes --- */

/// KVTApi::insertQuote. -2 quote null.
KVT_EXPORT int CKVTInsertQuote(const KVTQuoteRequest* quote, int handle);
/// KVTApi::cancelQuote(const KVTQuote*).
KVT_EXPORT int CKVTCancelQuote(const KVTQuote* quote, int handle);
/// KVTApi::cancelQuote(idType, quoteID).
KVT_EXPORT int CKVTCancelQuoteByOrderID(uint8_t idType, int quoteID, int handle);
/// KVTApi::cancelQuote(idType, quoteID, exchange).
KVT_EXPORT int CKVTCancelQuoteByOrderIDEx(uint8_t idType, int quoteID, const KVTExchange* exchange,
                                          int handle);
/// KVTApi::cancelQuote(request, exchange). -2 request null.
KVT_EXPORT int CKVTCancelQuoteExtend(const KVTCancelRequest* request, const KVTExchange* exchange,
                                     int handle);
/// KVTApi::cancelMassQuotes; the IDs are read as unsigned 32-bit values.
KVT_EXPORT int CKVTCancelMassQuotes(uint8_t idType, const int* quoteIDs, size_t count,
                                    const KVTExchange* exchange, int handle);
/// KVTApi::demandQuote(instrument, localOrderID).
KVT_EXPORT int CKVTDemandQuoteByLocalID(const KVTInstrument* instrument, uint32_t localOrderID,
                                        int handle);
/// KVTApi::demandQuote(demand). -2 demand null.
KVT_EXPORT int CKVTDemandQuote(const KVTQuoteDemand* demand, int handle);

/* --- Combinations and market data --- */

/// KVTApi::combinePositions. -2 request null.
KVT_EXPORT int CKVTCombinePositions(const KVTCombPositionRequest* request, int handle);
/// KVTApi::subscribe.
KVT_EXPORT int CKVTSubscribe(const KVTInstrument* instrument, int handle);
/// KVTApi::unsubscribe.
KVT_EXPORT int CKVTUnsubscribe(const KVTInstrument* instrument, int handle);
/// KVTApi::updateBook.
KVT_EXPORT int CKVTUpdateBook(const KVTInstrument* instrument, double lastPrice, double bidPrice,
                              int bidVolume, double askPrice, int askVolume, int handle);
/// KVTApi::syncFunds; blocks the caller until the answer or the time-out. Inside a callback a
/// timeoutMs below 1 gives -10002 (see KVTApi::syncFunds).
KVT_EXPORT int CKVTSyncFunds(int timeoutMs, int handle);
/// KVTApi::buildWarmOrder.
KVT_EXPORT int CKVTBuildWarmOrder(void* buffer, size_t size, const KVTInstrument* instrument,
                                  int handle);

/* --- Local queries (there are none for quotes by index) --- */

/// KVTApi::getAccount.
KVT_EXPORT const KVTAccount* CKVTGetAccount(int handle);
/// KVTApi::getExchangeCount.
KVT_EXPORT int CKVTGetExchangeCount(int handle);
/// KVTApi::getExchange.
KVT_EXPORT const KVTExchange* CKVTGetExchange(int index, int handle);
/// KVTApi::getInstrumentCount.
KVT_EXPORT int CKVTGetInstrumentCount(int handle);
/// KVTApi::getInstrument.
KVT_EXPORT const KVTInstrument* CKVTGetInstrument(int index, int handle);
/// KVTApi::getInstrumentByID.
KVT_EXPORT const KVTInstrument* CKVTGetInstrumentByID(const char* instrumentID, int handle);
/// KVTApi::getCombInstrumentCount.
KVT_EXPORT int CKVTGetCombInstrumentCount(int handle);
/// KVTApi::getCombInstrument.
KVT_EXPORT const KVTCombInstrument* CKVTGetCombInstrument(int index, int handle);
/// KVTApi::getCombInstrumentByID.
KVT_EXPORT const KVTCombInstrument* CKVTGetCombInstrumentByID(const char* combInstrumentID,
                                                              int handle);
/// KVTApi::getProductCount.
KVT_EXPORT int CKVTGetProductCount(int handle);
/// KVTApi::getProduct.
KVT_EXPORT const KVTProduct* CKVTGetProduct(int index, int handle);
/// KVTApi::getProductByID.
KVT_EXPORT const KVTProduct* CKVTGetProductByID(const char* productID, int handle);
/// KVTApi::findOrders (the exported name is spelt without the F). Writes up to capacity
/// matches to orders and returns the number of all matches. -2 filter null.
KVT_EXPORT int CKVTindOrders(const KVTOrderFilter* filter, uint32_t capacity,
                             const KVTOrder** orders, int handle);
/// KVTApi::findTrades, as CKVTindOrders.
KVT_EXPORT int CKVTindTrades(const KVTTradeFilter* filter, uint32_t capacity,
                             const KVTTrade** trades, int handle);
/// KVTApi::findQuotes, as CKVTindOrders.
KVT_EXPORT int CKVTindQuotes(const KVTQuoteFilter* filter, uint32_t capacity,
                             const KVTQuote** quotes, int handle);

/* --- Configuration --- */

/// KVTApi::enableAutoCombinePosition; does nothing for a bad handle.
KVT_EXPORT void CKVTEnableAutoCombinePosition(bool enable, int handle);
/// KVTApi::setConfig.
KVT_EXPORT int CKVTSetConfig(const char* name, const char* value, int handle);
/// KVTApi::getConfig; the text stays valid until the same thread has made 32 more calls.
KVT_EXPORT const char* CKVTGetConfig(const char* name, int handle);
/// KVTApi::setReportFilter. -2 filter null.
KVT_EXPORT int CKVTSetReportFilter(const KVTReportFilter* filter, int handle);
/// KVTApi::getReportFilter into *filter. -2 filter null.
KVT_EXPORT int CKVTGetReportFilter(KVTReportFilter* filter, int handle);
/// KVTApi::setChannelPriorities. -2 exchange null (unlike the C++ form, which then takes the
/// only exchange); -3 priorities null.
KVT_EXPORT int CKVTSetChannelPriorities(const KVTExchange* exchange, const int* priorities,
                                        size_t count, uint8_t mode, int handle);

/* --- Accessors of the account --- */

/// KVTAccount::getOrderCount: the number of the day's orders the mirror holds.
KVT_EXPORT int CKVTGetOrderCount(const KVTAccount* account);
/// KVTAccount::getOrder: order index, or null outside 0 to the count - 1.
KVT_EXPORT const KVTOrder* CKVTGetOrder(int index, const KVTAccount* account);
/// KVTAccount::getPrePositionCount: the number of yesterday positions.
KVT_EXPORT int CKVTGetPrePositionCount(const KVTAccount* account);
/// KVTAccount::getPrePosition: yesterday position index (below the count), or null.
KVT_EXPORT const KVTPrePosition* CKVTGetPrePositionByAccount(int index, const KVTAccount* account);
/// KVTAccount::getPositionCount: the number of positions.
KVT_EXPORT int CKVTGetPositionCount(const KVTAccount* account);
/// KVTAccount::getPosition: position index (below the count), or null.
KVT_EXPORT const KVTPosition* CKVTGetPosition(int index, const KVTAccount* account);
/// KVTAccount::getTradeCount: the number of trades.
KVT_EXPORT int CKVTGetTradeCountByAccount(const KVTAccount* account);
/// KVTAccount::getTrade: trade index (below the count), or null.
KVT_EXPORT const KVTTrade* CKVTGetTradeByAccount(int index, const KVTAccount* account);
/// KVTAccount::getCashInOutCount: the number of deposits and withdrawals.
KVT_EXPORT int CKVTGetCashInOutCount(const KVTAccount* account);
/// KVTAccount::getCashInOut: deposit or withdrawal index (below the count), or null.
KVT_EXPORT const KVTCashInOut* CKVTGetCashInOut(int index, const KVTAccount* account);
/// KVTAccount::getCombPositionCount: the number of combined positions.
KVT_EXPORT int CKVTGetCombPositionCount(const KVTAccount* account);
/// KVTAccount::getCombPosition: combined position index (below the count), or null.
KVT_EXPORT const KVTCombPosition* CKVTGetCombPositionByAccount(int index,
                                                               const KVTAccount* account);
/// KVTAccount::isSupportCancelOrderByLocalID: the trading system cancels by local order ID.
KVT_EXPORT bool CKVTIsSupportCancelOrderByLocalID(const KVTAccount* account);
/// KVTAccount::getMaxAllowedLocalOrderID: the trading system's own limit of the account's local
/// order IDs, as the login announced it (0 without cancels by local ID). The library bounds
/// nothing by it: cancels by local ID take 1 to the object's MAX_ALLOWED_LOCAL_ORDER_ID.
KVT_EXPORT uint32_t CKVTGetMaxAllowedLocalOrderID(const KVTAccount* account);
/// KVTAccount::getMarginType: the combination-margin type 1 to 4, else 0.
KVT_EXPORT int CKVTGetMarginType(const KVTAccount* account);

/* --- Accessors of combination instruments and combined positions --- */

/// KVTCombInstrument::getLeftInstrument: the first leg.
KVT_EXPORT const KVTInstrument* CKVTGetLeftInstrument(const KVTCombInstrument* combInstrument);
/// KVTCombInstrument::getRightInstrument: the second leg.
KVT_EXPORT const KVTInstrument* CKVTGetRightInstrument(const KVTCombInstrument* combInstrument);
/// KVTCombInstrument::getCombPosition: the combined position of combination hedge flag index
/// (0 to 4), or null.
KVT_EXPORT const KVTCombPosition* CKVTGetCombPositionByCombInstrument(
    uint8_t index, const KVTCombInstrument* combInstrument);
/// KVTCombInstrument::getCombPriority: the priority of combination hedge flag index (0 to 4).
KVT_EXPORT uint32_t CKVTGetCombPriority(uint8_t index, const KVTCombInstrument* combInstrument);
/// KVTCombInstrument::getExchange, or null.
KVT_EXPORT const KVTExchange* CKVTGetExchangeByCombInstrument(
    const KVTCombInstrument* combInstrument);
/// KVTCombPosition::getCombInstrument.
KVT_EXPORT const KVTCombInstrument* CKVTGetCombInstrumentByCombPosition(
    const KVTCombPosition* combPosition);
/// KVTCombPosition::getCombPositionDetailCount.
KVT_EXPORT int CKVTGetCombPositionDetailCountByCombPosition(const KVTCombPosition* combPosition);
/// KVTCombPosition::getCombPositionDetail, copied out: detail index (below the count); a zeroed
/// record when there is none.
KVT_EXPORT KVTCombPositionDetail
CKVTGetCombPositionDetailByCombPosition(int index, const KVTCombPosition* combPosition);

/* --- Accessors of exchanges, ratios and market data --- */

/// KVTCommissionRatio::getInstrument.
KVT_EXPORT const KVTInstrument* CKVTGetInstrumentByCommissionRatio(
    const KVTCommissionRatio* commissionRatio);
/// KVTExchange::getChannelCount: the number of front channels.
KVT_EXPORT int CKVTGetChannelCount(const KVTExchange* exchange);
/// KVTExchange::getChannel: the channel ID of channel index (below the count).
KVT_EXPORT uint8_t CKVTGetChannel(int index, const KVTExchange* exchange);
/// KVTExchange::getChannelIP: the address text of channel index (below the count), or null.
KVT_EXPORT const char* CKVTGetChannelIP(int index, const KVTExchange* exchange);
/// KVTExchange::getChannelIPByID: the address text of the channel with that ID, or null.
KVT_EXPORT const char* CKVTGetChannelIPByID(uint8_t channelID, const KVTExchange* exchange);
/// KVTExchange::getProductGroupCount.
KVT_EXPORT int CKVTGetProductGroupCount(const KVTExchange* exchange);
/// KVTExchange::getProductGroup: product group index (below the count), or null.
KVT_EXPORT const KVTProductGroup* CKVTGetProductGroupByExchange(int index,
                                                                const KVTExchange* exchange);
/// KVTMarginRatio::getInstrument.
KVT_EXPORT const KVTInstrument* CKVTGetInstrumentByMarginRatio(const KVTMarginRatio* marginRatio);
/// KVTMarketData::getInstrument.
KVT_EXPORT const KVTInstrument* CKVTGetInstrumentByMarketData(const KVTMarketData* marketData);

/* --- Accessors of instruments --- */

/// KVTInstrument::getExchange, or null.
KVT_EXPORT const KVTExchange* CKVTGetExchangeByInstrument(const KVTInstrument* instrument);
/// KVTInstrument::getProduct, or null.
KVT_EXPORT const KVTProduct* CKVTGetProductByInstrument(const KVTInstrument* instrument);
/// KVTInstrument::getMarginRatio of hedge index (0 to 3).
KVT_EXPORT const KVTMarginRatio* CKVTGetMarginRatio(uint8_t hedgeIndex,
                                                    const KVTInstrument* instrument);
/// KVTInstrument::getCommissionRatio of hedge index (0 to 3).
KVT_EXPORT const KVTCommissionRatio* CKVTGetCommissionRatio(uint8_t hedgeIndex,
                                                            const KVTInstrument* instrument);
/// KVTInstrument::getPrePosition of hedge index (0 to 3), or null.
KVT_EXPORT const KVTPrePosition* CKVTGetPrePositionByInstrument(uint8_t hedgeIndex,
                                                                const KVTInstrument* instrument);
/// KVTInstrument::getLongPosition.
KVT_EXPORT const KVTPosition* CKVTGetLongPosition(const KVTInstrument* instrument);
/// KVTInstrument::getShortPosition.
KVT_EXPORT const KVTPosition* CKVTGetShortPosition(const KVTInstrument* instrument);
/// KVTInstrument::getMarketData.
KVT_EXPORT const KVTMarketData* CKVTGetMarketData(const KVTInstrument* instrument);
/// KVTInstrument::getUnderlyingInstrument: null for an instrument that is no option.
KVT_EXPORT const KVTInstrument* CKVTGetUnderlyingInstrument(const KVTInstrument* instrument);
/// KVTInstrument::getOrderCommissionRatioAmountLevelCount.
KVT_EXPORT int CKVTGetOrderCommissionRatioAmountLevelCount(const KVTInstrument* instrument);
/// KVTInstrument::getOrderCommissionRatioOTRLevelCount.
KVT_EXPORT int CKVTGetOrderCommissionRatioOTRLevelCount(const KVTInstrument* instrument);
/// KVTInstrument::getOrderCommissionRatio(amountLevel, otrLevel). Exported under this name,
/// without the CKVT prefix.
KVT_EXPORT const KVTOrderCommissionRatio* getOrderCommissionRatio(int amountLevel, int otrLevel,
                                                                  const KVTInstrument* instrument);
/// KVTInstrument::getOrderCommission: the current declaration fee.
KVT_EXPORT double CKVTGetOrderCommission(const KVTInstrument* instrument);
/// KVTInstrument::getMessageAmount into *amount and *trades, and its result (0). -1 when either
/// pointer is null.
KVT_EXPORT int CKVTGetMessageAmount(uint32_t* amount, uint32_t* trades,
                                    const KVTInstrument* instrument);
/// KVTInstrument::getNextOrderCommissionRate.
KVT_EXPORT double CKVTGetNextOrderCommissionRate(const KVTInstrument* instrument);

/* --- Accessors of orders, positions and their details --- */

/// KVTOrder::getTradeCount.
KVT_EXPORT int CKVTGetTradeCountByOrder(const KVTOrder* order);
/// KVTOrder::getTrade: trade index of the order, or null.
KVT_EXPORT const KVTTrade* CKVTGetTradeByOrder(int index, const KVTOrder* order);
/// KVTOrder::getHedgeFlag.
KVT_EXPORT uint8_t CKVTGetHedgeFlag(const KVTOrder* order);
/// KVTOrder::getOptionsExecMinProfit.
KVT_EXPORT double CKVTGetOptionsExecMinProfit(const KVTOrder* order);
/// KVTOrder::getOptionsExecResult.
KVT_EXPORT uint8_t CKVTGetOptionsExecResult(const KVTOrder* order);
/// KVTPositionDetail::getCloseTradeCount.
KVT_EXPORT int CKVTGetCloseTradeCount(const KVTPositionDetail* positionDetail);
/// KVTPositionDetail::getCloseTradeDetail, copied out: entry index (below the count).
KVT_EXPORT KVTCloseTradeDetail CKVTGetCloseTradeDetail(int index,
                                                       const KVTPositionDetail* positionDetail);
/// True for a detail of yesterday's position (it has no opening trade).
KVT_EXPORT bool CKVTIsHistory(const KVTPositionDetail* positionDetail);
/// KVTPositionDetail::getCombPositionDetailCount.
KVT_EXPORT int CKVTGetCombPositionDetailCountByPositionDetail(
    const KVTPositionDetail* positionDetail);
/// KVTPositionDetail::getCombPositionDetail, copied out: entry index (below the count); a
/// zeroed record when there is none.
KVT_EXPORT KVTCombPositionDetail
CKVTGetCombPositionDetailByPositionDetail(int index, const KVTPositionDetail* positionDetail);
/// KVTPositionDetail::getCombinedVolume.
KVT_EXPORT uint32_t CKVTGetCombinedVolume(const KVTPositionDetail* positionDetail);
/// KVTPosition::getOpenPrice: cost per lot, 0 without volume.
KVT_EXPORT double CKVTGetOpenPrice(const KVTPosition* position);
/// KVTPosition::getAvailablePosition: volume not frozen by closing orders.
KVT_EXPORT int CKVTGetAvailablePosition(const KVTPosition* position);
/// KVTPosition::getYesterdayPosition: the open volume of yesterday's details.
KVT_EXPORT int CKVTGetYesterdayPosition(const KVTPosition* position);
/// KVTPosition::getPositionDetailCount.
KVT_EXPORT int CKVTGetPositionDetailCount(const KVTPosition* position);
/// KVTPosition::getPositionDetail: detail index (below the count).
KVT_EXPORT const KVTPositionDetail* CKVTGetPositionDetail(int index, const KVTPosition* position);
/// KVTPosition::getInstrument.
KVT_EXPORT const KVTInstrument* CKVTGetInstrumentByPosition(const KVTPosition* position);
/// KVTPrePosition::getInstrument.
KVT_EXPORT const KVTInstrument* CKVTGetInstrumentByPrePosition(const KVTPrePosition* prePosition);

/* --- Accessors of products, quotes and trades --- */

/// KVTProductGroup::getProductCount.
KVT_EXPORT int CKVTGetProductCountByProductGroup(const KVTProductGroup* productGroup);
/// KVTProductGroup::getProduct: product index (below the count), or null.
KVT_EXPORT const KVTProduct* CKVTGetProductByProductGroup(int index,
                                                          const KVTProductGroup* productGroup);
/// KVTProductGroup::getExchange.
KVT_EXPORT const KVTExchange* CKVTGetExchangeByProductGroup(const KVTProductGroup* productGroup);
/// KVTProduct::getInstrumentCount.
KVT_EXPORT int CKVTGetInstrumentCountByProduct(const KVTProduct* product);
/// KVTProduct::getInstrument: instrument index (below the count), or null.
KVT_EXPORT const KVTInstrument* CKVTGetInstrumentByProduct(int index, const KVTProduct* product);
/// KVTProduct::getProductGroup.
KVT_EXPORT const KVTProductGroup* CKVTGetProductGroupByProduct(const KVTProduct* product);
/// KVTQuote::getInstrument.
KVT_EXPORT const KVTInstrument* CKVTGetInstrumentByQuote(const KVTQuote* quote);
/// KVTQuote::getBidOrder: the bid side's order, or null.
KVT_EXPORT const KVTOrder* CKVTGetBidOrder(const KVTQuote* quote);
/// KVTQuote::getAskOrder: the ask side's order, or null.
KVT_EXPORT const KVTOrder* CKVTGetAskOrder(const KVTQuote* quote);
/// True when both sides of the trade belong to the account.
KVT_EXPORT bool CKVTTradeIsSelfTraded(const KVTTrade* trade);
/// KVTTrade::getLocalOrderID: the local order ID of the trade's order.
KVT_EXPORT uint32_t CKVTGetLocalOrderID(const KVTTrade* trade);
/// KVTTrade::getSysOrderID: the system order ID of the trade's order.
KVT_EXPORT uint32_t CKVTGetSysOrderID(const KVTTrade* trade);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif /* KVT_KVT_C_API_H */
