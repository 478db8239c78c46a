#pragma once

// The fast-path order messages: fixed-size binary records sent to the trade server on the UDP
// order channel (or inside a raw link-layer frame). Every record is packed and little-endian;
// texts are NUL-padded and carry no terminator when they fill their array; bytes not named are
// zero. These records hold bytes only: the API layer maps its requests onto them.

#include <cstddef>
#include <cstdint>

namespace kvt {

/// Kind bytes: the first byte of every fast-path message.
enum class FastKind : uint8_t {
  OrderInsert = 'e',
  OrderAction = 'g',
  ExecOrderInsert = 'k',
  ExecOrderAction = 'm',
  QuoteInsert = 'o',
  QuoteInsertEx = '{',
  QuoteAction = 'q',
  QuoteDemand = 's',
  BatchOrderAction = 'u',
  MassOrderAction = 'w',
  MassQuoteAction = 'y',
  CombPositionInsert = 'i',
};

/// The only action the fast path sends: delete.
constexpr char kActionFlagDelete = '0';
/// Hedge character that the quote ready packets carry on both sides.
constexpr char kQuoteHedgeFlag = '1';
/// Fixed byte of the cancel by filter.
constexpr char kBatchActionMark = '1';
/// Request id of every warm-up insert.
constexpr uint32_t kWarmUpRequestId = 0xFFFFFFFF;
/// The instrument id a message carries: the first 16 characters of the instrument's id.
constexpr size_t kFastInstrumentIdLength = 16;
/// Longest instrument filter of a cancel by filter.
constexpr size_t kBatchFilterLength = 42;
/// Most ids one mass cancel carries.
constexpr uint16_t kMassActionMaxIds = 300;
/// Id types of a mass cancel.
constexpr uint8_t kMassByLocalId = 0;
constexpr uint8_t kMassBySystemId = 1;

#pragma pack(push, 1)

/// Head of every kind: which exchange connection of the account, and the sender's counters.
struct FastHead {
  uint8_t messageId;    // the kind byte
  uint8_t clientIndex;  // the exchange's client index, from the login
  uint32_t token;       // the exchange's token, from the login
  uint32_t seqNo;       // sender's message counter
  uint32_t requestID;   // echoed in the answer
};
static_assert(sizeof(FastHead) == 14 && offsetof(FastHead, clientIndex) == 1 &&
              offsetof(FastHead, token) == 2 && offsetof(FastHead, seqNo) == 6 &&
              offsetof(FastHead, requestID) == 10);

/// Order insert.
struct KvtOrderInsertMessage {
  static constexpr FastKind kKind = FastKind::OrderInsert;
  FastHead head;
  uint32_t localOrderNo;
  double limitPrice;
  char instrumentID[kFastInstrumentIdLength];
  uint16_t volumeTotalOriginal;
  uint8_t insertType;  // see fast_insert_type.h
  uint16_t minVolume;
  uint8_t exchangeFront;
  uint32_t instrumentIndex;
  int32_t userRef;
  uint8_t orderFeature;
  uint8_t reserved[7];
};
static_assert(sizeof(KvtOrderInsertMessage) == 64 &&
              offsetof(KvtOrderInsertMessage, localOrderNo) == 14 &&
              offsetof(KvtOrderInsertMessage, limitPrice) == 18 &&
              offsetof(KvtOrderInsertMessage, instrumentID) == 26 &&
              offsetof(KvtOrderInsertMessage, volumeTotalOriginal) == 42 &&
              offsetof(KvtOrderInsertMessage, insertType) == 44 &&
              offsetof(KvtOrderInsertMessage, minVolume) == 45 &&
              offsetof(KvtOrderInsertMessage, exchangeFront) == 47 &&
              offsetof(KvtOrderInsertMessage, instrumentIndex) == 48 &&
              offsetof(KvtOrderInsertMessage, userRef) == 52 &&
              offsetof(KvtOrderInsertMessage, orderFeature) == 56);

/// Order cancel, by system number or by local number (the other is 0).
struct KvtOrderActionMessage {
  static constexpr FastKind kKind = FastKind::OrderAction;
  FastHead head;
  uint32_t localActionNo;
  uint32_t systemOrderNo;
  char actionFlag;
  uint32_t localOrderNo;
  uint8_t exchangeFront;
  int32_t userRef;
  uint8_t orderFeature;
  uint8_t reserved[31];
};
static_assert(sizeof(KvtOrderActionMessage) == 64 &&
              offsetof(KvtOrderActionMessage, localActionNo) == 14 &&
              offsetof(KvtOrderActionMessage, systemOrderNo) == 18 &&
              offsetof(KvtOrderActionMessage, actionFlag) == 22 &&
              offsetof(KvtOrderActionMessage, localOrderNo) == 23 &&
              offsetof(KvtOrderActionMessage, exchangeFront) == 27 &&
              offsetof(KvtOrderActionMessage, userRef) == 28 &&
              offsetof(KvtOrderActionMessage, orderFeature) == 32);

/// Quote cancel: the order cancel's layout under its own kind.
struct KvtQuoteActionMessage {
  static constexpr FastKind kKind = FastKind::QuoteAction;
  FastHead head;
  uint32_t localActionNo;
  uint32_t systemOrderNo;
  char actionFlag;
  uint32_t localOrderNo;
  uint8_t exchangeFront;
  int32_t userRef;
  uint8_t orderFeature;
  uint8_t reserved[31];
};
static_assert(
    sizeof(KvtQuoteActionMessage) == sizeof(KvtOrderActionMessage) &&
    offsetof(KvtQuoteActionMessage, systemOrderNo) ==
        offsetof(KvtOrderActionMessage, systemOrderNo) &&
    offsetof(KvtQuoteActionMessage, actionFlag) == offsetof(KvtOrderActionMessage, actionFlag) &&
    offsetof(KvtQuoteActionMessage, localOrderNo) ==
        offsetof(KvtOrderActionMessage, localOrderNo) &&
    offsetof(KvtQuoteActionMessage, exchangeFront) ==
        offsetof(KvtOrderActionMessage, exchangeFront) &&
    offsetof(KvtQuoteActionMessage, userRef) == offsetof(KvtOrderActionMessage, userRef) &&
    offsetof(KvtQuoteActionMessage, orderFeature) == offsetof(KvtOrderActionMessage, orderFeature));

/// Options exercise order.
struct KvtExecOrderInsertMessage {
  static constexpr FastKind kKind = FastKind::ExecOrderInsert;
  FastHead head;
  uint32_t localOrderNo;
  char instrumentID[kFastInstrumentIdLength];
  uint32_t instrumentIndex;
  uint16_t volume;
  double minProfit;
  uint8_t execFlag;
  char offsetFlag;
  char hedgeFlag;
  uint8_t closeFlag;
  uint8_t exchangeFront;
  int32_t userRef;
  uint8_t orderFeature;
  uint8_t reserved[6];
};
static_assert(sizeof(KvtExecOrderInsertMessage) == 64 &&
              offsetof(KvtExecOrderInsertMessage, localOrderNo) == 14 &&
              offsetof(KvtExecOrderInsertMessage, instrumentID) == 18 &&
              offsetof(KvtExecOrderInsertMessage, instrumentIndex) == 34 &&
              offsetof(KvtExecOrderInsertMessage, volume) == 38 &&
              offsetof(KvtExecOrderInsertMessage, minProfit) == 40 &&
              offsetof(KvtExecOrderInsertMessage, execFlag) == 48 &&
              offsetof(KvtExecOrderInsertMessage, offsetFlag) == 49 &&
              offsetof(KvtExecOrderInsertMessage, hedgeFlag) == 50 &&
              offsetof(KvtExecOrderInsertMessage, closeFlag) == 51 &&
              offsetof(KvtExecOrderInsertMessage, exchangeFront) == 52 &&
              offsetof(KvtExecOrderInsertMessage, userRef) == 53 &&
              offsetof(KvtExecOrderInsertMessage, orderFeature) == 57);

/// Exercise-order cancel, by system number or by local number (the other is 0).
struct KvtExecOrderActionMessage {
  static constexpr FastKind kKind = FastKind::ExecOrderAction;
  FastHead head;
  uint32_t localActionNo;
  uint32_t systemOrderNo;
  char instrumentID[kFastInstrumentIdLength];
  uint32_t instrumentIndex;
  uint8_t execFlag;
  char actionFlag;
  uint32_t localOrderNo;
  uint8_t reserved1;
  int32_t userRef;
  uint8_t reserved2[11];
};
static_assert(sizeof(KvtExecOrderActionMessage) == 64 &&
              offsetof(KvtExecOrderActionMessage, localActionNo) == 14 &&
              offsetof(KvtExecOrderActionMessage, systemOrderNo) == 18 &&
              offsetof(KvtExecOrderActionMessage, instrumentID) == 22 &&
              offsetof(KvtExecOrderActionMessage, instrumentIndex) == 38 &&
              offsetof(KvtExecOrderActionMessage, execFlag) == 42 &&
              offsetof(KvtExecOrderActionMessage, actionFlag) == 43 &&
              offsetof(KvtExecOrderActionMessage, localOrderNo) == 44 &&
              offsetof(KvtExecOrderActionMessage, userRef) == 49);

/// Two-sided quote.
struct KvtQuoteInsertMessage {
  static constexpr FastKind kKind = FastKind::QuoteInsert;
  FastHead head;
  uint32_t localOrderNo;
  uint32_t instrumentIndex;
  char bidOffsetFlag;
  char bidHedgeFlag;
  uint16_t bidVolume;
  double bidPrice;
  char askOffsetFlag;
  char askHedgeFlag;
  uint16_t askVolume;
  double askPrice;
  uint8_t reserved1[8];
  uint8_t exchangeFront;
  int32_t userRef;
  uint8_t orderFeature;
  uint8_t orderAttr;
  uint8_t reserved2[3];
};

/// Two-sided quote that may replace a resting one: the quote's first 61 bytes, then the
/// replacement.
struct KvtQuoteInsertExMessage {
  static constexpr FastKind kKind = FastKind::QuoteInsertEx;
  FastHead head;
  uint32_t localOrderNo;
  uint32_t instrumentIndex;
  char bidOffsetFlag;
  char bidHedgeFlag;
  uint16_t bidVolume;
  double bidPrice;
  char askOffsetFlag;
  char askHedgeFlag;
  uint16_t askVolume;
  double askPrice;
  uint8_t reserved1[8];
  uint8_t exchangeFront;
  int32_t userRef;
  uint8_t orderFeature;
  uint8_t orderAttr;
  uint8_t replaceType;
  int32_t replaceOrderId;
  uint8_t reserved2[30];
};

// The two quote forms share their first 61 bytes member by member.
#define KVT_QUOTE_MEMBER_AT(member, offset)              \
  offsetof(KvtQuoteInsertMessage, member) == (offset) && \
      offsetof(KvtQuoteInsertExMessage, member) == (offset)
static_assert(sizeof(KvtQuoteInsertMessage) == 64 && sizeof(KvtQuoteInsertExMessage) == 96 &&
              KVT_QUOTE_MEMBER_AT(localOrderNo, 14) && KVT_QUOTE_MEMBER_AT(instrumentIndex, 18) &&
              KVT_QUOTE_MEMBER_AT(bidOffsetFlag, 22) && KVT_QUOTE_MEMBER_AT(bidHedgeFlag, 23) &&
              KVT_QUOTE_MEMBER_AT(bidVolume, 24) && KVT_QUOTE_MEMBER_AT(bidPrice, 26) &&
              KVT_QUOTE_MEMBER_AT(askOffsetFlag, 34) && KVT_QUOTE_MEMBER_AT(askHedgeFlag, 35) &&
              KVT_QUOTE_MEMBER_AT(askVolume, 36) && KVT_QUOTE_MEMBER_AT(askPrice, 38) &&
              KVT_QUOTE_MEMBER_AT(exchangeFront, 54) && KVT_QUOTE_MEMBER_AT(userRef, 55) &&
              KVT_QUOTE_MEMBER_AT(orderFeature, 59) && KVT_QUOTE_MEMBER_AT(orderAttr, 60) &&
              offsetof(KvtQuoteInsertExMessage, replaceType) == 61 &&
              offsetof(KvtQuoteInsertExMessage, replaceOrderId) == 62);
#undef KVT_QUOTE_MEMBER_AT

/// Request for quotes.
struct KvtQuoteDemandMessage {
  static constexpr FastKind kKind = FastKind::QuoteDemand;
  FastHead head;
  uint32_t localOrderNo;
  char instrumentID[kFastInstrumentIdLength];
  uint32_t instrumentIndex;
  uint8_t exchangeFront;
  int32_t userRef;
  uint8_t orderFeature;
  uint8_t reserved[20];
};
static_assert(sizeof(KvtQuoteDemandMessage) == 64 &&
              offsetof(KvtQuoteDemandMessage, localOrderNo) == 14 &&
              offsetof(KvtQuoteDemandMessage, instrumentID) == 18 &&
              offsetof(KvtQuoteDemandMessage, instrumentIndex) == 34 &&
              offsetof(KvtQuoteDemandMessage, exchangeFront) == 38 &&
              offsetof(KvtQuoteDemandMessage, userRef) == 39 &&
              offsetof(KvtQuoteDemandMessage, orderFeature) == 43);

/// Cancel of every order that matches a product filter and an instrument filter.
struct KvtBatchOrderActionMessage {
  static constexpr FastKind kKind = FastKind::BatchOrderAction;
  FastHead head;
  uint32_t localActionNo;
  char batchMark;  // always kBatchActionMark
  uint16_t productFilter;
  char instrumentFilter[kBatchFilterLength];
  uint8_t reserved[1];
};
static_assert(sizeof(KvtBatchOrderActionMessage) == 64 &&
              offsetof(KvtBatchOrderActionMessage, localActionNo) == 14 &&
              offsetof(KvtBatchOrderActionMessage, batchMark) == 18 &&
              offsetof(KvtBatchOrderActionMessage, productFilter) == 19 &&
              offsetof(KvtBatchOrderActionMessage, instrumentFilter) == 21);

/// Mass cancel of orders ('w') or quotes ('y'): up to 300 ids of one type. The message is
/// always sent whole; ids beyond `count` are whatever an earlier cancel left there.
template <FastKind Kind>
struct KvtMassActionMessage {
  static constexpr FastKind kKind = Kind;
  FastHead head;
  uint8_t idType;  // kMassByLocalId or kMassBySystemId
  uint16_t count;
  uint32_t localActionNo;
  uint8_t reserved[43];
  uint32_t ids[kMassActionMaxIds];
  uint8_t tail[16];
};
using KvtMassOrderActionMessage = KvtMassActionMessage<FastKind::MassOrderAction>;
using KvtMassQuoteActionMessage = KvtMassActionMessage<FastKind::MassQuoteAction>;
static_assert(sizeof(KvtMassOrderActionMessage) == 1280 &&
              offsetof(KvtMassOrderActionMessage, idType) == 14 &&
              offsetof(KvtMassOrderActionMessage, count) == 15 &&
              offsetof(KvtMassOrderActionMessage, localActionNo) == 17 &&
              offsetof(KvtMassOrderActionMessage, ids) == 64 &&
              offsetof(KvtMassOrderActionMessage, tail) == 1264 &&
              sizeof(KvtMassQuoteActionMessage) == 1280);

/// Combine or split positions of a combination instrument.
struct KvtCombPositionInsertMessage {
  static constexpr FastKind kKind = FastKind::CombPositionInsert;
  FastHead head;
  uint32_t localOrderNo;
  uint32_t instrumentIndex;  // of the combination instrument
  char combHedgeFlag;
  char combAction;
  uint16_t volume;
  uint8_t exchangeFront;
  uint8_t orderFeature;
  int32_t userRef;
  uint8_t reserved[32];
};
static_assert(sizeof(KvtCombPositionInsertMessage) == 64 &&
              offsetof(KvtCombPositionInsertMessage, localOrderNo) == 14 &&
              offsetof(KvtCombPositionInsertMessage, instrumentIndex) == 18 &&
              offsetof(KvtCombPositionInsertMessage, combHedgeFlag) == 22 &&
              offsetof(KvtCombPositionInsertMessage, combAction) == 23 &&
              offsetof(KvtCombPositionInsertMessage, volume) == 24 &&
              offsetof(KvtCombPositionInsertMessage, exchangeFront) == 26 &&
              offsetof(KvtCombPositionInsertMessage, orderFeature) == 27 &&
              offsetof(KvtCombPositionInsertMessage, userRef) == 28);

/// A fully laid-out insert request, copied into an insert message as it stands.
struct KvtOrderInsertImage {
  uint8_t unused;
  uint8_t clientIndex;
  uint16_t token;
  uint32_t seqNo;
  uint32_t requestID;
  uint32_t localOrderNo;
  double limitPrice;
  char instrumentID[kFastInstrumentIdLength];
  uint16_t volumeTotalOriginal;
  uint8_t insertType;
  uint16_t minVolume;
  uint8_t exchangeFront;
};
static_assert(sizeof(KvtOrderInsertImage) == 46 && offsetof(KvtOrderInsertImage, token) == 2 &&
              offsetof(KvtOrderInsertImage, seqNo) == 4 &&
              offsetof(KvtOrderInsertImage, requestID) == 8 &&
              offsetof(KvtOrderInsertImage, localOrderNo) == 12 &&
              offsetof(KvtOrderInsertImage, limitPrice) == 16 &&
              offsetof(KvtOrderInsertImage, instrumentID) == 24 &&
              offsetof(KvtOrderInsertImage, volumeTotalOriginal) == 40 &&
              offsetof(KvtOrderInsertImage, insertType) == 42 &&
              offsetof(KvtOrderInsertImage, minVolume) == 43 &&
              offsetof(KvtOrderInsertImage, exchangeFront) == 45);

/// A fully laid-out cancel request, copied into a cancel message as it stands.
struct KvtOrderActionImage {
  uint8_t unused;
  uint8_t clientIndex;
  uint16_t token;
  uint32_t seqNo;
  uint32_t requestID;
  uint32_t localActionNo;
  uint32_t systemOrderNo;
  char actionFlag;
};
static_assert(sizeof(KvtOrderActionImage) == 21 && offsetof(KvtOrderActionImage, token) == 2 &&
              offsetof(KvtOrderActionImage, seqNo) == 4 &&
              offsetof(KvtOrderActionImage, requestID) == 8 &&
              offsetof(KvtOrderActionImage, localActionNo) == 12 &&
              offsetof(KvtOrderActionImage, systemOrderNo) == 16 &&
              offsetof(KvtOrderActionImage, actionFlag) == 20);

#pragma pack(pop)

}  // namespace kvt
