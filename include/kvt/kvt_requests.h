/*
 * Requests, filters and events that a program hands to the trader API or receives from it.
 *
 * Every record here is packed (no padding between members), little-endian and laid out to the
 * byte: the C++ interface and the C interface share these very definitions, and the C functions
 * copy them byte for byte. Pointers are 8 bytes wide; the library is 64-bit only.
 *
 * Shared vocabulary of the request members:
 *   direction             1 buy, 2 sell.
 *   offsetFlag            0 open, 1 close, 2 force-close, 3 close-today, 4 close-yesterday.
 *   orderType             0 limit, 1 fak, 2 fok, 3 market, 4 the trading system's further type.
 *   hedgeFlag             1 speculation, 2 arbitrage, 3 hedge.
 *   channelSelectionType  how the request picks the exchange front (channel) that carries it:
 *                         0 no choice; 1 the front whose channel ID is channelID; 2 as 1, and
 *                         the message is marked as carrying a chosen front. Any other value is
 *                         refused with -10001 by the operation that reads the record.
 *   channelID             the front's channel ID, read when channelSelectionType is 1 or 2
 *                         (see KVTExchange::getChannel for the IDs an exchange has).
 *   userRef               any 32-bit value; sent unchanged and echoed by the trading system in
 *                         its responses and reports (KVTOrder, KVTQuote, KVTCombOrder).
 *   localOrderID          the program's own number for the request, sent as it stands (the
 *                         message carries it as an unsigned 32-bit number: -7 goes out as
 *                         4294967289). Where the trading system accepts cancels by local order
 *                         ID it is also the key of those cancels: the API object takes them for
 *                         IDs from 1 to its own MAX_ALLOWED_LOCAL_ORDER_ID (-21101 outside), and
 *                         records in its local-ID table only the orders whose ID lies there.
 *                         An order outside that range is sent all the same, never refused.
 *   instrument pointers   point to records the library handed out (KVTApi::getInstrument and
 *                         the like); the library reads them during the call only.
 *
 * The library reads a request on the calling thread and keeps no pointer to it after the call
 * returns: a request may live on the caller's stack.
 */
#ifndef KVT_KVT_REQUESTS_H
#define KVT_KVT_REQUESTS_H

#include <stddef.h>
#include <stdint.h>

#include <kvt/kvt_types.h>

/* Records of the library's mirror that requests and filters point to. */
typedef struct KVTInstrument KVTInstrument;
typedef struct KVTCombInstrument KVTCombInstrument;
typedef struct KVTProduct KVTProduct;
typedef struct KVTExchange KVTExchange;

/// One order to insert: the input of KVTApi::insertOrder and, as an array of 1 to 16, of
/// KVTApi::insertOrders.
typedef struct KVT_PACKED KVTOrderRequest {
  /// The program's number for the order; sent as the order's local order number.
  int32_t localOrderID;
  /// 1 buy, 2 sell. Any other value is sent as it is and gives the insert code 255, which the
  /// trading system judges: the library does not refuse it.
  uint8_t direction;
  /// 0 open, 1 close, 2 force-close, 3 close-today, 4 close-yesterday. Force-close and any
  /// value above 4 give the insert codes 0 and 255, which are sent all the same. The value 254
  /// sends an order that does not advance the message sequence number.
  uint8_t offsetFlag;
  /// 0 limit, 1 fak, 2 fok, 3 market, 4 the further type. A market order has the insert code 0
  /// and is sent all the same.
  uint8_t orderType;
  /// Limit price.
  double price;
  /// Volume in lots, 1 to 65535; a larger value is refused with -10001 before anything moves.
  uint32_t volume;
  /// Minimum volume of a fak order; above 1 it selects the fak-with-minimum-volume insert
  /// code. Up to 65535; a larger value is refused with -10001.
  uint32_t minVolume;
  /// 0, 1 or 2 (see the top of this file); above 2 is refused with -10001.
  uint8_t channelSelectionType;
  /// Front channel ID when channelSelectionType is 1 or 2.
  uint8_t channelID;
  /// 254 makes a warm-up order for KVTApi::insertOrder: it runs the whole path but the
  /// transporter reports it as sent without transmitting it. KVTApi::insertOrders ignores this
  /// member, so a 254 in a batch sends a live order. Other values: a normal order.
  uint8_t orderFlag;
  /// Echoed by the trading system.
  int32_t userRef;
  /// The instrument to trade; null is refused with -23001.
  const KVTInstrument* instrument;
} KVTOrderRequest;

/// One options exercise (exec) order: the input of KVTApi::insertExecOrder.
typedef struct KVT_PACKED KVTExecOrderRequest {
  /// The program's number for the exec order; also the key of KVTApi::cancelExecOrder by
  /// local ID.
  int32_t localOrderID;
  /// How the exec flag is formed: 2 takes it from direction; 3 takes it from orderType (31
  /// gives 3, 32 gives 4, any other type 0); any other value gives exec flag 0.
  uint8_t orderFlag;
  /// The exec kind: 21, 22, 31 or 32. It also gives the close flag: 21 gives 1, 22 gives 2,
  /// 31 and 32 give 1 for a buy and 2 for a sell; any other type gives 0.
  uint8_t orderType;
  /// Offset flag, sent as the digit '0' + offsetFlag.
  uint8_t offsetFlag;
  /// 1 buy or 2 sell; any other value is refused with -10001.
  uint8_t direction;
  /// Hedge flag, sent as the digit '0' + hedgeFlag.
  uint8_t hedgeFlag;
  /// Minimum profit of the exercise.
  double minProfit;
  /// Volume in lots.
  uint16_t volume;
  /// 0, 1 or 2; above 2 is refused with -10001.
  uint8_t channelSelectionType;
  /// Front channel ID when channelSelectionType is 1 or 2.
  uint8_t channelID;
  /// Echoed by the trading system.
  int32_t userRef;
  /// The option to exercise; null is refused with -23001.
  const KVTInstrument* instrument;
} KVTExecOrderRequest;

/// One two-sided quote: the input of KVTApi::insertQuote.
typedef struct KVT_PACKED KVTQuoteRequest {
  /// The quote demand this quote answers; written to the trade log, not sent.
  int64_t quoteDemandID;
  /// The program's number for the quote; also the key of the quote cancels by local ID.
  int32_t localOrderID;
  /// 0, or 4 to send the quote with the order attribute 3; any other value is refused with
  /// -10001.
  uint8_t orderType;
  /// Offset flag of the bid side, sent as the digit '0' + bidOffsetFlag.
  uint8_t bidOffsetFlag;
  /// Bid price.
  double bidPrice;
  /// Bid volume in lots, up to 65535; a larger value is refused with -10001.
  uint32_t bidVolume;
  /// Offset flag of the ask side, sent as the digit '0' + askOffsetFlag.
  uint8_t askOffsetFlag;
  /// Ask price.
  double askPrice;
  /// Ask volume in lots, up to 65535; a larger value is refused with -10001.
  uint32_t askVolume;
  /// 0, 1 or 2; above 2 is refused with -10001.
  uint8_t channelSelectionType;
  /// Front channel ID when channelSelectionType is 1 or 2.
  uint8_t channelID;
  /// How the quote replaces an earlier one. Sent only when the trading system accepts quote
  /// replacement (the extended quote message); otherwise ignored.
  uint8_t replaceType;
  /// The quote to replace; sent, like replaceType, only with quote replacement.
  int32_t replaceOrderId;
  /// Echoed by the trading system.
  uint32_t userRef;
  /// The instrument to quote; null is refused with -23001.
  const KVTInstrument* instrument;
} KVTQuoteRequest;

/// A request for quotes: the input of KVTApi::demandQuote(const KVTQuoteDemand&). The library
/// also hands this record to KVTSpi::onDemandQuote, filled from the trading system's answer:
/// its local order number, the front it came by (channelSelectionType 1 or 2 and the front's
/// number in channelID, else 0), its user reference and the instrument.
typedef struct KVT_PACKED KVTQuoteDemand {
  /// The program's number for the demand.
  int32_t localOrderID;
  /// 0, 1 or 2; above 2 is refused with -10001.
  uint8_t channelSelectionType;
  /// Front channel ID when channelSelectionType is 1 or 2.
  uint8_t channelID;
  /// Echoed by the trading system.
  int32_t userRef;
  /// The instrument quotes are asked for; null is refused with -23001.
  const KVTInstrument* instrument;
} KVTQuoteDemand;

/// Combine positions into, or split them out of, a combination instrument: the input of
/// KVTApi::combinePositions.
typedef struct KVT_PACKED KVTCombPositionRequest {
  /// The program's number for the request.
  int32_t localOrderID;
  /// Combination hedge flag, sent as the digit '0' + combHedgeFlag.
  uint8_t combHedgeFlag;
  /// 1 combine, 2 split; sent as the digit '0' + combAction.
  uint8_t combAction;
  /// Volume in combinations, up to 65535; a larger value is refused with -10001.
  uint32_t volume;
  /// 0 or 1 only: a combination request cannot mark its front (2 is refused with -10001, as is
  /// anything above).
  uint8_t channelSelectionType;
  /// Front channel ID when channelSelectionType is 1.
  uint8_t channelID;
  /// Echoed by the trading system.
  int32_t userRef;
  /// The combination instrument; null is refused with -23001.
  const KVTCombInstrument* combInstrument;
} KVTCombPositionRequest;

/// One cancel that names its target by ID and may pick the front: the input of
/// KVTApi::cancelOrder(const KVTCancelRequest&, const KVTExchange*), of
/// KVTApi::cancelOrders(const KVTCancelRequest*, size_t, const KVTExchange*) and of
/// KVTApi::cancelQuote(const KVTCancelRequest&, const KVTExchange*).
typedef struct KVT_PACKED KVTCancelRequest {
  /// Must be 2 for a single order cancel (KVTApi::cancelOrder gives -10002 otherwise); the list
  /// cancel and the quote cancel do not read it.
  uint8_t kind;
  /// 0, 1 or 2; above 2 is refused with -10001.
  uint8_t channelSelectionType;
  /// Front channel ID when channelSelectionType is 1 or 2.
  uint8_t channelID;
  /// Which ID orderID is: 0 local order ID, 1 system order ID, 2 exchange order ID.
  uint8_t idType;
  /// The ID of that type. An exchange order ID is widened from this signed 32-bit value.
  int32_t orderID;
  /// Not read.
  uint8_t reserved[8];
} KVTCancelRequest;

/// Which orders and trades the trading system reports to this session: the input of
/// KVTApi::setReportFilter and the output of KVTApi::getReportFilter. A new API object holds the
/// pass-all filter: productFilter 0xFFFF, an empty instrumentFilter, orderGroupEnabled 0. Any
/// other filter is sent with the login and takes effect from it.
typedef struct KVT_PACKED KVTReportFilter {
  /// Product filter sent to the trading system; 0xFFFF (all bits) filters nothing.
  uint16_t productFilter;
  /// Instrument filter text, zero-terminated; empty filters nothing.
  char instrumentFilter[320];
  /// 1 asks for order-group reporting; 0 off.
  uint8_t orderGroupEnabled;
} KVTReportFilter;

/*
 * Filters of the local searches KVTApi::findOrders, KVTApi::findTrades and KVTApi::findQuotes.
 *
 * Times are texts "HH:MM:SS"; a time whose first byte is 0 is not given. Times are compared on
 * the trading-day clock, which starts at 17:00:00 of the previous evening, so a filter from
 * "21:00:00" to "09:00:00" spans the night session into the morning. Both ends are inclusive.
 * A record without a time is dropped only when a start time other than 17:00:00 is given.
 * A member set to "any" does not filter; every other member must equal the record's.
 * An instrument, product or exchange that is given drops records without an instrument (a
 * trade counts with the instrument of its order, and is dropped when its order is unknown).
 */

/// Filter of KVTApi::findOrders.
typedef struct KVT_PACKED KVTOrderFilter {
  /// Earliest insert time, or empty.
  char insertTimeFrom[9];
  /// Latest insert time, or empty.
  char insertTimeTo[9];
  /// 1 buy or 2 sell; any other value means any.
  uint8_t direction;
  /// Offset flag; 255 any.
  uint8_t offsetFlag;
  /// Order category (2 options exercise); 255 any.
  uint8_t orderCategory;
  /// Order type; 255 any.
  uint8_t orderType;
  /// Up to four order statuses, of which the order's must be one; all four 255 means any.
  uint8_t statuses[4];
  /// Only orders of this instrument; null any.
  const KVTInstrument* instrument;
  /// Only orders of this product; null any.
  const KVTProduct* product;
  /// Only orders on this exchange; null any.
  const KVTExchange* exchange;
} KVTOrderFilter;

/// Filter of KVTApi::findTrades.
typedef struct KVT_PACKED KVTTradeFilter {
  /// Earliest trade time, or empty.
  char tradeTimeFrom[9];
  /// Latest trade time, or empty.
  char tradeTimeTo[9];
  /// 1 buy or 2 sell; any other value means any.
  uint8_t direction;
  /// Offset flag; 255 any.
  uint8_t offsetFlag;
  /// Only trades of this instrument; null any.
  const KVTInstrument* instrument;
  /// Only trades of this product; null any.
  const KVTProduct* product;
  /// Only trades on this exchange; null any.
  const KVTExchange* exchange;
} KVTTradeFilter;

/// Filter of KVTApi::findQuotes.
typedef struct KVT_PACKED KVTQuoteFilter {
  /// Earliest insert time, or empty.
  char insertTimeFrom[9];
  /// Latest insert time, or empty.
  char insertTimeTo[9];
  /// Up to four quote statuses, of which the quote's must be one; all four 255 means any.
  uint8_t statuses[4];
  /// Only quotes of this instrument; null any.
  const KVTInstrument* instrument;
  /// Only quotes of this product; null any.
  const KVTProduct* product;
  /// Only quotes on this exchange; null any.
  const KVTExchange* exchange;
} KVTQuoteFilter;

/// A private event of the trading system that the library does not handle itself, as
/// received: the argument of KVTSpi::onEvent. Event IDs 1 to 4 never reach the program.
typedef struct KVT_PACKED KVTEvent {
  /// Trading day text.
  char tradingDay[9];
  /// Event time text.
  char eventTime[9];
  /// Event type.
  int32_t eventType;
  /// Event ID: 0 or above 4.
  int32_t eventID;
  /// Number of valid bytes in eventData.
  int32_t eventLen;
  /// The event's payload.
  uint8_t eventData[258];
} KVTEvent;

KVT_ASSERT_SIZE(KVTOrderRequest, 38);
KVT_ASSERT_OFFSET(KVTOrderRequest, localOrderID, 0);
KVT_ASSERT_OFFSET(KVTOrderRequest, direction, 4);
KVT_ASSERT_OFFSET(KVTOrderRequest, offsetFlag, 5);
KVT_ASSERT_OFFSET(KVTOrderRequest, orderType, 6);
KVT_ASSERT_OFFSET(KVTOrderRequest, price, 7);
KVT_ASSERT_OFFSET(KVTOrderRequest, volume, 15);
KVT_ASSERT_OFFSET(KVTOrderRequest, minVolume, 19);
KVT_ASSERT_OFFSET(KVTOrderRequest, channelSelectionType, 23);
KVT_ASSERT_OFFSET(KVTOrderRequest, channelID, 24);
KVT_ASSERT_OFFSET(KVTOrderRequest, orderFlag, 25);
KVT_ASSERT_OFFSET(KVTOrderRequest, userRef, 26);
KVT_ASSERT_OFFSET(KVTOrderRequest, instrument, 30);

KVT_ASSERT_SIZE(KVTExecOrderRequest, 33);
KVT_ASSERT_OFFSET(KVTExecOrderRequest, localOrderID, 0);
KVT_ASSERT_OFFSET(KVTExecOrderRequest, orderFlag, 4);
KVT_ASSERT_OFFSET(KVTExecOrderRequest, orderType, 5);
KVT_ASSERT_OFFSET(KVTExecOrderRequest, offsetFlag, 6);
KVT_ASSERT_OFFSET(KVTExecOrderRequest, direction, 7);
KVT_ASSERT_OFFSET(KVTExecOrderRequest, hedgeFlag, 8);
KVT_ASSERT_OFFSET(KVTExecOrderRequest, minProfit, 9);
KVT_ASSERT_OFFSET(KVTExecOrderRequest, volume, 17);
KVT_ASSERT_OFFSET(KVTExecOrderRequest, channelSelectionType, 19);
KVT_ASSERT_OFFSET(KVTExecOrderRequest, channelID, 20);
KVT_ASSERT_OFFSET(KVTExecOrderRequest, userRef, 21);
KVT_ASSERT_OFFSET(KVTExecOrderRequest, instrument, 25);

KVT_ASSERT_SIZE(KVTQuoteRequest, 58);
KVT_ASSERT_OFFSET(KVTQuoteRequest, quoteDemandID, 0);
KVT_ASSERT_OFFSET(KVTQuoteRequest, localOrderID, 8);
KVT_ASSERT_OFFSET(KVTQuoteRequest, orderType, 12);
KVT_ASSERT_OFFSET(KVTQuoteRequest, bidOffsetFlag, 13);
KVT_ASSERT_OFFSET(KVTQuoteRequest, bidPrice, 14);
KVT_ASSERT_OFFSET(KVTQuoteRequest, bidVolume, 22);
KVT_ASSERT_OFFSET(KVTQuoteRequest, askOffsetFlag, 26);
KVT_ASSERT_OFFSET(KVTQuoteRequest, askPrice, 27);
KVT_ASSERT_OFFSET(KVTQuoteRequest, askVolume, 35);
KVT_ASSERT_OFFSET(KVTQuoteRequest, channelSelectionType, 39);
KVT_ASSERT_OFFSET(KVTQuoteRequest, channelID, 40);
KVT_ASSERT_OFFSET(KVTQuoteRequest, replaceType, 41);
KVT_ASSERT_OFFSET(KVTQuoteRequest, replaceOrderId, 42);
KVT_ASSERT_OFFSET(KVTQuoteRequest, userRef, 46);
KVT_ASSERT_OFFSET(KVTQuoteRequest, instrument, 50);

KVT_ASSERT_SIZE(KVTQuoteDemand, 18);
KVT_ASSERT_OFFSET(KVTQuoteDemand, localOrderID, 0);
KVT_ASSERT_OFFSET(KVTQuoteDemand, channelSelectionType, 4);
KVT_ASSERT_OFFSET(KVTQuoteDemand, channelID, 5);
KVT_ASSERT_OFFSET(KVTQuoteDemand, userRef, 6);
KVT_ASSERT_OFFSET(KVTQuoteDemand, instrument, 10);

KVT_ASSERT_SIZE(KVTCombPositionRequest, 24);
KVT_ASSERT_OFFSET(KVTCombPositionRequest, localOrderID, 0);
KVT_ASSERT_OFFSET(KVTCombPositionRequest, combHedgeFlag, 4);
KVT_ASSERT_OFFSET(KVTCombPositionRequest, combAction, 5);
KVT_ASSERT_OFFSET(KVTCombPositionRequest, volume, 6);
KVT_ASSERT_OFFSET(KVTCombPositionRequest, channelSelectionType, 10);
KVT_ASSERT_OFFSET(KVTCombPositionRequest, channelID, 11);
KVT_ASSERT_OFFSET(KVTCombPositionRequest, userRef, 12);
KVT_ASSERT_OFFSET(KVTCombPositionRequest, combInstrument, 16);

KVT_ASSERT_SIZE(KVTCancelRequest, 16);
KVT_ASSERT_OFFSET(KVTCancelRequest, kind, 0);
KVT_ASSERT_OFFSET(KVTCancelRequest, channelSelectionType, 1);
KVT_ASSERT_OFFSET(KVTCancelRequest, channelID, 2);
KVT_ASSERT_OFFSET(KVTCancelRequest, idType, 3);
KVT_ASSERT_OFFSET(KVTCancelRequest, orderID, 4);
KVT_ASSERT_OFFSET(KVTCancelRequest, reserved, 8);

KVT_ASSERT_SIZE(KVTReportFilter, 323);
KVT_ASSERT_OFFSET(KVTReportFilter, productFilter, 0);
KVT_ASSERT_OFFSET(KVTReportFilter, instrumentFilter, 2);
KVT_ASSERT_OFFSET(KVTReportFilter, orderGroupEnabled, 322);

KVT_ASSERT_SIZE(KVTOrderFilter, 50);
KVT_ASSERT_OFFSET(KVTOrderFilter, insertTimeFrom, 0);
KVT_ASSERT_OFFSET(KVTOrderFilter, insertTimeTo, 9);
KVT_ASSERT_OFFSET(KVTOrderFilter, direction, 18);
KVT_ASSERT_OFFSET(KVTOrderFilter, offsetFlag, 19);
KVT_ASSERT_OFFSET(KVTOrderFilter, orderCategory, 20);
KVT_ASSERT_OFFSET(KVTOrderFilter, orderType, 21);
KVT_ASSERT_OFFSET(KVTOrderFilter, statuses, 22);
KVT_ASSERT_OFFSET(KVTOrderFilter, instrument, 26);
KVT_ASSERT_OFFSET(KVTOrderFilter, product, 34);
KVT_ASSERT_OFFSET(KVTOrderFilter, exchange, 42);

KVT_ASSERT_SIZE(KVTTradeFilter, 44);
KVT_ASSERT_OFFSET(KVTTradeFilter, tradeTimeFrom, 0);
KVT_ASSERT_OFFSET(KVTTradeFilter, tradeTimeTo, 9);
KVT_ASSERT_OFFSET(KVTTradeFilter, direction, 18);
KVT_ASSERT_OFFSET(KVTTradeFilter, offsetFlag, 19);
KVT_ASSERT_OFFSET(KVTTradeFilter, instrument, 20);
KVT_ASSERT_OFFSET(KVTTradeFilter, product, 28);
KVT_ASSERT_OFFSET(KVTTradeFilter, exchange, 36);

KVT_ASSERT_SIZE(KVTQuoteFilter, 46);
KVT_ASSERT_OFFSET(KVTQuoteFilter, insertTimeFrom, 0);
KVT_ASSERT_OFFSET(KVTQuoteFilter, insertTimeTo, 9);
KVT_ASSERT_OFFSET(KVTQuoteFilter, statuses, 18);
KVT_ASSERT_OFFSET(KVTQuoteFilter, instrument, 22);
KVT_ASSERT_OFFSET(KVTQuoteFilter, product, 30);
KVT_ASSERT_OFFSET(KVTQuoteFilter, exchange, 38);

KVT_ASSERT_SIZE(KVTEvent, 288);
KVT_ASSERT_OFFSET(KVTEvent, tradingDay, 0);
KVT_ASSERT_OFFSET(KVTEvent, eventTime, 9);
KVT_ASSERT_OFFSET(KVTEvent, eventType, 18);
KVT_ASSERT_OFFSET(KVTEvent, eventID, 22);
KVT_ASSERT_OFFSET(KVTEvent, eventLen, 26);
KVT_ASSERT_OFFSET(KVTEvent, eventData, 30);

#endif /* KVT_KVT_REQUESTS_H */
