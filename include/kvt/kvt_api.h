/*
 * kvt_api.h: the C++ interface of the trader API.
 *
 * A program makes an API object with makeKVTApi, derives its callback object from KVTSpi,
 * hands it to KVTApi::start, logs in, and then sends orders and queries the library's local
 * view of the trading day. The library answers through the KVTSpi callbacks.
 *
 * Results. Every operation that returns int gives 0 for success. Negative values are the
 * library's own codes, each named and explained in kvt/kvt_result_codes.h (-100xx general:
 * -10001 invalid argument, -10002 not supported; -110xx configuration; -12xxx the TCP link;
 * -13xxx the order channel; -16xxx synchronous requests; -200xx session state; -21xxx orders
 * and quotes; -23xxx instruments). Positive values are codes of the broker's trading system,
 * but for the wait's time-out (110) of syncFunds and setChannelPriorities. getKVTErrorMessage
 * gives a text for every code.
 *
 * Threads. The program calls the API on its own threads. The callbacks run on the library's
 * threads, one at a time per API object: the session's network thread for data and trading
 * events. Session events may also run on the thread that calls KVTApi::start or KVTApi::stop.
 * A callback that blocks holds up every later event of its session.
 *
 * Inside a callback. A callback may call its API object back: order entry (the orders go out on
 * the network thread, which counts as one more thread for ORDER_MT_ENABLED below), the local
 * queries, login, logout, changePassword, subscribe, unsubscribe, updateBook and the
 * configuration operations. An answer of the trading system cannot arrive while a callback
 * holds the network thread, so the calls that wait for one cannot have it there: syncFunds
 * without a time limit gives -10002 at once, and with one, like setChannelPriorities, gives the
 * wait's time-out (110) once its time has run out. stop and the destructor say what they do
 * inside a callback.
 *
 * Records. Records that the library hands out by pointer (accounts, exchanges, instruments,
 * orders, trades, quotes ...) belong to the library's local mirror of the trading day. They
 * stay valid while the mirror keeps them: until the mirror is reset (at a login that brings a
 * new trading day or follows a server reboot, see KVTSpi::onServerReboot) or until
 * KVTApi::stop releases the session. With RELEASE_FINISHED_ORDER_ENABLED a rejected order,
 * and a canceled order without trades, is released right after its callback returns. In the
 * minimal run mode (RUN_MODE 1) the records passed to callbacks are scratch records, valid
 * only during the callback. Records passed by value are copies.
 *
 * Orders go out on the calling thread. Without ORDER_MT_ENABLED the order-entry operations
 * (inserts, cancels, quotes, exec orders, quote demands, combinations) share message buffers
 * and counters without a lock, so they must not be called from two threads at once; with
 * ORDER_MT_ENABLED one spin lock of the API object serialises them.
 */
#ifndef KVT_KVT_API_H
#define KVT_KVT_API_H

#ifndef __cplusplus
#error "kvt_api.h is the C++ interface; a C program includes kvt_c_api.h"
#endif

#include <stddef.h>
#include <stdint.h>

#include <kvt/kvt_records.h>
#include <kvt/kvt_requests.h>
#include <kvt/kvt_result_codes.h>
#include <kvt/kvt_types.h>

/*
 * The callback interface. Derive from it, override the callbacks the program wants and hand
 * the object to KVTApi::start. A callback that is not overridden is never entered and costs
 * nothing; one overridden with an empty body is still called. The object must outlive the API
 * object's session: once KVTApi::stop or the API object's destructor has returned, no callback
 * runs any more and the object may be freed.
 */
class KVT_EXPORT KVTSpi {
 public:
  virtual ~KVTSpi();

  /// The version of the library the program was built with. KVTApi::start compares it, ignoring
  /// case, with "4.1.1360-c492dfca" when CHECK_VERSION_ENABLED is set, and refuses a different
  /// text, or null, with -10007. The default returns "4.1.1360-c492dfca". Called on the thread
  /// that calls KVTApi::start.
  virtual const char* getVersion();

  /// The session opened (errorCode 0). isFirstTime is true for the first opening after
  /// KVTApi::start and false for each reopening after a lost link; after a reopening the
  /// program logs in again. May run inside KVTApi::start, on its thread; KVTApi::login may be
  /// called from here.
  virtual void onStart(int errorCode, bool isFirstTime);
  /// The session closed. reason is the close code when it is not 0, else the close reason:
  /// 1001 after KVTApi::stop (reported before stop returns, unless stop is called from inside a
  /// callback), 1002 heartbeat time-out, 1004 or 1005 the peer closed the link, 100 a failed
  /// logout.
  virtual void onStop(int reason);
  /// The login response shows that the trading system restarted. Called before the mirror is
  /// reset: every record pointer the program holds is invalid once this callback returns.
  virtual void onServerReboot();
  /// The login response: errorCode 0 and the number of exchanges of the account, or the trading
  /// system's code and 0; 2039 when the trading system is older than this library supports.
  /// Once for each login: a login answer that arrives while no login waits is dropped.
  virtual void onLogin(int errorCode, int exchangeCount);
  /// The logout response.
  virtual void onLogout(int errorCode);
  /// The answer to KVTApi::changePassword.
  virtual void onChangePassword(int errorCode);
  /// The static data (exchanges, products, instruments, ratios) are complete; the rest of the
  /// initial data follows.
  virtual void onStaticDataReady(const KVTAccount* account);
  /// All initial data are caught up: the mirror is complete and KVTApi::updateBook works. Orders
  /// are accepted before this point too.
  virtual void onReadyToTrade(const KVTAccount* account);
  /// An order insert response, reject or report. The order carries the kind of event that this
  /// callback reports.
  virtual void onOrder(int errorCode, const KVTOrder* order);
  /// Three events call it: the report of a canceled order (errorCode 0, eventKind 9), the
  /// trading system's or exchange's refusal of a cancel (its code, eventKind 2), and the
  /// refusal of a whole batch or mass cancel (its code, order null). The answers to a cancel
  /// that goes through call nothing: a successful cancel is heard once, by its report.
  virtual void onCancelOrder(int errorCode, const KVTOrder* order);
  /// A trade, reported after positions and funds were updated.
  virtual void onTrade(const KVTTrade* trade);
  /// An event of an options exercise (exec) order; exec orders are KVTOrder records.
  virtual void onExecOrder(int errorCode, const KVTOrder* order);
  /// An event of an exec order cancel.
  virtual void onCancelExecOrder(int errorCode, const KVTOrder* order);
  /// A quote event.
  virtual void onQuote(int errorCode, const KVTQuote* quote);
  /// A quote cancel event. quote is null for the error of a mass quote cancel.
  virtual void onCancelQuote(int errorCode, const KVTQuote* quote);
  /// The answer to KVTApi::demandQuote, filled from the trading system's response (see
  /// KVTQuoteDemand).
  virtual void onDemandQuote(int errorCode, KVTQuoteDemand demand);
  /// An exchange asks for quotes; the instrument pointer is null when the instrument is not in
  /// the mirror.
  virtual void onQuoteDemandNotify(KVTQuoteDemandNotify notify);
  /// A response or report of KVTApi::combinePositions. The record's kind tells which; the error
  /// of an error report is not passed (errorCode is 0).
  virtual void onCombinePositions(int errorCode, KVTCombOrder order);
  /// Funds moved: event 0x1001 after a deposit or withdrawal was booked; value is its kind.
  virtual void onAccount(int event, int value, const KVTAccount* account);
  /// An exchange front changed: event 0x1011 after the address of front channelID was recorded
  /// in the exchange, 0x1012 for the front's other event.
  virtual void onExchange(int event, int channelID, const KVTExchange* exchange);
  /// Event 0x1021: the instrument's trading status changed.
  virtual void onInstrument(int event, const KVTInstrument* instrument);
  /// An instrument's market data changed, by KVTApi::updateBook or by the market-data feed.
  /// Called only for instruments subscribed with KVTApi::subscribe.
  virtual void onBookUpdate(const KVTMarketData* marketData);
  /// A private event of the trading system that the library does not handle itself.
  virtual void onEvent(KVTEvent event);
  /// An error of the session or of event processing. data is always null and size 0.
  virtual void onError(int errorCode, void* data, uint64_t size);
};

/*
 * The trader API. makeKVTApi creates it; the program owns it and deletes it. Deleting it does
 * what stop does, closing a session in any state (one waiting to reconnect, which stop refuses,
 * included), and frees everything the object holds; once the destructor has returned no
 * callback runs, and only then may the callback object be freed.
 *
 * The configuration (makeKVTApi, setConfig) names the trading system's two servers, the
 * account and the behaviour switches. The order-entry operations, the account requests and the
 * local queries first refuse -20004 when KVTApi::start has not created a session and -20005 when
 * the session is not logged in; order entry then refuses -20002 when the session has no trading
 * connection. The session and configuration operations name their own checks.
 */
class KVT_EXPORT KVTApi {
 public:
  /// Closes and releases the session in any state, one waiting to reconnect included; no
  /// callback runs once it has returned.
  virtual ~KVTApi();

  // --- Session ---

  /// Creates the session on first use, remembers spi as the callback object and opens the
  /// session to the two servers of the configuration. The opening is reported by
  /// KVTSpi::onStart, which may run before start returns. Results: -10001 spi null; -10007
  /// version check failed (see KVTSpi::getVersion); -11005/-11006 trade server address/port
  /// missing; -11007/-11008 query server address/port missing; -10004 no session could be made;
  /// -20007 the session is already connected, -10002 it is on its way up or down (opening,
  /// logging in or out, closing): in both the callback object stays the previous one;
  /// otherwise the result of the opening, 0 on success (a failed opening keeps spi and the
  /// session, and the next start tries again). A session that closed for good (reconnects ran
  /// out) is reopened by a later start. Call from the program's controlling thread.
  virtual int start(KVTSpi* spi) = 0;
  /// Closes the session in any state that has a link, logging in and out included (reason
  /// 1001, reported by KVTSpi::onStop before stop returns), and releases it; a later start
  /// creates a new one. A callback under way on another thread is waited for; once stop has
  /// returned no callback runs and the callback object may be freed. Called from inside a callback,
  /// it closes without waiting and without that onStop. -20004 no session; -20008 the session is
  /// closed or in error (it then stays, and start reopens it); else 0. A session waiting to
  /// reconnect after its link dropped is such a one: after a refused stop its callbacks go on
  /// (onError about once a second while it waits) until the object is deleted, so the callback
  /// object must outlive the API object, not the stop. Call from the program's controlling
  /// thread.
  virtual int stop() = 0;
  /// Logs in with ACCOUNT_ID, ACCOUNT_PWD, APP_ID and AUTH_CODE of the configuration. The
  /// outcome arrives in KVTSpi::onLogin. -20004 no session; -20009 already logged in; -11001 to
  /// -11004 the account ID, password, application ID or authorisation code is empty (checked in
  /// this order); else the result of sending the request.
  virtual int login() = 0;
  /// Stores accountID and password as ACCOUNT_ID and ACCOUNT_PWD, then logs in as login().
  /// -10001 for a null text; an empty text is stored and refused by login().
  virtual int login(const char* accountID, const char* password) = 0;
  /// Stores all four texts as ACCOUNT_ID, ACCOUNT_PWD, APP_ID and AUTH_CODE, then logs in as
  /// login(). -10001 for a null text; an empty text is stored and refused by login().
  virtual int login(const char* accountID, const char* password, const char* appID,
                    const char* authCode) = 0;
  /// Logs out; the outcome arrives in KVTSpi::onLogout. -20004, -20005, or the result of
  /// sending the request.
  virtual int logout() = 0;
  /// Changes the account's password; the outcome arrives in KVTSpi::onChangePassword. -10001
  /// for a null text; 1227 when the new password is not 6 to 12 characters of digits, letters
  /// and "~!@#$%^&*()[]_+.?" using at least three of the four classes digit, lower-case,
  /// upper-case, special; else the result of sending the request.
  virtual int changePassword(const char* oldPassword, const char* newPassword) = 0;

  // --- Orders ---
  //
  // Each order-entry operation builds its message on the calling thread and hands it to the
  // order channel: 0 means the whole message was handed over, not that the order was accepted;
  // the outcome arrives in the callbacks. A result that is neither 0 nor a code listed is the
  // channel's: -1 no channel, -13001 its socket is closed, -13800 minus the system's error
  // number for a failed send. A refused request sends nothing; a failed send is not retried.
  // Message fields that an operation does not write keep what an earlier operation left in
  // them. An idType is KVT_ORDER_ID_TYPE_LOCAL (0, the program's local order ID),
  // KVT_ORDER_ID_TYPE_SYSTEM (1, the trading system's order ID) or KVT_ORDER_ID_TYPE_EXCHANGE
  // (2, the exchange's order ID, widened from the signed 32-bit argument).
  //
  // Local IDs. Order entry sends any local ID as it stands and never refuses one. Where the
  // trading system cancels by local ID (KVTAccount::isSupportCancelOrderByLocalID), the
  // object's local-ID table covers 1 to the object's own MAX_ALLOWED_LOCAL_ORDER_ID, as
  // getConfig gives it (a setConfig takes effect at the next login; the login's own number
  // does not change it): with several exchanges an order or quote whose local ID lies there
  // is recorded with its instrument, so that a cancel by that ID finds its exchange, and one
  // outside is not; a single cancel by local ID outside the range gives -21101.
  // KVTAccount::getMaxAllowedLocalOrderID is the trading system's own limit for the account,
  // as its login announced it: the library bounds nothing by it; it tells the program which
  // local IDs the trading system takes.

  /// Sends one order. -10001 channelSelectionType above 2 or a volume above 65535; -23001 no
  /// instrument. The insert code is formed from direction, offset flag and order type; the codes
  /// 0 (market, force-close) and 255 (no such combination) are sent and judged by the trading
  /// system. An orderFlag of 254 runs the path without transmitting the order. The local ID is
  /// sent whatever it is (see Local IDs above): no -21101 here.
  virtual int insertOrder(const KVTOrderRequest& order) = 0;
  /// Sends 1 to 16 orders as one datagram. -21005 more than 16; -10001 orders null, count 0, or
  /// an order with channelSelectionType above 2 or a volume above 65535; -23001 an order without
  /// instrument; in each case nothing is sent, though the message counters may have moved for
  /// the orders before the refused one. orderFlag is not read: a 254 here sends a live order.
  /// Local IDs as for insertOrder.
  virtual int insertOrders(const KVTOrderRequest* orders, size_t count) = 0;
  /// Cancels an order the library handed out. -10001 order null or without instrument; -21005
  /// its status cannot be canceled (only accepted, queuing, part-traded and received can).
  /// Refused with -10002 in the minimal run mode.
  virtual int cancelOrder(const KVTOrder* order) = 0;
  /// Cancels an order by ID. idType 0 (local ID): where the trading system cancels by local ID
  /// the ID is sent as it is and must lie in 1 to MAX_ALLOWED_LOCAL_ORDER_ID (-21101, see Local
  /// IDs above); otherwise the order is looked up. idType 1 (system ID), 2 (exchange ID): looked
  /// up. -21004 unknown idType or no such order (also one already released); -21005 status not
  /// cancelable. With several exchanges a local ID is sent to the exchange of the instrument it
  /// was inserted on. Refused with -10002 in the minimal run mode.
  virtual int cancelOrder(uint8_t idType, int orderID) = 0;
  /// As cancelOrder(idType, orderID), sent to exchange. idType 1 is sent without a lookup. With
  /// exchange null and several exchanges, a cancel by system ID goes to the exchange the last
  /// cancel went to. In the minimal run mode nothing is looked up: exchange is required with
  /// several exchanges (-10001), idType 0 needs cancel by local ID (-10002), idType 2 gives
  /// -10002.
  virtual int cancelOrder(uint8_t idType, int orderID, const KVTExchange* exchange) = 0;
  /// As cancelOrder(idType, orderID, exchange) with the ID and the front of request. -10002 when
  /// request.kind is not 2; -10001 channelSelectionType above 2.
  virtual int cancelOrder(const KVTCancelRequest& request, const KVTExchange* exchange) = 0;
  /// Cancels 1 to 16 orders the library handed out, as one datagram, without a status check.
  /// -10001 orders null, count 0, or an entry null or without instrument (nothing sent); -21005
  /// more than 16. Refused with -10002 in the minimal run mode.
  virtual int cancelOrders(const KVTOrder* const* orders, size_t count) = 0;
  /// Cancels up to 16 orders by ID, as one datagram. Local IDs where the trading system cancels
  /// by local ID are sent as they are, without a range check (an empty list then gives 0);
  /// otherwise each order is looked up and unknown ones are skipped. -21005 more than 16; -10001
  /// orderIDs null with count above 0; -21004 nothing to cancel. Refused with -10002 in the minimal
  /// run mode.
  virtual int cancelOrders(uint8_t idType, const int* orderIDs, size_t count) = 0;
  /// Cancels up to 16 orders by request, as one datagram, sent to exchange; request.kind is not
  /// read. Each request is sent by local ID where the trading system cancels by local ID (without
  /// a range check), else looked up (unknown ones are skipped). -21005 more than 16; -10001
  /// requests null with count above 0, or a request that would be sent has channelSelectionType
  /// above 2 (nothing sent; a skipped request is not judged); -21004 nothing to cancel. In the
  /// minimal run mode nothing is looked up: a system ID is sent as it is, any other request that
  /// would need a lookup is skipped.
  virtual int cancelOrders(const KVTCancelRequest* requests, size_t count,
                           const KVTExchange* exchange) = 0;
  /// Cancels every order whose instrument matches instrumentFilter (up to 42 characters) within
  /// productFilter (0, 1, 2, 3 or 65535), on the account's first exchange. -10001 filter null,
  /// longer than 42 characters, another productFilter, or no exchange.
  virtual int cancelOrders(const char* instrumentFilter, uint16_t productFilter) = 0;
  /// Cancels up to 300 orders in one message, by local (idType 0) or system (idType 1) ID.
  /// -10002 the trading system has no mass cancel, or idType 2; -21005 more than 300; -10001
  /// orderIDs null with count above 0, or exchange null with several exchanges or none; -21010
  /// local IDs where the trading system does not cancel by local ID.
  virtual int cancelMassOrders(uint8_t idType, const uint32_t* orderIDs, size_t count,
                               const KVTExchange* exchange) = 0;

  // --- Options exercise ---

  /// Sends an exec order. -10001 channelSelectionType above 2 or direction not 1 or 2; -23001
  /// no instrument.
  virtual int insertExecOrder(const KVTExecOrderRequest& order) = 0;
  /// Cancels an exec order the library handed out. -10001 null or without instrument; -21005
  /// status not accepted, queuing or received. Refused with -10002 in the minimal run mode.
  virtual int cancelExecOrder(const KVTOrder* order) = 0;
  /// Cancels an exec order by ID, as cancelOrder(idType, orderID): a local ID where the trading
  /// system cancels by local ID is sent as it is (1 to MAX_ALLOWED_LOCAL_ORDER_ID, else -21101);
  /// otherwise the exec order is looked up (-21004 unknown idType or not found, -21005 status).
  /// Refused with -10002 in the minimal run mode.
  virtual int cancelExecOrder(uint8_t idType, int orderID) = 0;
  /// As cancelExecOrder(idType, orderID), sent to exchange. In the minimal run mode only local
  /// IDs with cancel by local ID are accepted (else -10002), and exchange is required with
  /// several exchanges (-10001).
  virtual int cancelExecOrder(uint8_t idType, int orderID, const KVTExchange* exchange) = 0;

  // --- Quotes ---

  /// Sends a two-sided quote; with quote replacement it carries replaceType and
  /// replaceOrderId. -10001 orderType other than 0 or 4, channelSelectionType above 2, or a
  /// volume above 65535; -23001 no instrument.
  virtual int insertQuote(const KVTQuoteRequest& quote) = 0;
  /// Cancels a quote the library handed out (no status check). -10001 null or without
  /// instrument. Refused with -10002 in the minimal run mode.
  virtual int cancelQuote(const KVTQuote* quote) = 0;
  /// Cancels a quote by ID: a local ID where the trading system cancels by local ID is sent as
  /// it is (1 to MAX_ALLOWED_LOCAL_ORDER_ID, else -21101); otherwise the quote is looked up.
  /// -21024 unknown idType or no such quote. Refused with -10002 in the minimal run mode.
  virtual int cancelQuote(uint8_t idType, int quoteID) = 0;
  /// As cancelQuote(idType, quoteID), sent to exchange; idType 1 with an exchange is sent
  /// without a lookup. In the minimal run mode exchange is required with several exchanges
  /// (-10001), idType 1 needs an exchange (-10002), idType 0 needs cancel by local ID (-10002).
  virtual int cancelQuote(uint8_t idType, int quoteID, const KVTExchange* exchange) = 0;
  /// As cancelQuote(idType, quoteID, exchange) with the ID and the front of request;
  /// request.kind is not read. -10001 channelSelectionType above 2. In the minimal run mode
  /// exchange is not required with several exchanges: a local ID goes to the exchange of the
  /// instrument it was quoted on.
  virtual int cancelQuote(const KVTCancelRequest& request, const KVTExchange* exchange) = 0;
  /// Cancels up to 300 quotes in one message, as cancelMassOrders.
  virtual int cancelMassQuotes(uint8_t idType, const uint32_t* quoteIDs, size_t count,
                               const KVTExchange* exchange) = 0;
  /// Asks for quotes on instrument, as demandQuote with {localOrderID, no front, userRef 0}.
  virtual int demandQuote(const KVTInstrument* instrument, uint32_t localOrderID) = 0;
  /// Asks for quotes. -10001 channelSelectionType above 2; -23001 no instrument. The answer
  /// arrives in KVTSpi::onDemandQuote.
  virtual int demandQuote(const KVTQuoteDemand& demand) = 0;

  // --- Combinations ---

  /// Combines or splits positions. -10002 the trading system has no position combination, or
  /// the minimal run mode; -10001 channelSelectionType above 1 or a volume above 65535; -23001
  /// no combination instrument. The outcome arrives in KVTSpi::onCombinePositions.
  virtual int combinePositions(const KVTCombPositionRequest& request) = 0;

  // --- Market data ---

  /// Reports instrument's market-data changes through KVTSpi::onBookUpdate from now on; null
  /// subscribes every instrument (-20002 without a trading connection). 0.
  virtual int subscribe(const KVTInstrument* instrument) = 0;
  /// Stops the reports of subscribe; null unsubscribes every instrument. 0 or -20002.
  virtual int unsubscribe(const KVTInstrument* instrument) = 0;
  /// Writes the program's own prices into instrument's market data; the network thread then
  /// recomputes position profit and options margin and, when the instrument is subscribed,
  /// calls KVTSpi::onBookUpdate. -10001 instrument null; -20016 the initial data are not caught
  /// up yet (see KVTSpi::onReadyToTrade); else the session's result.
  virtual int updateBook(const KVTInstrument* instrument, double lastPrice, double bidPrice,
                         int bidVolume, double askPrice, int askVolume) = 0;
  /// Asks the trading system for the account's funds and waits for the answer on the calling
  /// thread: without limit when timeoutMs is below 1, else at most timeoutMs. 0, the answer's
  /// error, the failed wait's error on time-out (110), or -16001 when another funds query is
  /// waiting. Inside a callback on the network thread the answer cannot arrive: a timeoutMs
  /// below 1 gives -10002 and sends nothing, and a limit runs out.
  virtual int syncFunds(int timeoutMs) = 0;
  /// Writes a 64-byte warm-up order message into buffer (size at least 64) for the program to
  /// exercise its own path; with instrument, it carries the instrument and its pre-settlement
  /// price. The other bytes are what the last batch insert left. Nothing is sent and no counter
  /// moves. -10001 buffer null or size below 64.
  virtual int buildWarmOrder(void* buffer, size_t size, const KVTInstrument* instrument) = 0;

  // --- Local queries ---
  //
  // Answered from the mirror on the calling thread. They refuse -20004 before KVTApi::start
  // (and after KVTApi::stop) and -20005 while the session is not logged in (before the login
  // is answered, after the logout is); between a logout and its answer they give -10002. The
  // records returned stay valid as the top of this file says. The pointer getters give null on
  // any refusal. Written to the process log (error level) are the refusals before the start or
  // the login, a negative index and a null ID, each under the getter's name, and the session's
  // own refusal during a logout; an index at or past the count and an ID the mirror does not
  // hold give null without a line.

  /// The account, or null.
  virtual const KVTAccount* getAccount() = 0;
  /// The number of exchanges of the account, or a negative code.
  virtual int getExchangeCount() = 0;
  /// Exchange index (0 to getExchangeCount() - 1), or null.
  virtual const KVTExchange* getExchange(int index) = 0;
  /// The number of instruments, or a negative code.
  virtual int getInstrumentCount() = 0;
  /// Instrument index, or null.
  virtual const KVTInstrument* getInstrument(int index) = 0;
  /// The instrument of that ID, or null (also for a null ID).
  virtual const KVTInstrument* getInstrumentByID(const char* instrumentID) = 0;
  /// The number of combination instruments, or a negative code.
  virtual int getCombInstrumentCount() = 0;
  /// Combination instrument index, or null.
  virtual const KVTCombInstrument* getCombInstrument(int index) = 0;
  /// The combination instrument of that ID, or null (also for a null ID).
  virtual const KVTCombInstrument* getCombInstrumentByID(const char* combInstrumentID) = 0;
  /// The number of products, or a negative code.
  virtual int getProductCount() = 0;
  /// Product index, or null.
  virtual const KVTProduct* getProduct(int index) = 0;
  /// The product of that ID, or null (also for a null ID).
  virtual const KVTProduct* getProductByID(const char* productID) = 0;
  /// The number of quotes, or a negative code.
  virtual int getQuoteCount() = 0;
  /// Quote index, or null.
  virtual const KVTQuote* getQuote(int index) = 0;
  /// Finds the orders that pass filter: writes the first capacity of them to orders (when it
  /// is not null; a null array only counts) and returns the number of all matches, which may
  /// exceed capacity; or a negative code. Refused with -10002 in the minimal run mode.
  virtual int findOrders(const KVTOrderFilter& filter, uint32_t capacity,
                         const KVTOrder** orders) = 0;
  /// As findOrders, for trades.
  virtual int findTrades(const KVTTradeFilter& filter, uint32_t capacity,
                         const KVTTrade** trades) = 0;
  /// As findOrders, for quotes.
  virtual int findQuotes(const KVTQuoteFilter& filter, uint32_t capacity,
                         const KVTQuote** quotes) = 0;

  // --- Configuration ---

  /// Switches the trading system's automatic position combination (COMBINATION_ENABLED); it
  /// takes effect at the next login. No state checks.
  virtual void enableAutoCombinePosition(bool enable) = 0;
  /// Sets a configuration key. No state checks; -10001 a null text, or a numeric key given a
  /// value without a number (a number is read as its leading digits: "12abc" sets 12); -11009 a
  /// bad COMBINATION_TYPES list (nothing changes); else 0. The empty text changes nothing and
  /// gives 0. Keys read at opening or login take effect at the next one. Call from the
  /// program's controlling thread.
  virtual int setConfig(const char* name, const char* value) = 0;
  /// A configuration value as text (numbers in decimal, switches "true" or "false"); the empty
  /// text for an unknown or null name, and always for ACCOUNT_PWD and AUTH_CODE. The text
  /// stays valid until the same thread has made 32 more getConfig calls. Any thread.
  virtual const char* getConfig(const char* name) = 0;
  /// Sets the report filter; it is sent with the next login. No state checks; 0.
  virtual int setReportFilter(const KVTReportFilter& filter) = 0;
  /// Copies the report filter in force into *filter: the session's while it is open, and on
  /// onStop's own thread while onStop runs (once a login is answered, the filter the trading
  /// system answered), else the one last set. No state checks; -10001 filter null, else 0.
  virtual int getReportFilter(KVTReportFilter* filter) = 0;
  /// Sets the priorities of exchange's front channels: priorities[i] for its i-th channel,
  /// 0 for channels beyond count; priorities beyond its channels (and beyond 16) are ignored.
  /// mode is 1 or 2. exchange null means the only exchange. Waits up to 500 ms for the answer.
  /// -10001 mode, priorities null, or exchange null with several exchanges or none.
  virtual int setChannelPriorities(const KVTExchange* exchange, const int* priorities, size_t count,
                                   uint8_t mode) = 0;
  /// The library's banner, as getKVTVersion gives it. No state checks.
  virtual const char* getVersion() = 0;
};

extern "C" {

/// Creates an API object from the key=value configuration file at configPath, or from the
/// built-in defaults when it is null. Null when the file cannot be loaded (the reason is in the
/// process log). With RUN_MODE 1 the object runs in the minimal mode. The caller owns the
/// object and deletes it.
KVT_EXPORT KVTApi* makeKVTApi(const char* configPath);
/// The library's banner, "Lnx64 Orvik-Trade VovariDOZ-EZ v4.1.1360-c492dfca"; the text lives
/// as long as the process. Null only when it cannot be allocated.
KVT_EXPORT const char* getKVTVersion();
/// The text of a result code: language 0 gives the Chinese text (GBK bytes), any other value
/// the English text. Codes that have none, the library's own included, give a fixed "unknown
/// error" text. Never null; the text lives as long as the process. Any thread.
KVT_EXPORT const char* getKVTErrorMessage(int errorCode, int language);
/// Nanoseconds from the processor's time-stamp counter, for intervals and stamps, not wall
/// time. Without an invariant counter it reads the monotonic clock instead (decided at the
/// first call). Lock-free after the first call.
KVT_EXPORT uint64_t getKVTNanoTimestamp();
/// Silences the process log (false) or restores the threshold in force at the first call
/// (true).
KVT_EXPORT void setKVTLogEnabled(bool enabled);

}  // extern "C"

#endif /* KVT_KVT_API_H */
