/*
 * kvt_records.h: the records of the trading day as the library shows them to its user.
 *
 * The library keeps a local mirror of the trading day: the account's funds, the exchanges,
 * products and instruments with their ratios and market data, yesterday's positions, the
 * day's orders, trades, quotes and positions, and the combined positions. Each record below is
 * the public part of a record of that mirror. The API hands out pointers to these parts; a C++
 * program follows their links with the const member functions, a C program with the C
 * accessor functions of kvt_c_api.h, which call the same functions.
 *
 * Layout. Every record is packed: its members follow each other with no padding, at the
 * offsets that the size and offset checks after it state, identically in C and C++. Integers
 * and floating-point numbers are little-endian; pointers are 8 bytes (64-bit systems only).
 * Members named reserved are zero; the library does not write them.
 * Read a multi-byte member by value: a reference to it or its address may be misaligned.
 *
 * Units. Prices are per unit of the underlying, in the instrument's quoted currency; money
 * (margins, commissions, fees, profits, balances) is in the account's currency; volumes are
 * in lots (contracts). Dates are "YYYYMMDD" and times "HH:MM:SS" texts; a text member ends at
 * its first zero byte, or at the end of the member where the member says so.
 *
 * Lifetime. A record stays at its address until the mirror is reset: when the trading day
 * changes, after the trading system restarted, and when the API object is released. Records
 * handed to callbacks follow the same rule, with two exceptions: with
 * RELEASE_FINISHED_ORDER_ENABLED a rejected order, or a canceled order that never traded,
 * goes back to the library's pool right after its callback returns; and in the minimal run
 * mode (RUN_MODE 1) every record passed to a callback is scratch space, valid only during
 * that callback.
 *
 * Threads. The library changes the records on the session's worker thread, the same thread
 * that calls the user back; inside a callback the records are therefore stable. Another thread
 * reads them without a lock and may see a record between two updates. Only the account's
 * lists of orders, positions, trades and combined positions are guarded: their member
 * functions take the account's lock for the duration of the call.
 */
#ifndef KVT_KVT_RECORDS_H
#define KVT_KVT_RECORDS_H

#include <kvt/kvt_types.h>

typedef struct KVTAccount KVTAccount;
typedef struct KVTCashInOut KVTCashInOut;
typedef struct KVTExchange KVTExchange;
typedef struct KVTProductGroup KVTProductGroup;
typedef struct KVTProduct KVTProduct;
typedef struct KVTInstrument KVTInstrument;
typedef struct KVTMarketData KVTMarketData;
typedef struct KVTMarginRatio KVTMarginRatio;
typedef struct KVTCommissionRatio KVTCommissionRatio;
typedef struct KVTOrderCommissionRatio KVTOrderCommissionRatio;
typedef struct KVTPrePosition KVTPrePosition;
typedef struct KVTPosition KVTPosition;
typedef struct KVTPositionDetail KVTPositionDetail;
typedef struct KVTCloseTradeDetail KVTCloseTradeDetail;
typedef struct KVTCombInstrument KVTCombInstrument;
typedef struct KVTCombPosition KVTCombPosition;
typedef struct KVTCombPositionDetail KVTCombPositionDetail;
typedef struct KVTOrder KVTOrder;
typedef struct KVTTrade KVTTrade;
typedef struct KVTQuote KVTQuote;
typedef struct KVTQuoteDemandNotify KVTQuoteDemandNotify;
typedef struct KVTCombOrder KVTCombOrder;

/*
 * The investor's account and its funds. One per session. The money members move after every
 * order event, trade and price change when the library computes money itself
 * (MONEY_CALC_ENABLED), and are replaced by a funds synchronisation.
 *
 * available = balance - margin - frozenMargin - deliveryMargin - frozenPremium
 *             - frozenCommission - max(positionProfit, 0)
 */
struct KVT_PACKED KVTAccount {
  char accountID[20];      /* the account (investor) ID; not zero-terminated when all 20 are used */
  double preBalance;       /* balance at the start of the trading day */
  double staticBalance;    /* the day's static balance, scaled by availableRatio */
  double deliveryMargin;   /* margin frozen for delivery, from the start-of-day funds */
  double deposit;          /* sum of the day's deposits */
  double withdraw;         /* sum of the day's withdrawals */
  double margin;           /* margin in use by open positions */
  double frozenMargin;     /* margin frozen by pending orders */
  double premium;          /* options premium of the day: received is positive, paid negative */
  double frozenPremium;    /* premium frozen by pending options orders */
  double commission;       /* commission of the day's trades */
  double frozenCommission; /* commission frozen by pending orders */
  double declarationFee;   /* the exchanges' fees for the day's order messages */
  double balance;          /* dynamic balance: static balance with the day's money moves */
  double available;        /* funds available for new orders (formula above) */
  double availableRatio;   /* share of the balance the investor may use; 1.0 is all of it */
  double positionProfit;   /* floating profit of the open positions (a loss is negative) */
  double closeProfit;      /* realised profit of the day's closing trades */
  uint32_t loginInfo[2];   /* two values the login answer carries; their meaning is not given */
  uint8_t reserved[32];

#ifdef __cplusplus
  /* Number of the day's orders and exec orders the mirror holds, finished ones (canceled,
     filled, rejected) included; an order released under RELEASE_FINISHED_ORDER_ENABLED drops
     out. 0 in the minimal run mode, which keeps no orders. Takes the account's lock. */
  KVT_EXPORT int getOrderCount() const;
  /* Order i, 0 <= i < getOrderCount(), in no particular order; null outside. Locks. */
  KVT_EXPORT const KVTOrder* getOrder(int i) const;
  /* Number of yesterday positions (one per instrument and hedge flag that has one). */
  KVT_EXPORT int getPrePositionCount() const;
  /* Yesterday position i, 0 <= i < getPrePositionCount(); null when there is none. */
  KVT_EXPORT const KVTPrePosition* getPrePosition(int i) const;
  /* Number of positions the account holds or held today. Takes the account's lock. */
  KVT_EXPORT int getPositionCount() const;
  /* Position i, 0 <= i < getPositionCount(); null when there is none. Locks. */
  KVT_EXPORT const KVTPosition* getPosition(int i) const;
  /* Number of the day's trades. Takes the account's lock. */
  KVT_EXPORT int getTradeCount() const;
  /* Trade i in arrival order, 0 <= i < getTradeCount(); null when there is none. Locks. */
  KVT_EXPORT const KVTTrade* getTrade(int i) const;
  /* Number of the day's deposits and withdrawals. */
  KVT_EXPORT int getCashInOutCount() const;
  /* Deposit or withdrawal i in arrival order, 0 <= i < getCashInOutCount(); null when none. */
  KVT_EXPORT const KVTCashInOut* getCashInOut(int i) const;
  /* Number of combined positions. Takes the account's lock. */
  KVT_EXPORT int getCombPositionCount() const;
  /* Combined position i, 0 <= i < getCombPositionCount(); null when there is none. Locks. */
  KVT_EXPORT const KVTCombPosition* getCombPosition(int i) const;
  /* Whether orders may be canceled by their local order ID (an investor feature). */
  KVT_EXPORT bool isSupportCancelOrderByLocalID() const;
  /* The trading system's own limit of the account's local order IDs, as the login announced
     it; 0 unless cancel by local ID is supported. The library bounds nothing by it: cancels by
     local ID take 1 to the API object's MAX_ALLOWED_LOCAL_ORDER_ID (see kvt_api.h). */
  KVT_EXPORT uint32_t getMaxAllowedLocalOrderID() const;
  /* The trading system's combination-margin type, 1 to 4; 0 when there is none. */
  KVT_EXPORT int getMarginType() const;
#endif
};
KVT_ASSERT_SIZE(KVTAccount, 196);
KVT_ASSERT_OFFSET(KVTAccount, preBalance, 20);
KVT_ASSERT_OFFSET(KVTAccount, staticBalance, 28);
KVT_ASSERT_OFFSET(KVTAccount, deliveryMargin, 36);
KVT_ASSERT_OFFSET(KVTAccount, deposit, 44);
KVT_ASSERT_OFFSET(KVTAccount, withdraw, 52);
KVT_ASSERT_OFFSET(KVTAccount, margin, 60);
KVT_ASSERT_OFFSET(KVTAccount, frozenMargin, 68);
KVT_ASSERT_OFFSET(KVTAccount, premium, 76);
KVT_ASSERT_OFFSET(KVTAccount, frozenPremium, 84);
KVT_ASSERT_OFFSET(KVTAccount, commission, 92);
KVT_ASSERT_OFFSET(KVTAccount, frozenCommission, 100);
KVT_ASSERT_OFFSET(KVTAccount, declarationFee, 108);
KVT_ASSERT_OFFSET(KVTAccount, balance, 116);
KVT_ASSERT_OFFSET(KVTAccount, available, 124);
KVT_ASSERT_OFFSET(KVTAccount, availableRatio, 132);
KVT_ASSERT_OFFSET(KVTAccount, positionProfit, 140);
KVT_ASSERT_OFFSET(KVTAccount, closeProfit, 148);
KVT_ASSERT_OFFSET(KVTAccount, loginInfo, 156);
KVT_ASSERT_OFFSET(KVTAccount, reserved, 164);

/* One deposit or withdrawal of the day (KVTAccount::getCashInOut). Already in the balances. */
struct KVT_PACKED KVTCashInOut {
  uint8_t type;  /* KVT_CASH_DIRECTION_IN (deposit) or KVT_CASH_DIRECTION_OUT (withdrawal) */
  double amount; /* the amount moved, positive for both kinds */
  char time[16]; /* when it was booked, as the trading system reports it ("HH:MM:SS") */
};
KVT_ASSERT_SIZE(KVTCashInOut, 25);
KVT_ASSERT_OFFSET(KVTCashInOut, amount, 1);
KVT_ASSERT_OFFSET(KVTCashInOut, time, 9);

/*
 * An exchange the account trades on, as the login answer announced it. Its channels (fronts)
 * are the exchange's order gateways that an order or quote may choose by channel ID.
 */
struct KVT_PACKED KVTExchange {
  char exchangeID[8];   /* "SHFE", "INE", "DCE", "CZCE", "CFFEX", "GFEX" or "UNKNOWN" */
  uint8_t clientIndex;  /* the session's client index at this exchange, sent with every order */
  uint32_t token;       /* the session's token at this exchange, sent with every order */
  char tradingDay[9];   /* the trading day, "YYYYMMDD" */
  uint8_t hasChannelIP; /* 1 when the front list gave at least one channel address */
  uint8_t reserved[36];

#ifdef __cplusplus
  /* Number of channels of the exchange. */
  KVT_EXPORT int getChannelCount() const;
  /* Channel ID of channel i; i must be below getChannelCount(). */
  KVT_EXPORT uint8_t getChannel(int i) const;
  /* Address text of channel i; null when the exchange has no addresses or this one is empty.
   * i must be below getChannelCount(). */
  KVT_EXPORT const char* getChannelIP(int i) const;
  /* Address text of the first channel with this channel ID; null when none or empty. */
  KVT_EXPORT const char* getChannelIPByID(uint8_t channelID) const;
  /* Number of product groups of the exchange. */
  KVT_EXPORT int getProductGroupCount() const;
  /* Product group i in arrival order, i below getProductGroupCount(); null when none. */
  KVT_EXPORT const KVTProductGroup* getProductGroup(int i) const;
#endif
};
KVT_ASSERT_SIZE(KVTExchange, 59);
KVT_ASSERT_OFFSET(KVTExchange, clientIndex, 8);
KVT_ASSERT_OFFSET(KVTExchange, token, 9);
KVT_ASSERT_OFFSET(KVTExchange, tradingDay, 13);
KVT_ASSERT_OFFSET(KVTExchange, hasChannelIP, 22);
KVT_ASSERT_OFFSET(KVTExchange, reserved, 23);

/* A group of products of one exchange ("default" when the trading system names none). */
struct KVT_PACKED KVTProductGroup {
  char productGroupID[16]; /* the group's ID, at most 15 characters */

#ifdef __cplusplus
  /* Number of products in the group. */
  KVT_EXPORT int getProductCount() const;
  /* Product i in arrival order, i below getProductCount(); null when none. */
  KVT_EXPORT const KVTProduct* getProduct(int i) const;
  /* The exchange of the group. */
  KVT_EXPORT const KVTExchange* getExchange() const;
#endif
};
KVT_ASSERT_SIZE(KVTProductGroup, 16);

/* A product: the contract terms its instruments share ("null" when no ID was given). */
struct KVT_PACKED KVTProduct {
  char productID[16];            /* the product's ID, at most 15 characters */
  uint8_t productClass;          /* a KVTProductClass */
  uint32_t volumeMultiple;       /* units of the underlying per lot */
  double priceTick;              /* smallest price step */
  uint32_t maxMarketOrderVolume; /* largest volume of one market order */
  uint32_t minMarketOrderVolume; /* smallest volume of one market order */
  uint32_t maxLimitOrderVolume;  /* largest volume of one limit order */
  uint32_t minLimitOrderVolume;  /* smallest volume of one limit order */
  uint8_t reserved[32];

#ifdef __cplusplus
  /* Number of instruments of the product. */
  KVT_EXPORT int getInstrumentCount() const;
  /* Instrument i in arrival order, i below getInstrumentCount(); null when none. */
  KVT_EXPORT const KVTInstrument* getInstrument(int i) const;
  /* The product group of the product. */
  KVT_EXPORT const KVTProductGroup* getProductGroup() const;
#endif
};
KVT_ASSERT_SIZE(KVTProduct, 77);
KVT_ASSERT_OFFSET(KVTProduct, productClass, 16);
KVT_ASSERT_OFFSET(KVTProduct, volumeMultiple, 17);
KVT_ASSERT_OFFSET(KVTProduct, priceTick, 21);
KVT_ASSERT_OFFSET(KVTProduct, maxMarketOrderVolume, 29);
KVT_ASSERT_OFFSET(KVTProduct, minMarketOrderVolume, 33);
KVT_ASSERT_OFFSET(KVTProduct, maxLimitOrderVolume, 37);
KVT_ASSERT_OFFSET(KVTProduct, minLimitOrderVolume, 41);
KVT_ASSERT_OFFSET(KVTProduct, reserved, 45);

/*
 * A tradable contract. Orders, quotes and exercise orders name it by this record's address.
 * The per-hedge records (ratios, yesterday positions) are chosen by a hedge index 0 to 3.
 */
struct KVT_PACKED KVTInstrument {
  char instrumentID[32];        /* the instrument's ID; its first 16 bytes go into orders */
  uint32_t instrumentIndex;     /* the exchange-side index of the instrument */
  int32_t deliveryYear;         /* year of delivery */
  int32_t deliveryMonth;        /* month of delivery, 1 to 12 */
  int32_t maxMarketOrderVolume; /* largest volume of one market order */
  int32_t minMarketOrderVolume; /* smallest volume of one market order */
  int32_t maxLimitOrderVolume;  /* largest volume of one limit order */
  int32_t minLimitOrderVolume;  /* smallest volume of one limit order */
  double priceTick;             /* smallest price step */
  int32_t volumeMultiple;       /* units of the underlying per lot */
  uint8_t optionsType;          /* KVT_OPTIONS_TYPE_CALL, _PUT, or 0 for no option */
  char expireDate[9];           /* last trading day, "YYYYMMDD" */
  uint8_t singleSideMargin;     /* 1 when only the larger side is charged margin; 0 for options */
  uint8_t instrumentStatus;     /* the trading phase, a KVTInstrumentStatus */
  uint32_t tradingSegmentSN;    /* number of the trading segment, from the last status change */
  uint8_t enterReason;          /* why the phase was entered, 1 to 4 as the exchange codes it;
                                   0 when not given */
  char enterTime[9];            /* when the phase was entered, "HH:MM:SS" */
  char statusExtra[9];          /* a further text of the last status change, copied as sent */
  uint8_t reserved[32];

#ifdef __cplusplus
  /* The exchange, through product and product group; null while a link is missing. */
  KVT_EXPORT const KVTExchange* getExchange() const;
  /* The product; null while unknown. */
  KVT_EXPORT const KVTProduct* getProduct() const;
  /* The margin ratios of hedge index 0 to 3 (not checked). */
  KVT_EXPORT const KVTMarginRatio* getMarginRatio(uint8_t hedgeIndex) const;
  /* The commission ratios of hedge index 0 to 3 (not checked). */
  KVT_EXPORT const KVTCommissionRatio* getCommissionRatio(uint8_t hedgeIndex) const;
  /* Yesterday's position of hedge index 0 to 3; null until the trading system sent one. */
  KVT_EXPORT const KVTPrePosition* getPrePosition(uint8_t hedgeIndex) const;
  /* The long position (KVT_POSITION_DIRECTION_LONG); every instrument has one. */
  KVT_EXPORT const KVTPosition* getLongPosition() const;
  /* The short position (KVT_POSITION_DIRECTION_SHORT); every instrument has one. */
  KVT_EXPORT const KVTPosition* getShortPosition() const;
  /* The instrument's market data. */
  KVT_EXPORT const KVTMarketData* getMarketData() const;
  /* The underlying of an option; null for other instruments and while it is unknown. */
  KVT_EXPORT const KVTInstrument* getUnderlyingInstrument() const;
  /* Number of message-amount bands of the declaration-fee table. */
  KVT_EXPORT int getOrderCommissionRatioAmountLevelCount() const;
  /* Number of order-to-trade-ratio bands of the declaration-fee table. */
  KVT_EXPORT int getOrderCommissionRatioOTRLevelCount() const;
  /* The declaration-fee rate of amount band amountLevel and ratio band otrLevel; null outside
   * the table or where the exchange published no rate. */
  KVT_EXPORT const KVTOrderCommissionRatio* getOrderCommissionRatio(int amountLevel,
                                                                    int otrLevel) const;
  /* The declaration fee charged so far for this instrument's order messages. */
  KVT_EXPORT double getOrderCommission() const;
  /* The counts behind the fee: messages (inserts, cancels, quote demands) and orders that
   * traded. Returns 0. */
  KVT_EXPORT int getMessageAmount(uint32_t& amount, uint32_t& trades) const;
  /* The fee rate that one more message would be charged at; the largest finite double when
   * the table has no rate for it. */
  KVT_EXPORT double getNextOrderCommissionRate() const;
#endif
};
KVT_ASSERT_SIZE(KVTInstrument, 139);
KVT_ASSERT_OFFSET(KVTInstrument, instrumentIndex, 32);
KVT_ASSERT_OFFSET(KVTInstrument, deliveryYear, 36);
KVT_ASSERT_OFFSET(KVTInstrument, minLimitOrderVolume, 56);
KVT_ASSERT_OFFSET(KVTInstrument, priceTick, 60);
KVT_ASSERT_OFFSET(KVTInstrument, volumeMultiple, 68);
KVT_ASSERT_OFFSET(KVTInstrument, optionsType, 72);
KVT_ASSERT_OFFSET(KVTInstrument, expireDate, 73);
KVT_ASSERT_OFFSET(KVTInstrument, singleSideMargin, 82);
KVT_ASSERT_OFFSET(KVTInstrument, instrumentStatus, 83);
KVT_ASSERT_OFFSET(KVTInstrument, tradingSegmentSN, 84);
KVT_ASSERT_OFFSET(KVTInstrument, enterReason, 88);
KVT_ASSERT_OFFSET(KVTInstrument, enterTime, 89);
KVT_ASSERT_OFFSET(KVTInstrument, statusExtra, 98);
KVT_ASSERT_OFFSET(KVTInstrument, reserved, 107);

/*
 * The latest market data of an instrument, from the market-data front (when enabled) or from
 * the user's own book updates. Delivered through the book-update callback for subscribed
 * instruments. The second, third and sixth price and the two further values are copied as
 * the market-data front sends them, in its order.
 */
struct KVT_PACKED KVTMarketData {
  uint32_t day;              /* date of the update as a number, such as 20250314 */
  uint32_t updateTime;       /* time of the update, HHMMSS x 1000 + milliseconds */
  double preSettlementPrice; /* the previous day's settlement price */
  double secondPrice;        /* options on a spot underlying take it as the underlying's price */
  double thirdPrice;
  double upperLimitPrice; /* highest price allowed today; market orders are valued at it */
  double lowerLimitPrice; /* lowest price allowed today */
  double sixthPrice;
  double lastPrice;        /* price of the last trade */
  double bidPrice;         /* best bid */
  uint32_t bidVolume;      /* volume at the best bid */
  double askPrice;         /* best ask */
  uint32_t askVolume;      /* volume at the best ask */
  uint32_t tradedVolume;   /* volume traded today */
  double furtherValues[2]; /* two further values of the market-data front */
  uint8_t reserved[39];
  /* The price the instrument's latest market data (feed or KVTApi::updateBook) valued its
     positions at (position profit, options margin); 0 until the first. Each trade of the
     account values the instrument's positions at the trade's price until the next market data,
     so that before the first tick a position is valued at the price of its latest fill. */
  double referencePrice;

#ifdef __cplusplus
  /* The instrument this market data belongs to. */
  KVT_EXPORT const KVTInstrument* getInstrument() const;
#endif
};
KVT_ASSERT_SIZE(KVTMarketData, 155);
KVT_ASSERT_OFFSET(KVTMarketData, updateTime, 4);
KVT_ASSERT_OFFSET(KVTMarketData, preSettlementPrice, 8);
KVT_ASSERT_OFFSET(KVTMarketData, secondPrice, 16);
KVT_ASSERT_OFFSET(KVTMarketData, upperLimitPrice, 32);
KVT_ASSERT_OFFSET(KVTMarketData, lowerLimitPrice, 40);
KVT_ASSERT_OFFSET(KVTMarketData, lastPrice, 56);
KVT_ASSERT_OFFSET(KVTMarketData, bidPrice, 64);
KVT_ASSERT_OFFSET(KVTMarketData, bidVolume, 72);
KVT_ASSERT_OFFSET(KVTMarketData, askPrice, 76);
KVT_ASSERT_OFFSET(KVTMarketData, askVolume, 84);
KVT_ASSERT_OFFSET(KVTMarketData, tradedVolume, 88);
KVT_ASSERT_OFFSET(KVTMarketData, furtherValues, 92);
KVT_ASSERT_OFFSET(KVTMarketData, reserved, 108);
KVT_ASSERT_OFFSET(KVTMarketData, referencePrice, 147);

/*
 * The investor's margin ratios of an instrument for one hedge index. A ratio by money is a
 * share of the contract value (price x volumeMultiple x lots); a ratio by volume is an amount
 * per lot.
 */
struct KVT_PACKED KVTMarginRatio {
  double longMarginRatioByMoney;
  double longMarginRatioByVolume;
  double shortMarginRatioByMoney;
  double shortMarginRatioByVolume;
  double reserved[4];
  double exchangeLongMarginRatio;  /* the exchange's long ratio by money */
  double exchangeShortMarginRatio; /* the exchange's short ratio by money */

#ifdef __cplusplus
  /* The instrument these ratios belong to. */
  KVT_EXPORT const KVTInstrument* getInstrument() const;
#endif
};
KVT_ASSERT_SIZE(KVTMarginRatio, 80);
KVT_ASSERT_OFFSET(KVTMarginRatio, longMarginRatioByVolume, 8);
KVT_ASSERT_OFFSET(KVTMarginRatio, shortMarginRatioByMoney, 16);
KVT_ASSERT_OFFSET(KVTMarginRatio, shortMarginRatioByVolume, 24);
KVT_ASSERT_OFFSET(KVTMarginRatio, exchangeLongMarginRatio, 64);
KVT_ASSERT_OFFSET(KVTMarginRatio, exchangeShortMarginRatio, 72);

/*
 * The investor's commission rates of an instrument for one hedge index: by money a share of
 * the traded value, by volume an amount per lot; both apply.
 */
struct KVT_PACKED KVTCommissionRatio {
  double openRatioByMoney;
  double openRatioByVolume;
  double closeRatioByMoney; /* closing a position opened on an earlier day */
  double closeRatioByVolume;
  double closeTodayRatioByMoney; /* closing a position opened today */
  double closeTodayRatioByVolume;
  double reserved[4];
  double execRatioByMoney; /* exercising an option */
  double execRatioByVolume;

#ifdef __cplusplus
  /* The instrument these rates belong to. */
  KVT_EXPORT const KVTInstrument* getInstrument() const;
#endif
};
KVT_ASSERT_SIZE(KVTCommissionRatio, 96);
KVT_ASSERT_OFFSET(KVTCommissionRatio, closeRatioByMoney, 16);
KVT_ASSERT_OFFSET(KVTCommissionRatio, closeTodayRatioByMoney, 32);
KVT_ASSERT_OFFSET(KVTCommissionRatio, reserved, 48);
KVT_ASSERT_OFFSET(KVTCommissionRatio, execRatioByMoney, 80);
KVT_ASSERT_OFFSET(KVTCommissionRatio, execRatioByVolume, 88);

/*
 * One cell of an instrument's declaration-fee table: the fee per order message inside one
 * band of the day's message amount and one band of the order-to-trade ratio
 * (messages / orders that traded - 1). A band holds values above its lower bound up to its
 * upper bound; the first band also holds its lower bound.
 */
struct KVT_PACKED KVTOrderCommissionRatio {
  uint32_t amountLower; /* message amount band, lower bound */
  uint32_t amountUpper; /* message amount band, upper bound */
  double otrLower;      /* order-to-trade ratio band, lower bound */
  double otrUpper;      /* order-to-trade ratio band, upper bound */
  double rate;          /* fee per message inside the band */
  double baseFee;       /* fee already due when the amount reaches the band */
};
KVT_ASSERT_SIZE(KVTOrderCommissionRatio, 40);
KVT_ASSERT_OFFSET(KVTOrderCommissionRatio, otrLower, 8);
KVT_ASSERT_OFFSET(KVTOrderCommissionRatio, rate, 24);
KVT_ASSERT_OFFSET(KVTOrderCommissionRatio, baseFee, 32);

/* Yesterday's position of an instrument for one hedge index, as the day started. */
struct KVT_PACKED KVTPrePosition {
  uint32_t longYdPosition;   /* long volume carried over */
  uint32_t shortYdPosition;  /* short volume carried over */
  double preSettlementPrice; /* the instrument's previous settlement price */
  uint8_t reserved[32];

#ifdef __cplusplus
  /* The instrument of this position. */
  KVT_EXPORT const KVTInstrument* getInstrument() const;
#endif
};
KVT_ASSERT_SIZE(KVTPrePosition, 48);
KVT_ASSERT_OFFSET(KVTPrePosition, shortYdPosition, 4);
KVT_ASSERT_OFFSET(KVTPrePosition, preSettlementPrice, 8);
KVT_ASSERT_OFFSET(KVTPrePosition, reserved, 16);

/*
 * One side of an instrument's position; every instrument has a long and a short one. The
 * volumes and money are kept by the library when it computes positions and money itself
 * (POSITION_CALC_ENABLED, MONEY_CALC_ENABLED).
 */
struct KVT_PACKED KVTPosition {
  uint8_t direction;          /* a KVTPositionDirection */
  int32_t position;           /* volume held */
  uint32_t todayPosition;     /* volume opened by today's trades */
  uint32_t combinedVolume;    /* volume held in combined positions */
  uint32_t frozenOpenVolume;  /* volume pending in open orders */
  uint32_t frozenCloseVolume; /* volume pending in close orders and exercise orders */
  double margin;              /* margin of the position */
  double chargedMargin;       /* margin actually charged; with single-side margin only the larger
                                 side carries it */
  double frozenMargin;        /* margin frozen by pending open orders */
  double frozenCommission;    /* commission frozen by pending orders */
  double positionCost;        /* open cost; positionCost / position is the average open price */
  double positionProfit;      /* floating profit at the market data's reference price, or at
                                 the price of a later trade (see KVTMarketData) */
  double closeProfit;         /* realised profit of today's closing trades */
  double reserved[4];

#ifdef __cplusplus
  /* positionCost / position when position >= 1, else 0.0. */
  KVT_EXPORT double getOpenPrice() const;
  /* Volume that may still be closed: position - frozenCloseVolume. */
  KVT_EXPORT int getAvailablePosition() const;
  /* Volume still open from yesterday's holdings. */
  KVT_EXPORT int getYesterdayPosition() const;
  /* Number of position details (yesterday's holdings first, then today's opening trades). */
  KVT_EXPORT int getPositionDetailCount() const;
  /* Position detail i; i must be below getPositionDetailCount(). */
  KVT_EXPORT const KVTPositionDetail* getPositionDetail(int i) const;
  /* The instrument of this position. */
  KVT_EXPORT const KVTInstrument* getInstrument() const;
#endif
};
KVT_ASSERT_SIZE(KVTPosition, 109);
KVT_ASSERT_OFFSET(KVTPosition, position, 1);
KVT_ASSERT_OFFSET(KVTPosition, todayPosition, 5);
KVT_ASSERT_OFFSET(KVTPosition, combinedVolume, 9);
KVT_ASSERT_OFFSET(KVTPosition, frozenOpenVolume, 13);
KVT_ASSERT_OFFSET(KVTPosition, frozenCloseVolume, 17);
KVT_ASSERT_OFFSET(KVTPosition, margin, 21);
KVT_ASSERT_OFFSET(KVTPosition, chargedMargin, 29);
KVT_ASSERT_OFFSET(KVTPosition, frozenMargin, 37);
KVT_ASSERT_OFFSET(KVTPosition, frozenCommission, 45);
KVT_ASSERT_OFFSET(KVTPosition, positionCost, 53);
KVT_ASSERT_OFFSET(KVTPosition, positionProfit, 61);
KVT_ASSERT_OFFSET(KVTPosition, closeProfit, 69);
KVT_ASSERT_OFFSET(KVTPosition, reserved, 77);

/* The name of a position's side, as getKVTPositionDirectionName gives it; "unknown" for null. */
static inline const char* getKVTPositionDirectionNameOf(const KVTPosition* position) {
  return position ? getKVTPositionDirectionName(position->direction) : "unknown";
}

/* One holding inside a position: a yesterday holding, or the volume of one opening trade. */
struct KVT_PACKED KVTPositionDetail {
  const KVTTrade* trade;    /* the opening trade; null for a yesterday holding */
  int64_t tradeID;          /* the opening trade's ID; -1 for a yesterday holding */
  double openPrice;         /* price it was opened at */
  uint32_t volume;          /* volume opened */
  uint32_t remainingVolume; /* volume not yet closed */

#ifdef __cplusplus
  /* Number of trades that closed part of this holding. */
  KVT_EXPORT int getCloseTradeCount() const;
  /* Closing trade i; i must be below getCloseTradeCount(). */
  KVT_EXPORT const KVTCloseTradeDetail* getCloseTradeDetail(int i) const;
  /* Number of combined-position details this holding is a leg of. */
  KVT_EXPORT int getCombPositionDetailCount() const;
  /* Combined-position detail i; null when the holding was never combined; i must be below
   * getCombPositionDetailCount(). */
  KVT_EXPORT const KVTCombPositionDetail* getCombPositionDetail(int i) const;
  /* Volume of this holding that is combined. */
  KVT_EXPORT uint32_t getCombinedVolume() const;
#endif
};
KVT_ASSERT_SIZE(KVTPositionDetail, 32);
KVT_ASSERT_OFFSET(KVTPositionDetail, tradeID, 8);
KVT_ASSERT_OFFSET(KVTPositionDetail, openPrice, 16);
KVT_ASSERT_OFFSET(KVTPositionDetail, volume, 24);
KVT_ASSERT_OFFSET(KVTPositionDetail, remainingVolume, 28);

/* One trade that closed part of a position detail. */
struct KVT_PACKED KVTCloseTradeDetail {
  const KVTTrade* trade; /* the closing trade */
  uint32_t volume;       /* volume of the detail that this trade closed */
};
KVT_ASSERT_SIZE(KVTCloseTradeDetail, 12);
KVT_ASSERT_OFFSET(KVTCloseTradeDetail, volume, 8);

/*
 * A combination instrument: two leg instruments that can be held as one combined position,
 * with a priority per combination hedge flag 0 to 4.
 */
struct KVT_PACKED KVTCombInstrument {
  char combInstrumentID[36];    /* the ID; not zero-terminated when all 36 are used */
  uint32_t combInstrumentIndex; /* the exchange-side index of the combination instrument */
  uint8_t combType;             /* the exchange's combination type, 0 to 10; 255 unknown */
  uint8_t flag;                 /* a flag the trading system sends: 0 or 1; 255 other */
  uint8_t reserved[32];

#ifdef __cplusplus
  /* The left leg's instrument; null while unknown. */
  KVT_EXPORT const KVTInstrument* getLeftInstrument() const;
  /* The right leg's instrument; null while unknown. */
  KVT_EXPORT const KVTInstrument* getRightInstrument() const;
  /* The combined position of combination hedge flag 0 to 4 (not checked); null until the
   * trading system announced the combination for that flag. */
  KVT_EXPORT const KVTCombPosition* getCombPosition(uint8_t combHedgeFlag) const;
  /* The priority of combination hedge flag 0 to 4 (not checked). */
  KVT_EXPORT uint32_t getCombPriority(uint8_t combHedgeFlag) const;
  /* The exchange; null while a link is missing. */
  KVT_EXPORT const KVTExchange* getExchange() const;
#endif
};
KVT_ASSERT_SIZE(KVTCombInstrument, 74);
KVT_ASSERT_OFFSET(KVTCombInstrument, combInstrumentIndex, 36);
KVT_ASSERT_OFFSET(KVTCombInstrument, combType, 40);
KVT_ASSERT_OFFSET(KVTCombInstrument, flag, 41);
KVT_ASSERT_OFFSET(KVTCombInstrument, reserved, 42);

/* The combined position of one combination instrument and combination hedge flag. */
struct KVT_PACKED KVTCombPosition {
  uint32_t combPosition; /* volume combined */
  double legMargin;      /* margin the legs would carry uncombined, summed over the details */
  double combMargin;     /* margin charged for the combination, summed over the details */
  uint8_t combHedgeFlag; /* 0 to 4 */
  uint8_t reserved[32];

#ifdef __cplusplus
  /* The combination instrument. */
  KVT_EXPORT const KVTCombInstrument* getCombInstrument() const;
  /* Number of details (pairs of leg holdings). */
  KVT_EXPORT int getCombPositionDetailCount() const;
  /* Detail i; null when there is none; i must be below getCombPositionDetailCount(). */
  KVT_EXPORT const KVTCombPositionDetail* getCombPositionDetail(int i) const;
#endif
};
KVT_ASSERT_SIZE(KVTCombPosition, 53);
KVT_ASSERT_OFFSET(KVTCombPosition, legMargin, 4);
KVT_ASSERT_OFFSET(KVTCombPosition, combMargin, 12);
KVT_ASSERT_OFFSET(KVTCombPosition, combHedgeFlag, 20);
KVT_ASSERT_OFFSET(KVTCombPosition, reserved, 21);

/* One pair of leg holdings combined: the volume paired from two position details. */
struct KVT_PACKED KVTCombPositionDetail {
  uint32_t combinedVolume; /* volume paired */
  double legMargin;        /* margin the two legs would carry uncombined */
  double combMargin;       /* margin charged for the pair */
  int64_t leftTradeID;     /* opening trade of the left leg's detail; -1 for yesterday's */
  int64_t rightTradeID;    /* opening trade of the right leg's detail; -1 for yesterday's */
  uint8_t reserved[32];
};
KVT_ASSERT_SIZE(KVTCombPositionDetail, 68);
KVT_ASSERT_OFFSET(KVTCombPositionDetail, legMargin, 4);
KVT_ASSERT_OFFSET(KVTCombPositionDetail, combMargin, 12);
KVT_ASSERT_OFFSET(KVTCombPositionDetail, leftTradeID, 20);
KVT_ASSERT_OFFSET(KVTCombPositionDetail, rightTradeID, 28);
KVT_ASSERT_OFFSET(KVTCombPositionDetail, reserved, 36);

/*
 * An order of the trading day: entered here, reported by the trading system, a quote's leg,
 * or an options exercise (exec) order. Identifiers are 0 until known.
 */
struct KVT_PACKED KVTOrder {
  int32_t sysOrderID;           /* the trading system's order ID */
  int32_t localOrderID;         /* the user's own order number */
  int64_t exchangeOrderID;      /* the exchange's order ID; 0 while unknown */
  uint8_t orderGroupID;         /* the order group it was sent under */
  uint8_t direction;            /* KVT_DIRECTION_BUY or _SELL; 0 or 255 when not given */
  uint8_t offsetFlag;           /* a KVTOffsetFlag */
  double price;                 /* limit price; 0 for exec orders */
  uint32_t volume;              /* volume ordered */
  uint32_t minVolume;           /* smallest volume to trade at once; 0 or 1 for none */
  int32_t volumeTraded;         /* volume traded so far */
  uint8_t orderType;            /* a KVTOrderType; exec orders 21, 22, 31 or 32 */
  uint8_t orderFlag;            /* 0 normal, 2 or 3 exec order, 4 leg of a quote; 255 unknown */
  uint8_t channelSelectionType; /* a KVTChannelSelectionType */
  uint8_t channelID;            /* the channel that carried it; 255 until known */
  uint8_t frontNo;              /* the front number the trading system reported; 255 until known */
  uint8_t orderStatus;          /* a KVTOrderStatus; 255 unset */
  char insertDate[9];           /* "YYYYMMDD" */
  char insertTime[9];           /* "HH:MM:SS" */
  char updateTime[9];           /* "HH:MM:SS" of the last report */
  char cancelTime[9];           /* "HH:MM:SS"; empty unless canceled */
  uint8_t historyFlag;          /* 1 when the order belongs to the part of the day that the login
                                   replayed, that is it happened before this session logged in */
  uint8_t reserved1;
  const KVTInstrument* instrument; /* null when the instrument is not in the mirror */
  uint8_t eventKind;               /* what the callback now reporting the order answers: 1 an insert
                                      answer that changed the status, 2 a failed cancel, 3 to 5 another
                                      failed action, 9 a report or an insert error report */
  int32_t userRef;                 /* the user's reference, echoed by the trading system */
  uint8_t reserved2[32];

#ifdef __cplusplus
  /* Number of the order's trades. */
  KVT_EXPORT int getTradeCount() const;
  /* Trade i in arrival order, i below getTradeCount(); null when there is none. */
  KVT_EXPORT const KVTTrade* getTrade(int i) const;
  /* The hedge flag, a KVTHedgeFlag. */
  KVT_EXPORT uint8_t getHedgeFlag() const;
  /* For an exec order: the smallest profit at which the option is exercised. */
  KVT_EXPORT double getOptionsExecMinProfit() const;
  /* For an exec order: the trading system's execution result character, such as '0' for
   * success or 'n' for not executed (getKVTExecResultName gives its name). */
  KVT_EXPORT uint8_t getOptionsExecResult() const;
#endif
};
KVT_ASSERT_SIZE(KVTOrder, 128);
KVT_ASSERT_OFFSET(KVTOrder, localOrderID, 4);
KVT_ASSERT_OFFSET(KVTOrder, exchangeOrderID, 8);
KVT_ASSERT_OFFSET(KVTOrder, orderGroupID, 16);
KVT_ASSERT_OFFSET(KVTOrder, direction, 17);
KVT_ASSERT_OFFSET(KVTOrder, offsetFlag, 18);
KVT_ASSERT_OFFSET(KVTOrder, price, 19);
KVT_ASSERT_OFFSET(KVTOrder, volume, 27);
KVT_ASSERT_OFFSET(KVTOrder, minVolume, 31);
KVT_ASSERT_OFFSET(KVTOrder, volumeTraded, 35);
KVT_ASSERT_OFFSET(KVTOrder, orderType, 39);
KVT_ASSERT_OFFSET(KVTOrder, orderFlag, 40);
KVT_ASSERT_OFFSET(KVTOrder, channelSelectionType, 41);
KVT_ASSERT_OFFSET(KVTOrder, channelID, 42);
KVT_ASSERT_OFFSET(KVTOrder, frontNo, 43);
KVT_ASSERT_OFFSET(KVTOrder, orderStatus, 44);
KVT_ASSERT_OFFSET(KVTOrder, insertDate, 45);
KVT_ASSERT_OFFSET(KVTOrder, insertTime, 54);
KVT_ASSERT_OFFSET(KVTOrder, updateTime, 63);
KVT_ASSERT_OFFSET(KVTOrder, cancelTime, 72);
KVT_ASSERT_OFFSET(KVTOrder, historyFlag, 81);
KVT_ASSERT_OFFSET(KVTOrder, reserved1, 82);
KVT_ASSERT_OFFSET(KVTOrder, instrument, 83);
KVT_ASSERT_OFFSET(KVTOrder, eventKind, 91);
KVT_ASSERT_OFFSET(KVTOrder, userRef, 92);
KVT_ASSERT_OFFSET(KVTOrder, reserved2, 96);

/* A trade of the trading day. */
struct KVT_PACKED KVTTrade {
  int64_t tradeID;              /* the exchange's trade ID; both sides of a self-trade share it */
  double price;                 /* trade price */
  uint32_t volume;              /* volume traded */
  double margin;                /* margin booked for it; negative for a close (margin released); 0
                                   unless the library computes money */
  double commission;            /* commission charged; 0 unless the library computes money */
  char tradeTime[9];            /* "HH:MM:SS" */
  uint8_t direction;            /* KVT_DIRECTION_BUY or _SELL; 0 unknown */
  uint8_t offsetFlag;           /* a KVTOffsetFlag */
  uint8_t historyFlag;          /* 1 when the trade happened before this session logged in */
  uint8_t orderGroupID;         /* the order group of its order */
  const KVTOrder* order;        /* its order; null until the order is known */
  const KVTTrade* matchedTrade; /* the other side of a self-trade; null otherwise */
  int32_t userRef;              /* the user's reference of its order */
  uint8_t reserved[32];

#ifdef __cplusplus
  /* The local order number of its order, as the trade report gives it. */
  KVT_EXPORT uint32_t getLocalOrderID() const;
  /* The trading system's order ID of its order, as the trade report gives it. */
  KVT_EXPORT uint32_t getSysOrderID() const;
#endif
};
KVT_ASSERT_SIZE(KVTTrade, 101);
KVT_ASSERT_OFFSET(KVTTrade, price, 8);
KVT_ASSERT_OFFSET(KVTTrade, volume, 16);
KVT_ASSERT_OFFSET(KVTTrade, margin, 20);
KVT_ASSERT_OFFSET(KVTTrade, commission, 28);
KVT_ASSERT_OFFSET(KVTTrade, tradeTime, 36);
KVT_ASSERT_OFFSET(KVTTrade, direction, 45);
KVT_ASSERT_OFFSET(KVTTrade, offsetFlag, 46);
KVT_ASSERT_OFFSET(KVTTrade, historyFlag, 47);
KVT_ASSERT_OFFSET(KVTTrade, orderGroupID, 48);
KVT_ASSERT_OFFSET(KVTTrade, order, 49);
KVT_ASSERT_OFFSET(KVTTrade, matchedTrade, 57);
KVT_ASSERT_OFFSET(KVTTrade, userRef, 65);
KVT_ASSERT_OFFSET(KVTTrade, reserved, 69);

/*
 * A market maker's two-sided quote. Its bid and ask legs are also orders (order flag 4);
 * the quote's status follows theirs: all-traded only when both legs are.
 */
struct KVT_PACKED KVTQuote {
  int64_t quoteDemandID;   /* the quote demand this quote answers */
  int32_t sysOrderID;      /* the trading system's quote ID */
  int32_t localOrderID;    /* the user's own quote number */
  int64_t exchangeOrderID; /* the exchange's quote ID; 0 while unknown */
  uint8_t orderGroupID;    /* the order group it was sent under */
  uint8_t bidOffsetFlag;   /* a KVTOffsetFlag */
  uint8_t orderType;       /* 0, or 4 as in the quote request */
  double bidPrice;
  uint32_t bidVolume;
  uint8_t askOffsetFlag; /* a KVTOffsetFlag */
  double askPrice;
  uint32_t askVolume;
  uint8_t channelSelectionType; /* a KVTChannelSelectionType */
  uint8_t channelID;            /* the channel that carried it; 255 until known */
  uint8_t frontNo;              /* the front number the trading system reported; 255 until known */
  uint8_t quoteStatus;          /* a KVTOrderStatus */
  char insertDate[9];           /* "YYYYMMDD" */
  char insertTime[9];           /* "HH:MM:SS" */
  char cancelTime[9];           /* "HH:MM:SS"; empty unless canceled */
  uint8_t historyFlag;          /* 1 when the quote happened before this session logged in */
  uint8_t eventKind;      /* what the callback now reporting the quote answers, as for orders */
  uint8_t replaceType;    /* as in the quote request */
  int32_t replaceOrderId; /* as in the quote request */
  uint32_t userRef;       /* the user's reference, echoed by the trading system */
  uint8_t reserved[32];

#ifdef __cplusplus
  /* The quoted instrument; null when it is not in the mirror. */
  KVT_EXPORT const KVTInstrument* getInstrument() const;
  /* The bid leg's order; null until known. */
  KVT_EXPORT const KVTOrder* getBidOrder() const;
  /* The ask leg's order; null until known. */
  KVT_EXPORT const KVTOrder* getAskOrder() const;
#endif
};
KVT_ASSERT_SIZE(KVTQuote, 126);
KVT_ASSERT_OFFSET(KVTQuote, sysOrderID, 8);
KVT_ASSERT_OFFSET(KVTQuote, localOrderID, 12);
KVT_ASSERT_OFFSET(KVTQuote, exchangeOrderID, 16);
KVT_ASSERT_OFFSET(KVTQuote, orderGroupID, 24);
KVT_ASSERT_OFFSET(KVTQuote, bidOffsetFlag, 25);
KVT_ASSERT_OFFSET(KVTQuote, orderType, 26);
KVT_ASSERT_OFFSET(KVTQuote, bidPrice, 27);
KVT_ASSERT_OFFSET(KVTQuote, bidVolume, 35);
KVT_ASSERT_OFFSET(KVTQuote, askOffsetFlag, 39);
KVT_ASSERT_OFFSET(KVTQuote, askPrice, 40);
KVT_ASSERT_OFFSET(KVTQuote, askVolume, 48);
KVT_ASSERT_OFFSET(KVTQuote, channelSelectionType, 52);
KVT_ASSERT_OFFSET(KVTQuote, channelID, 53);
KVT_ASSERT_OFFSET(KVTQuote, frontNo, 54);
KVT_ASSERT_OFFSET(KVTQuote, quoteStatus, 55);
KVT_ASSERT_OFFSET(KVTQuote, insertDate, 56);
KVT_ASSERT_OFFSET(KVTQuote, insertTime, 65);
KVT_ASSERT_OFFSET(KVTQuote, cancelTime, 74);
KVT_ASSERT_OFFSET(KVTQuote, historyFlag, 83);
KVT_ASSERT_OFFSET(KVTQuote, eventKind, 84);
KVT_ASSERT_OFFSET(KVTQuote, replaceType, 85);
KVT_ASSERT_OFFSET(KVTQuote, replaceOrderId, 86);
KVT_ASSERT_OFFSET(KVTQuote, userRef, 90);
KVT_ASSERT_OFFSET(KVTQuote, reserved, 94);

/* An exchange's announcement that someone asks for quotes on an instrument. */
struct KVT_PACKED KVTQuoteDemandNotify {
  uint64_t quoteDemandID;          /* the demand's number; a quote answering it names it */
  const KVTInstrument* instrument; /* null when the instrument is not in the mirror */
  char actionDay[9];               /* "YYYYMMDD" */
  char demandTime[9];              /* "HH:MM:SS" */
};
KVT_ASSERT_SIZE(KVTQuoteDemandNotify, 34);
KVT_ASSERT_OFFSET(KVTQuoteDemandNotify, instrument, 8);
KVT_ASSERT_OFFSET(KVTQuoteDemandNotify, actionDay, 16);
KVT_ASSERT_OFFSET(KVTQuoteDemandNotify, demandTime, 25);

/* An answer or report on a request to combine or split positions of a combination. */
struct KVT_PACKED KVTCombOrder {
  int32_t sysOrderID;           /* the trading system's order ID */
  int32_t localOrderID;         /* the user's own number */
  int64_t exchangeOrderID;      /* the exchange's order ID */
  uint8_t orderGroupID;         /* the order group it was sent under */
  uint8_t combHedgeFlag;        /* combination hedge flag, 0 to 4 */
  uint8_t combAction;           /* 1 combine, 2 split, 255 other */
  int32_t volume;               /* volume combined or split */
  char combTime[9];             /* "HH:MM:SS" */
  uint8_t eventKind;            /* 7 trading system's answer, 1 exchange's answer, 6 error report,
                                   5 report: only the report has changed the positions */
  uint8_t channelSelectionType; /* a KVTChannelSelectionType */
  uint8_t channelID;            /* the channel that carried it */
  uint8_t frontNo;              /* the front number the trading system reported */
  int32_t userRef;              /* the user's reference, echoed */
  uint8_t historyFlag;          /* 1 when it happened before this session logged in */
  const KVTCombInstrument* combInstrument; /* the combination instrument */
};
KVT_ASSERT_SIZE(KVTCombOrder, 49);
KVT_ASSERT_OFFSET(KVTCombOrder, exchangeOrderID, 8);
KVT_ASSERT_OFFSET(KVTCombOrder, orderGroupID, 16);
KVT_ASSERT_OFFSET(KVTCombOrder, combHedgeFlag, 17);
KVT_ASSERT_OFFSET(KVTCombOrder, combAction, 18);
KVT_ASSERT_OFFSET(KVTCombOrder, volume, 19);
KVT_ASSERT_OFFSET(KVTCombOrder, combTime, 23);
KVT_ASSERT_OFFSET(KVTCombOrder, eventKind, 32);
KVT_ASSERT_OFFSET(KVTCombOrder, channelSelectionType, 33);
KVT_ASSERT_OFFSET(KVTCombOrder, channelID, 34);
KVT_ASSERT_OFFSET(KVTCombOrder, frontNo, 35);
KVT_ASSERT_OFFSET(KVTCombOrder, userRef, 36);
KVT_ASSERT_OFFSET(KVTCombOrder, historyFlag, 40);
KVT_ASSERT_OFFSET(KVTCombOrder, combInstrument, 41);

#endif /* KVT_KVT_RECORDS_H */
