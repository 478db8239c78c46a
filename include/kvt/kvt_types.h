/*
 * kvt_types.h: the small codes that the public records and requests carry.
 *
 * Every code is one byte wide. Each is a byte typedef with named constants, so that one
 * definition serves C11 and C++11 alike and a record member keeps its width. Values not
 * listed have no name; the name functions at the end of this file answer "unknown" for them.
 * Several codes reserve the all-ones byte (255, or -1 where the type is signed) for "invalid";
 * note that a signed code stored in an unsigned record member reads as 255.
 *
 * Nothing in this file allocates, locks or depends on a thread.
 */
#ifndef KVT_KVT_TYPES_H
#define KVT_KVT_TYPES_H

#include <stddef.h>
#include <stdint.h>

/* Marks a function that the shared library exports; the library hides everything else. */
#if defined(__GNUC__) || defined(__clang__)
#define KVT_EXPORT __attribute__((visibility("default")))
#else
#define KVT_EXPORT
#endif

/* Lays a record out byte by byte, with no padding between or after its members. */
#if defined(__GNUC__) || defined(__clang__)
#define KVT_PACKED __attribute__((packed))
#else
#define KVT_PACKED
#endif

/* A compile-time check that works in C11 and C++11. */
#ifdef __cplusplus
#define KVT_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define KVT_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

/* Checks the size of a record and the offset of one of its members. */
#define KVT_ASSERT_SIZE(type, size) KVT_STATIC_ASSERT(sizeof(type) == (size), #type " size")
#define KVT_ASSERT_OFFSET(type, member, offset) \
  KVT_STATIC_ASSERT(offsetof(type, member) == (offset), #type "." #member " offset")

/* The records hold pointers as 8-byte members: they are laid out for 64-bit systems. */
KVT_STATIC_ASSERT(sizeof(void*) == 8, "the public records need 64-bit pointers");

/* Class of a product (KVTProduct::productClass). */
typedef uint8_t KVTProductClass;
enum {
  KVT_PRODUCT_CLASS_FUTURES = 1,
  KVT_PRODUCT_CLASS_OPTIONS = 2,
  KVT_PRODUCT_CLASS_COMBINATION = 3,
  KVT_PRODUCT_CLASS_SPOT_OPTIONS = 6 /* options on a spot (non-futures) underlying */
};

/* Kind of an option (KVTInstrument::optionsType); every other value, 0 included, is no option. */
typedef int8_t KVTOptionsType;
enum { KVT_OPTIONS_TYPE_NONE = 0, KVT_OPTIONS_TYPE_CALL = 1, KVT_OPTIONS_TYPE_PUT = 2 };

/* Kind of an action on an order or quote. */
typedef uint8_t KVTActionType;
enum {
  KVT_ACTION_TYPE_UNKNOWN = 0,
  KVT_ACTION_TYPE_INSERT = 1,
  KVT_ACTION_TYPE_CANCEL = 2,
  KVT_ACTION_TYPE_SUSPEND = 3,
  KVT_ACTION_TYPE_RESUME = 4,
  KVT_ACTION_TYPE_UPDATE = 5,
  KVT_ACTION_TYPE_RETURN = 9,
  KVT_ACTION_TYPE_INVALID = 255
};

/*
 * Which identifier a cancel or lookup names: the local order ID the user chose, the trading
 * system's order number, or the exchange's order ID.
 */
typedef int8_t KVTOrderIDType;
enum { KVT_ORDER_ID_TYPE_LOCAL = 0, KVT_ORDER_ID_TYPE_SYSTEM = 1, KVT_ORDER_ID_TYPE_EXCHANGE = 2 };

/* Side of an order or trade. Records that hold it as an unsigned byte show "invalid" as 255. */
typedef int8_t KVTDirection;
enum { KVT_DIRECTION_BUY = 1, KVT_DIRECTION_SELL = 2, KVT_DIRECTION_INVALID = -1 };

/* Side of a position (KVTPosition::direction). */
typedef uint8_t KVTPositionDirection;
enum { KVT_POSITION_DIRECTION_LONG = 1, KVT_POSITION_DIRECTION_SHORT = 2 };

/* Whether a holding was opened today or carried over from an earlier day. */
typedef int8_t KVTPositionDateType;
enum { KVT_POSITION_DATE_TODAY = 1, KVT_POSITION_DATE_HISTORY = 2 };

/* Speculation, arbitrage or hedge; a hedge index 0 to 3 picks the per-hedge ratio records. */
typedef uint8_t KVTHedgeFlag;
enum {
  KVT_HEDGE_FLAG_INVALID = 0,
  KVT_HEDGE_FLAG_SPECULATION = 1,
  KVT_HEDGE_FLAG_ARBITRAGE = 2,
  KVT_HEDGE_FLAG_HEDGE = 3
};

/* Direction of a deposit or withdrawal (KVTCashInOut::type). */
typedef int8_t KVTCashDirection;
enum { KVT_CASH_DIRECTION_IN = 1, KVT_CASH_DIRECTION_OUT = 2 };

/* Open or close. */
typedef uint8_t KVTOffsetFlag;
enum {
  KVT_OFFSET_FLAG_OPEN = 0,
  KVT_OFFSET_FLAG_CLOSE = 1,
  KVT_OFFSET_FLAG_FORCE_CLOSE = 2,
  KVT_OFFSET_FLAG_CLOSE_TODAY = 3,
  KVT_OFFSET_FLAG_CLOSE_YESTERDAY = 4,
  KVT_OFFSET_FLAG_INVALID = 255
};

/*
 * How an order executes. Values without a name: 4, an order reported with the trading
 * system's time condition '2' (also the fifth insert code of an order request); 21, 22, 31
 * and 32, the kinds of an options exercise (exec) order.
 */
typedef uint8_t KVTOrderType;
enum {
  KVT_ORDER_TYPE_LIMIT = 0,
  KVT_ORDER_TYPE_FAK = 1, /* fill and kill: the rest is canceled at once */
  KVT_ORDER_TYPE_FOK = 2, /* fill or kill: all or nothing */
  KVT_ORDER_TYPE_MARKET = 3,
  KVT_ORDER_TYPE_INVALID = 255
};

/* Status of an order or quote. */
typedef uint8_t KVTOrderStatus;
enum {
  KVT_ORDER_STATUS_CREATED = 0,     /* entered here, nothing heard back yet */
  KVT_ORDER_STATUS_ACCEPTED = 1,    /* the exchange answered the insert */
  KVT_ORDER_STATUS_QUEUING = 2,     /* resting in the book, nothing traded */
  KVT_ORDER_STATUS_CANCELED = 3,    /* canceled; part of it may have traded */
  KVT_ORDER_STATUS_PART_TRADED = 4, /* partly traded */
  KVT_ORDER_STATUS_ALL_TRADED = 5,  /* traded in full */
  KVT_ORDER_STATUS_REJECTED = 6,    /* refused by the trading system or the exchange */
  KVT_ORDER_STATUS_RECEIVED = 7,    /* the trading system answered the insert */
  KVT_ORDER_STATUS_INVALID = 255
};

/*
 * Kind of an order (KVTOrder::orderFlag). Values without a name: 2 and 3, the two kinds of an
 * options exercise order; 4, a leg of a quote.
 */
typedef int8_t KVTOrderFlag;
enum {
  KVT_ORDER_FLAG_NORMAL = 0,
  KVT_ORDER_FLAG_COMBINE_POSITION = 1,
  KVT_ORDER_FLAG_INVALID = -1,
  KVT_ORDER_FLAG_WARM = -2 /* a warm-up order: built and sent, never recorded */
};

/* How an order or quote picks the exchange channel (front) that carries it. */
typedef int8_t KVTChannelSelectionType;
enum {
  KVT_CHANNEL_SELECTION_AUTO = 0,
  KVT_CHANNEL_SELECTION_FIXED = 1,
  KVT_CHANNEL_SELECTION_FIXED_THEN_AUTO = 2
};

/* Trading phase of an instrument (KVTInstrument::instrumentStatus). */
typedef uint8_t KVTInstrumentStatus;
enum {
  KVT_INSTRUMENT_STATUS_BEFORE_TRADING = 0,
  KVT_INSTRUMENT_STATUS_NO_TRADING = 1,
  KVT_INSTRUMENT_STATUS_CONTINUOUS = 2,
  KVT_INSTRUMENT_STATUS_AUCTION_ORDERING = 3,
  KVT_INSTRUMENT_STATUS_AUCTION_BALANCE = 4,
  KVT_INSTRUMENT_STATUS_AUCTION_MATCH = 5,
  KVT_INSTRUMENT_STATUS_CLOSE = 6,
  KVT_INSTRUMENT_STATUS_TRANSACTION_PROCESSING = 7,
  KVT_INSTRUMENT_STATUS_TRANSACTION_MATCH_PAUSE = 8,
  KVT_INSTRUMENT_STATUS_TRANSACTION_TRADE_PAUSE = 9,
  KVT_INSTRUMENT_STATUS_ALARM = 10,
  KVT_INSTRUMENT_STATUS_INVALID = 255
};

/* The price on which a margin is computed. There is no "invalid" value. */
typedef uint8_t KVTMarginPriceType;
enum {
  KVT_MARGIN_PRICE_MAX_PRE_SETTLEMENT_OR_LAST = 0,
  KVT_MARGIN_PRICE_PRE_SETTLEMENT = 1,
  KVT_MARGIN_PRICE_ORDER = 2,
  KVT_MARGIN_PRICE_OPEN = 3,
  KVT_MARGIN_PRICE_LAST = 4,
  KVT_MARGIN_PRICE_AVERAGE_OPEN = 5,
  KVT_MARGIN_PRICE_AVERAGE = 6,
  KVT_MARGIN_PRICE_LIMIT = 7
};

/*
 * Names of the codes, for messages and diagnostics: each function gives the name text of a
 * value, or "unknown" for a value without one. The texts are static and never freed. The
 * functions allocate nothing, take no lock and may be called on any thread.
 */
typedef struct KVTCodeName {
  int code;
  const char* name;
} KVTCodeName;

/* The name of code in rows, or otherwise when no row has it. */
static inline const char* kvtCodeNameOf(const KVTCodeName* rows, size_t count, int code,
                                        const char* otherwise) {
  size_t i;
  for (i = 0; i < count; ++i) {
    if (rows[i].code == code) return rows[i].name;
  }
  return otherwise;
}

#define KVT_CODE_NAME_OF(rows, code, otherwise) \
  kvtCodeNameOf(rows, sizeof(rows) / sizeof(rows[0]), code, otherwise)

static inline const char* getKVTProductClassName(KVTProductClass productClass) {
  static const KVTCodeName rows[] = {{KVT_PRODUCT_CLASS_FUTURES, "futures"},
                                     {KVT_PRODUCT_CLASS_OPTIONS, "options"},
                                     {KVT_PRODUCT_CLASS_COMBINATION, "combination"},
                                     {KVT_PRODUCT_CLASS_SPOT_OPTIONS, "spot-options"}};
  return KVT_CODE_NAME_OF(rows, productClass, "unknown");
}

/* Every value but call and put is "not-options". */
static inline const char* getKVTOptionsTypeName(KVTOptionsType optionsType) {
  static const KVTCodeName rows[] = {{KVT_OPTIONS_TYPE_CALL, "call"},
                                     {KVT_OPTIONS_TYPE_PUT, "put"}};
  return KVT_CODE_NAME_OF(rows, optionsType, "not-options");
}

static inline const char* getKVTActionTypeName(KVTActionType actionType) {
  static const KVTCodeName rows[] = {
      {KVT_ACTION_TYPE_UNKNOWN, "unknown"}, {KVT_ACTION_TYPE_INSERT, "insert"},
      {KVT_ACTION_TYPE_CANCEL, "cancel"},   {KVT_ACTION_TYPE_SUSPEND, "suspend"},
      {KVT_ACTION_TYPE_RESUME, "resume"},   {KVT_ACTION_TYPE_UPDATE, "update"},
      {KVT_ACTION_TYPE_RETURN, "return"},   {KVT_ACTION_TYPE_INVALID, "invalid"}};
  return KVT_CODE_NAME_OF(rows, actionType, "unknown");
}

/* The capitalised form; it has no name for KVT_ACTION_TYPE_RETURN ("Unknown"). */
static inline const char* getKVTActionTypeCapitalName(KVTActionType actionType) {
  static const KVTCodeName rows[] = {
      {KVT_ACTION_TYPE_INSERT, "Insert"},   {KVT_ACTION_TYPE_CANCEL, "Cancel"},
      {KVT_ACTION_TYPE_SUSPEND, "Suspend"}, {KVT_ACTION_TYPE_RESUME, "Resume"},
      {KVT_ACTION_TYPE_UPDATE, "Update"},   {KVT_ACTION_TYPE_INVALID, "Invalid"}};
  return KVT_CODE_NAME_OF(rows, actionType, "Unknown");
}

static inline const char* getKVTOrderIDTypeName(KVTOrderIDType idType) {
  static const KVTCodeName rows[] = {{KVT_ORDER_ID_TYPE_LOCAL, "local-order-id"},
                                     {KVT_ORDER_ID_TYPE_SYSTEM, "system-order-id"},
                                     {KVT_ORDER_ID_TYPE_EXCHANGE, "exchange-order-id"}};
  return KVT_CODE_NAME_OF(rows, idType, "unknown");
}

static inline const char* getKVTDirectionName(KVTDirection direction) {
  static const KVTCodeName rows[] = {
      {KVT_DIRECTION_BUY, "buy"}, {KVT_DIRECTION_SELL, "sell"}, {KVT_DIRECTION_INVALID, "invalid"}};
  return KVT_CODE_NAME_OF(rows, direction, "unknown");
}

/* The trading system's one-character direction: '0' buy, '1' sell. */
static inline const char* getKVTWireDirectionName(char direction) {
  static const KVTCodeName rows[] = {{'0', "buy"}, {'1', "sell"}};
  return KVT_CODE_NAME_OF(rows, direction, "unknown");
}

static inline const char* getKVTPositionDirectionName(KVTPositionDirection direction) {
  static const KVTCodeName rows[] = {{KVT_POSITION_DIRECTION_LONG, "long"},
                                     {KVT_POSITION_DIRECTION_SHORT, "short"}};
  return KVT_CODE_NAME_OF(rows, direction, "unknown");
}

static inline const char* getKVTPositionDateTypeName(KVTPositionDateType dateType) {
  static const KVTCodeName rows[] = {{KVT_POSITION_DATE_TODAY, "today"},
                                     {KVT_POSITION_DATE_HISTORY, "history"}};
  return KVT_CODE_NAME_OF(rows, dateType, "unknown");
}

static inline const char* getKVTHedgeFlagName(KVTHedgeFlag hedgeFlag) {
  static const KVTCodeName rows[] = {{KVT_HEDGE_FLAG_INVALID, "invalid"},
                                     {KVT_HEDGE_FLAG_SPECULATION, "speculation"},
                                     {KVT_HEDGE_FLAG_ARBITRAGE, "arbitrage"},
                                     {KVT_HEDGE_FLAG_HEDGE, "hedge"}};
  return KVT_CODE_NAME_OF(rows, hedgeFlag, "unknown");
}

static inline const char* getKVTCashDirectionName(KVTCashDirection direction) {
  static const KVTCodeName rows[] = {{KVT_CASH_DIRECTION_IN, "cash-in"},
                                     {KVT_CASH_DIRECTION_OUT, "cash-out"}};
  return KVT_CODE_NAME_OF(rows, direction, "unknown");
}

static inline const char* getKVTOffsetFlagName(KVTOffsetFlag offsetFlag) {
  static const KVTCodeName rows[] = {{KVT_OFFSET_FLAG_OPEN, "open"},
                                     {KVT_OFFSET_FLAG_CLOSE, "close"},
                                     {KVT_OFFSET_FLAG_FORCE_CLOSE, "force-close"},
                                     {KVT_OFFSET_FLAG_CLOSE_TODAY, "close-today"},
                                     {KVT_OFFSET_FLAG_CLOSE_YESTERDAY, "close-yesterday"},
                                     {KVT_OFFSET_FLAG_INVALID, "invalid"}};
  return KVT_CODE_NAME_OF(rows, offsetFlag, "unknown");
}

/* The trading system's one-character offset flag, '0' to '4' in the order of the codes. */
static inline const char* getKVTWireOffsetFlagName(char offsetFlag) {
  static const KVTCodeName rows[] = {{'0', "open"},
                                     {'1', "close"},
                                     {'2', "force-close"},
                                     {'3', "close-today"},
                                     {'4', "close-yesterday"}};
  return KVT_CODE_NAME_OF(rows, offsetFlag, "unknown");
}

static inline const char* getKVTOrderTypeName(KVTOrderType orderType) {
  static const KVTCodeName rows[] = {{KVT_ORDER_TYPE_LIMIT, "limit"},
                                     {KVT_ORDER_TYPE_FAK, "fak"},
                                     {KVT_ORDER_TYPE_FOK, "fok"},
                                     {KVT_ORDER_TYPE_MARKET, "market"},
                                     {KVT_ORDER_TYPE_INVALID, "invalid"}};
  return KVT_CODE_NAME_OF(rows, orderType, "unknown");
}

static inline const char* getKVTOrderStatusName(KVTOrderStatus status) {
  static const KVTCodeName rows[] = {
      {KVT_ORDER_STATUS_CREATED, "created"},         {KVT_ORDER_STATUS_ACCEPTED, "accepted"},
      {KVT_ORDER_STATUS_QUEUING, "queuing"},         {KVT_ORDER_STATUS_CANCELED, "canceled"},
      {KVT_ORDER_STATUS_PART_TRADED, "part-traded"}, {KVT_ORDER_STATUS_ALL_TRADED, "all-traded"},
      {KVT_ORDER_STATUS_REJECTED, "rejected"},       {KVT_ORDER_STATUS_RECEIVED, "received"},
      {KVT_ORDER_STATUS_INVALID, "invalid"}};
  return KVT_CODE_NAME_OF(rows, status, "unknown");
}

/* The trading system's one-character order status. */
static inline const char* getKVTWireOrderStatusName(char status) {
  static const KVTCodeName rows[] = {
      {'0', "all-traded"},        {'1', "part-traded-queuing"},   {'2', "part-traded-not-queuing"},
      {'3', "no-traded-queuing"}, {'4', "no-traded-not-queuing"}, {'5', "canceled"}};
  return KVT_CODE_NAME_OF(rows, status, "unknown");
}

static inline const char* getKVTOrderFlagName(KVTOrderFlag orderFlag) {
  static const KVTCodeName rows[] = {{KVT_ORDER_FLAG_NORMAL, "normal"},
                                     {KVT_ORDER_FLAG_COMBINE_POSITION, "combine-position"},
                                     {KVT_ORDER_FLAG_INVALID, "invalid"},
                                     {KVT_ORDER_FLAG_WARM, "warm"}};
  return KVT_CODE_NAME_OF(rows, orderFlag, "unknown");
}

static inline const char* getKVTChannelSelectionTypeName(KVTChannelSelectionType selection) {
  static const KVTCodeName rows[] = {{KVT_CHANNEL_SELECTION_AUTO, "auto"},
                                     {KVT_CHANNEL_SELECTION_FIXED, "fixed"},
                                     {KVT_CHANNEL_SELECTION_FIXED_THEN_AUTO, "fixed-then-auto"}};
  return KVT_CODE_NAME_OF(rows, selection, "unknown");
}

static inline const char* getKVTInstrumentStatusName(KVTInstrumentStatus status) {
  static const KVTCodeName rows[] = {
      {KVT_INSTRUMENT_STATUS_BEFORE_TRADING, "before-trading"},
      {KVT_INSTRUMENT_STATUS_NO_TRADING, "no-trading"},
      {KVT_INSTRUMENT_STATUS_CONTINUOUS, "continuous"},
      {KVT_INSTRUMENT_STATUS_AUCTION_ORDERING, "auction-ordering"},
      {KVT_INSTRUMENT_STATUS_AUCTION_BALANCE, "auction-balance"},
      {KVT_INSTRUMENT_STATUS_AUCTION_MATCH, "auction-match"},
      {KVT_INSTRUMENT_STATUS_CLOSE, "close"},
      {KVT_INSTRUMENT_STATUS_TRANSACTION_PROCESSING, "transaction-processing"},
      {KVT_INSTRUMENT_STATUS_TRANSACTION_MATCH_PAUSE, "transaction-match-pause"},
      {KVT_INSTRUMENT_STATUS_TRANSACTION_TRADE_PAUSE, "transaction-trade-pause"},
      {KVT_INSTRUMENT_STATUS_ALARM, "alarm"},
      {KVT_INSTRUMENT_STATUS_INVALID, "invalid"}};
  return KVT_CODE_NAME_OF(rows, status, "unknown");
}

static inline const char* getKVTMarginPriceTypeName(KVTMarginPriceType priceType) {
  static const KVTCodeName rows[] = {
      {KVT_MARGIN_PRICE_MAX_PRE_SETTLEMENT_OR_LAST, "max-pre-settlement-or-last-price"},
      {KVT_MARGIN_PRICE_PRE_SETTLEMENT, "pre-settlement-price"},
      {KVT_MARGIN_PRICE_ORDER, "order-price"},
      {KVT_MARGIN_PRICE_OPEN, "open-price"},
      {KVT_MARGIN_PRICE_LAST, "last-price"},
      {KVT_MARGIN_PRICE_AVERAGE_OPEN, "average-open-price"},
      {KVT_MARGIN_PRICE_AVERAGE, "average-price"},
      {KVT_MARGIN_PRICE_LIMIT, "limit-price"}};
  return KVT_CODE_NAME_OF(rows, priceType, "unknown");
}

/* The trading system's one-character result of an options exercise order
 * (KVTOrder::getOptionsExecResult). */
static inline const char* getKVTExecResultName(char execResult) {
  static const KVTCodeName rows[] = {{'0', "exec-ok"},
                                     {'1', "exec-no-position"},
                                     {'2', "exec-no-deposit"},
                                     {'3', "exec-no-participant"},
                                     {'4', "exec-no-client"},
                                     {'6', "exec-no-instrument"},
                                     {'7', "exec-no-right"},
                                     {'8', "exec-invalid-volume"},
                                     {'9', "exec-no-enough-history-trade"},
                                     {'c', "exec-canceled"},
                                     {'e', "exec-error"},
                                     {'n', "no-exec"}};
  return KVT_CODE_NAME_OF(rows, execResult, "unknown");
}

#endif /* KVT_KVT_TYPES_H */
