/*
 * kvt_result_codes.h: the library's result codes, the reasons a session closes and the codes of
 * the session events, each defined once, with its name and meaning.
 *
 * A result is 0 for success. Negative values are the library's own and are named here; positive
 * values are the trading system's, passed through unchanged (getKVTErrorMessage gives their
 * texts). A code with a base takes the failed system call's errno off the base: -12200 less
 * ETIMEDOUT (110) is -12310, a connection that did not come up in time.
 *
 * KVT_RESULT_CODES lists one row per code: its name without the KVT_ERR_ prefix, the same name
 * in mixed case, the value and the meaning. The enumerators below are made from it; a program
 * that wants the meanings as texts can walk it with its own row macro.
 *
 * Nothing in this file allocates, locks or depends on a thread.
 */
#ifndef KVT_KVT_RESULT_CODES_H
#define KVT_KVT_RESULT_CODES_H

/* clang-format off */
#define KVT_RESULT_CODES(ROW)                                                                     \
  /* The C functions, and the one failure of C++ order entry without a channel. */                \
  ROW(C_BAD_HANDLE, CBadHandle, -1, "the handle is outside 0 to 15 or holds no API object")        \
  ROW(C_HANDLE_TAKEN_OR_NULL, CHandleTakenOrNull, -2,                                             \
      "the handle is taken (CKVTInit), or a pointer the function needs is null")                  \
  ROW(C_TOO_MANY, CTooMany, -3, "more than 16 entries, or no priorities (CKVTSetChannelPriorities)") \
  ROW(C_NOT_CREATED, CNotCreated, -4, "no API object could be made from the configuration")       \
  ROW(NO_ORDER_CHANNEL, NoOrderChannel, -1, "order entry has no UDP channel to send on")          \
  ROW(SESSION_FAILED, SessionFailed, -1,                                                          \
      "the session failed and stands in its error state (KVTSpi::onError)")                       \
  /* General. */                                                                                  \
  ROW(INVALID_ARGUMENT, InvalidArgument, -10001,                                                  \
      "an argument is invalid: a null pointer where none is allowed, a number out of range, a "   \
      "text too long, or a numeric configuration key given no number")                           \
  ROW(NOT_SUPPORTED, NotSupported, -10002,                                                        \
      "not supported by this object or run mode, or refused in the session's present state")     \
  ROW(NOT_FOUND, NotFound, -10003, "no task or handler serves the request")                       \
  ROW(NOT_CREATED, NotCreated, -10004,                                                            \
      "what the request needs could not be made: a session, a storage task, a pooled block or "   \
      "memory")                                                                                   \
  ROW(BUFFER_TOO_LARGE, BufferTooLarge, -10005, "a byte buffer would grow past 1 GiB")           \
  ROW(TASK_NO_DATA, TaskNoData, -10006,                                                           \
      "a record or stream carries no data, or data of the wrong length")                         \
  ROW(VERSION_MISMATCH, VersionMismatch, -10007,                                                  \
      "the callback object's version differs from the library's")                                \
  /* Configuration. */                                                                            \
  ROW(EMPTY_ACCOUNT_ID, EmptyAccountId, -11001, "the account ID is empty")                        \
  ROW(EMPTY_ACCOUNT_PASSWORD, EmptyAccountPassword, -11002, "the password is empty")              \
  ROW(EMPTY_APP_ID, EmptyAppId, -11003, "the application ID is empty")                            \
  ROW(EMPTY_AUTH_CODE, EmptyAuthCode, -11004, "the authorisation code is empty")                  \
  ROW(TRADE_SERVER_IP, TradeServerIp, -11005, "the trade server's address is missing")            \
  ROW(TRADE_SERVER_PORT, TradeServerPort, -11006, "the trade server's port is missing")           \
  ROW(QUERY_SERVER_IP, QueryServerIp, -11007, "the query server's address is missing")            \
  ROW(QUERY_SERVER_PORT, QueryServerPort, -11008, "the query server's port is missing")           \
  ROW(COMBINATION_TYPES, CombinationTypes, -11009, "the COMBINATION_TYPES list does not read")    \
  /* The TCP link. */                                                                             \
  ROW(TCP_NO_SOCKET, TcpNoSocket, -12001, "the TCP link is not open, or is gone")                 \
  ROW(PARTIAL_SEND, PartialSend, -12004, "a request went out only in part")                       \
  ROW(TCP_SOCKET, TcpSocket, -12100, "no TCP socket could be made (base, less the errno)")        \
  ROW(TCP_CONNECT, TcpConnect, -12200, "the TCP connection failed (base, less the errno)")        \
  ROW(TCP_NO_DELAY, TcpNoDelay, -12400, "the TCP socket options failed (base, less the errno)")   \
  ROW(TCP_PEER_CLOSED, TcpPeerClosed, -12700, "the peer closed the TCP link")                     \
  ROW(TCP_RECEIVE, TcpReceive, -12800, "a TCP receive failed (base, less the errno)")             \
  ROW(TCP_SEND, TcpSend, -12900, "a TCP send failed (base, less the errno)")                      \
  /* The UDP order channel. */                                                                    \
  ROW(UDP_NO_TRANSPORTER, UdpNoTransporter, -13001, "the UDP channel has no socket to send on")   \
  ROW(UDP_NO_SPI, UdpNoSpi, -13002, "the UDP channel has no owner to report to")                  \
  ROW(UDP_SOCKET, UdpSocket, -13100, "no UDP socket could be made (base, less the errno)")        \
  ROW(UDP_CONNECT, UdpConnect, -13200, "the UDP socket did not connect (base, less the errno)")   \
  ROW(UDP_SEND, UdpSend, -13800, "a UDP send failed (base, less the errno)")                      \
  /* Frames and compressed streams. */                                                            \
  ROW(FRAME_INCOMPLETE, FrameIncomplete, -14001,                                                  \
      "received bytes do not split into frames, or an answer came without its record")           \
  ROW(FRAME_PENDING_NO_MEMORY, FramePendingNoMemory, -14003,                                      \
      "no room for the bytes of a partly received frame")                                         \
  ROW(FRAME_PENDING_OVERFLOW, FramePendingOverflow, -14005,                                       \
      "a partly received frame is longer than any frame can be")                                  \
  ROW(FRAME_DECODE_FAILED, FrameDecodeFailed, -14102, "a received frame does not decode")        \
  ROW(COMPRESS_EMPTY_BUFFER, CompressEmptyBuffer, -15001, "nothing to compress")                  \
  ROW(COMPRESS_SOURCE_TOO_LONG, CompressSourceTooLong, -15002, "too much to compress at once")    \
  ROW(COMPRESS_FAILED, CompressFailed, -15003, "compression failed")                              \
  ROW(UNCOMPRESS_EMPTY_SOURCE, UncompressEmptySource, -15004, "a compressed stream is empty")     \
  ROW(UNCOMPRESS_NO_ROOM, UncompressNoRoom, -15005,                                               \
      "a compressed stream inflates to more than it announced")                                  \
  ROW(UNCOMPRESS_FAILED, UncompressFailed, -15006, "a compressed stream does not inflate")       \
  ROW(ZIP_STREAM_BUSY, ZipStreamBusy, -15007,                                                     \
      "a compressed stream starts inside another, or before the last one ended")                  \
  ROW(ZIP_BODY_WITHOUT_HEADER, ZipBodyWithoutHeader, -15008,                                      \
      "a piece of a compressed stream came without the stream's header")                          \
  /* Synchronous requests. */                                                                     \
  ROW(SYNC_BUSY, SyncBusy, -16001, "another synchronous request is waiting for its answer")      \
  /* Session and state. */                                                                        \
  ROW(SPI_MISSING, SpiMissing, -20001, "the session has no callback object")                      \
  ROW(NO_TRADE_SESSION, NoTradeSession, -20002, "there is no trading session")                    \
  ROW(SESSION_IMP_MISSING, SessionImpMissing, -20003, "the session handle holds no session")      \
  ROW(NOT_STARTED, NotStarted, -20004, "the API object is not started")                           \
  ROW(NOT_LOGGED_IN, NotLoggedIn, -20005, "the session is not logged in")                         \
  ROW(SESSION_INITIALIZED, SessionInitialized, -20006, "the session is set up already")           \
  ROW(REPEAT_START, RepeatStart, -20007, "the API object is started already")                     \
  ROW(SESSION_CLOSED, SessionClosed, -20008,                                                      \
      "the session is closed, failed or waiting to reconnect")                                    \
  ROW(REPEAT_LOGIN, RepeatLogin, -20009, "the session is logged in already")                      \
  ROW(COUNT_SIZE_WRONG, CountSizeWrong, -20011, "a count or size does not fit the request")       \
  ROW(STATE_UNCHANGED, StateUnchanged, -20012, "the session stands in that state already")        \
  ROW(UNSUPPORTED_OPERATION, UnsupportedOperation, -20013, "the session knows no such operation") \
  ROW(RETRIES_EXHAUSTED, RetriesExhausted, -20014,                                                \
      "the session gave up reconnecting after its last retry")                                    \
  ROW(ACCOUNT_CHANGED, AccountChanged, -20015, "a login names another account than the first")   \
  ROW(NOT_DATA_READY, NotDataReady, -20016,                                                       \
      "the trading day is not mirrored yet; reported, the catch-up of the initial data failed")   \
  ROW(SEQUENCE_GAP, SequenceGap, -20017, "a flow's sequence numbers have a gap")                  \
  ROW(SESSION_NOT_LISTED, SessionNotListed, -20020, "the session manager does not hold it")      \
  /* Orders and quotes. */                                                                        \
  ROW(NO_ORDER, NoOrder, -21001, "no order is given")                                             \
  ROW(ORDER_NOT_CREATED, OrderNotCreated, -21002, "no order record could be made for an answer")  \
  ROW(ORDER_SYS_ID_CONFLICTED, OrderSysIdConflicted, -21003,                                      \
      "an answer gives an order a system ID that another order holds")                            \
  ROW(NO_SUCH_ORDER, NoSuchOrder, -21004,                                                         \
      "an unknown ID type, no such order (or one already released), or nothing to cancel")        \
  ROW(TOO_MANY, TooMany, -21005,                                                                  \
      "the order's status cannot be canceled, or more entries than one message holds")            \
  ROW(NO_LOCAL_ID_CANCEL, NoLocalIdCancel, -21010,                                                \
      "a mass cancel by local ID that the trading system cannot take")                            \
  ROW(EXEC_ORDER_NOT_CREATED, ExecOrderNotCreated, -21012,                                        \
      "no exercise order record could be made for an answer")                                     \
  ROW(EXEC_ORDER_SYS_ID_CONFLICTED, ExecOrderSysIdConflicted, -21013,                             \
      "an answer gives an exercise order a system ID that another holds")                         \
  ROW(EXEC_ORDER_ACTION_UNKNOWN, ExecOrderActionUnknown, -21014,                                  \
      "a cancel answer names an exercise order the mirror does not hold")                         \
  ROW(QUOTE_NOT_CREATED, QuoteNotCreated, -21022, "no quote record could be made for an answer")  \
  ROW(QUOTE_SYS_ID_KNOWN, QuoteSysIdKnown, -21023,                                                \
      "an answer gives a quote a system ID that another quote holds")                             \
  ROW(NO_SUCH_QUOTE, NoSuchQuote, -21024, "an unknown ID type, or no such quote")                 \
  ROW(LOCAL_ID_OUT_OF_RANGE, LocalIdOutOfRange, -21101,                                           \
      "a local order ID outside 1 to the object's MAX_ALLOWED_LOCAL_ORDER_ID")                    \
  ROW(ENTRY_RELEASED, EntryReleased, -21102,                                                      \
      "an answer names an order, exercise order or quote that was released already")             \
  /* Trades. */                                                                                   \
  ROW(TRADE_NULL, TradeNull, -22001, "no trade is given")                                         \
  ROW(TRADE_ORDER_NOT_FOUND, TradeOrderNotFound, -22005, "a trade whose order is not known")      \
  /* Instruments. */                                                                              \
  ROW(NO_INSTRUMENT, NoInstrument, -23001, "the order or request names no known instrument")     \
  ROW(INSTRUMENT_NOT_CREATED, InstrumentNotCreated, -23002, "no instrument record could be made") \
  ROW(INSTRUMENT_NOT_FOUND, InstrumentNotFound, -23004, "a record names an instrument the mirror does not know") \
  ROW(HEDGE_INDEX_INVALID, HedgeIndexInvalid, -23011, "a hedge index outside 0 to 3")             \
  ROW(COMB_INSTRUMENT_NOT_CREATED, CombInstrumentNotCreated, -23022,                              \
      "no combination instrument record could be made")                                           \
  ROW(COMB_INSTRUMENT_NOT_FOUND, CombInstrumentNotFound, -23024,                                  \
      "a record names a combination instrument the mirror does not know")                         \
  ROW(DECLARATION_LEVELS_TOO_MANY, DeclarationLevelsTooMany, -23031,                              \
      "a declaration fee table with more levels than it holds")                                   \
  /* Products, product groups, clusters and rules. */                                            \
  ROW(PRODUCT_NOT_CREATED, ProductNotCreated, -24002, "no product record could be made")          \
  ROW(COMB_PRODUCT_NOT_CREATED, CombProductNotCreated, -24012,                                    \
      "no combination product record could be made")                                              \
  ROW(PRODUCT_GROUP_NOT_CREATED, ProductGroupNotCreated, -25002,                                  \
      "no product group record could be made")                                                    \
  ROW(COMB_PRODUCT_GROUP_NOT_CREATED, CombProductGroupNotCreated, -25012,                         \
      "no combination product group record could be made")                                        \
  ROW(RULE_CLUSTERS_DIFFER, RuleClustersDiffer, -25021,                                           \
      "a hedge rule joins families of different clusters")                                        \
  ROW(CLUSTER_NOT_CREATED, ClusterNotCreated, -25022, "no product cluster could be made")        \
  ROW(RULE_FAMILY_NOT_FOUND, RuleFamilyNotFound, -25034, "a hedge rule names an unknown family") \
  /* Positions and combined positions. */                                                         \
  ROW(POSITION_NULL, PositionNull, -26001, "no position is given")                                \
  ROW(POSITION_LISTED, PositionListed, -26003, "the position is listed already")                  \
  ROW(POSITION_NOT_LISTED, PositionNotListed, -26004, "the position is not listed")               \
  ROW(NOTHING_TO_FREEZE, NothingToFreeze, -26005, "a close finds no position to freeze")         \
  ROW(COMB_POSITION_NULL, CombPositionNull, -26021, "no combined position is given")              \
  ROW(COMB_POSITION_LISTED, CombPositionListed, -26023, "the combined position is listed already") \
  ROW(COMB_POSITION_NOT_LISTED, CombPositionNotListed, -26024, "the combined position is not listed") \
  ROW(COMB_TYPE_INVALID, CombTypeInvalid, -26025, "a combination type that no rule knows")        \
  /* Exchanges and deposits. */                                                                   \
  ROW(EXCHANGE_NOT_FOUND, ExchangeNotFound, -27004, "a record names an exchange the account does not hold") \
  ROW(DEPOSIT_TRADING_DAY, DepositTradingDay, -27010, "a deposit of another trading day")         \
  ROW(DEPOSIT_NOT_STORED, DepositNotStored, -27012, "a deposit could not be stored")
/* clang-format on */

#define KVT_RESULT_CODE_ENUMERATOR(name, mixedCaseName, value, meaning) KVT_ERR_##name = (value),
enum { KVT_RESULT_CODES(KVT_RESULT_CODE_ENUMERATOR) };

/*
 * Why a session closed: the reason KVTSpi::onStop and the C onStop callback report when the
 * close code is 0.
 */
enum {
  KVT_CLOSE_LOGOUT_FAILED = 100,             /* the logout was not answered as it should be */
  KVT_CLOSE_API_STOP = 1001,                 /* KVTApi::stop or CKVTStop */
  KVT_CLOSE_RECEIVE_TIMEOUT = 1002,          /* nothing heard within the heartbeat time-out */
  KVT_CLOSE_SEND_FAILED = 1003,              /* a send on the TCP link failed */
  KVT_CLOSE_PEER_CLOSED = 1004,              /* the peer closed the link, or a receive failed */
  KVT_CLOSE_PEER_CLOSED_OTHER = 1005,        /* a receive failed otherwise */
  KVT_CLOSE_LOGIN_ANSWER_INCOMPLETE = 1010,  /* a login answer came without its record */
  KVT_CLOSE_LOGOUT_ANSWER_INCOMPLETE = 1011, /* a logout answer came without its record */
  KVT_CLOSE_ZIP_STREAM_FAILED = 1012         /* a compressed stream did not inflate */
};

/* The events of KVTSpi::onAccount, onExchange and onInstrument and their C callbacks. */
enum {
  KVT_EVENT_CASH_IN_OUT = 0x1001,      /* a deposit or withdrawal was booked (onAccount) */
  KVT_EVENT_FRONT_UP = 0x1011,         /* an exchange front's address was recorded (onExchange) */
  KVT_EVENT_FRONT_DOWN = 0x1012,       /* the front's other event (onExchange) */
  KVT_EVENT_INSTRUMENT_STATUS = 0x1021 /* the instrument's trading status changed (onInstrument) */
};

#endif /* KVT_KVT_RESULT_CODES_H */
