#pragma once

// Fillers of the fast-path messages. A sender keeps one template per kind (or the instrument's
// ready packet), reset once, stamped with its exchange at login, and per order writes only the
// members that change. None of these allocates, locks or formats.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "wire/fast_insert_type.h"
#include "wire/fast_messages.h"

namespace kvt {

/// Zeroes a message and writes the bytes no order changes: the kind; the insert's minimum
/// volume 1; the cancels' delete flag; the quote forms' hedge flags; the filter cancel's mark.
void resetTemplate(KvtOrderInsertMessage& message);
void resetTemplate(KvtOrderActionMessage& message);
void resetTemplate(KvtQuoteActionMessage& message);
void resetTemplate(KvtExecOrderInsertMessage& message);
void resetTemplate(KvtExecOrderActionMessage& message);
void resetTemplate(KvtQuoteInsertMessage& message);
void resetTemplate(KvtQuoteInsertExMessage& message);
void resetTemplate(KvtQuoteDemandMessage& message);
void resetTemplate(KvtBatchOrderActionMessage& message);
void resetTemplate(KvtMassOrderActionMessage& message);
void resetTemplate(KvtMassQuoteActionMessage& message);
void resetTemplate(KvtCombPositionInsertMessage& message);

/// Names the exchange connection the message goes to.
inline void stampExchange(FastHead& head, uint8_t clientIndex, uint32_t token) {
  head.clientIndex = clientIndex;
  head.token = token;
}

/// Writes the sender's message counter and request id.
inline void stampSequence(FastHead& head, uint32_t seqNo, uint32_t requestID) {
  head.seqNo = seqNo;
  head.requestID = requestID;
}

/// Copies at most N characters of `text` (null reads as empty) and NUL-pads the rest; a text of
/// N characters or more fills the member without a terminator.
template <size_t N>
void copyFastText(char (&member)[N], const char* text) {
  const size_t length = text == nullptr ? 0 : strnlen(text, N);
  if (length > 0) memcpy(member, text, length);
  memset(member + length, 0, N - length);
}

/// The character form of a small request value: '0' + value.
inline char wireDigit(uint8_t value) {
  return static_cast<char>('0' + value);
}

// Channel selection of a request.
constexpr uint8_t kChannelAny = 0;
constexpr uint8_t kChannelFixed = 1;
constexpr uint8_t kChannelFixedThenAuto = 2;
/// A fixed channel's seat number is its channel id plus this.
constexpr uint8_t kSeatOfChannel = 10;

/// The two bytes by which a message picks its exchange seat.
struct ChannelBytes {
  uint8_t exchangeFront;  // 0: any seat
  uint8_t orderFeature;   // 1: the seat is preferred, others may take over
};

/// Seat channel id + 10 for a fixed choice (wrapping as a byte), none otherwise; only
/// fixed-then-auto sets the order feature.
inline ChannelBytes channelBytes(uint8_t selectionType, uint8_t channelID) {
  const bool fixed = selectionType == kChannelFixed || selectionType == kChannelFixedThenAuto;
  return {fixed ? static_cast<uint8_t>(channelID + kSeatOfChannel) : uint8_t{0},
          selectionType == kChannelFixedThenAuto ? uint8_t{1} : uint8_t{0}};
}

/// The low 16 bits, all a message carries of a volume.
inline uint16_t low16(uint32_t value) {
  return static_cast<uint16_t>(value);
}

/// What an order insert carries beyond its instrument.
struct OrderInsertValues {
  uint32_t localOrderNo;
  double limitPrice;
  uint32_t volume;     // low 16 bits sent
  uint32_t minVolume;  // low 16 bits sent; above 1 also selects the fak code with minimum
  uint8_t direction;
  uint8_t offsetFlag;
  uint8_t orderType;
  ChannelBytes channel;
  int32_t userRef;
};
/// Inline: the single order insert runs it on every order.
inline void fillOrderInsert(KvtOrderInsertMessage& message, const OrderInsertValues& values) {
  message.localOrderNo = values.localOrderNo;
  message.limitPrice = values.limitPrice;
  message.volumeTotalOriginal = low16(values.volume);
  message.insertType =
      insertTypeCode(values.direction, values.offsetFlag, values.orderType, values.minVolume);
  message.minVolume = low16(values.minVolume);
  message.exchangeFront = values.channel.exchangeFront;
  message.userRef = values.userRef;
  message.orderFeature = values.channel.orderFeature;
}

/// Which order a cancel targets: by system number or by local number, the other 0.
struct ActionValues {
  uint32_t localActionNo;
  uint32_t systemOrderNo;
  uint32_t localOrderNo;
  ChannelBytes channel;
};
/// Cancels carry no user reference: it is sent as 0. Inline: the single cancel runs it.
template <class Message>
inline void fillAction(Message& message, const ActionValues& values) {
  message.localActionNo = values.localActionNo;
  message.systemOrderNo = values.systemOrderNo;
  message.localOrderNo = values.localOrderNo;
  message.exchangeFront = values.channel.exchangeFront;
  message.orderFeature = values.channel.orderFeature;
  message.userRef = 0;
}
inline void fillOrderAction(KvtOrderActionMessage& message, const ActionValues& values) {
  fillAction(message, values);
}
inline void fillQuoteAction(KvtQuoteActionMessage& message, const ActionValues& values) {
  fillAction(message, values);
}

/// What an exercise order carries beyond its instrument.
struct ExecOrderInsertValues {
  uint32_t localOrderNo;
  uint16_t volume;
  double minProfit;
  uint8_t orderFlag;  // with orderType and direction gives the exec flag
  uint8_t orderType;  // with direction gives the close flag
  uint8_t direction;
  uint8_t offsetFlag;  // sent as a character
  uint8_t hedgeFlag;   // sent as a character
  ChannelBytes channel;
  int32_t userRef;
};
void fillExecOrderInsert(KvtExecOrderInsertMessage& message, const ExecOrderInsertValues& values);

/// Exec flag of an exercise order of category `orderFlag`: its direction for category 2
/// (buy or sell, else 0), by its order type for category 3 (31 gives 3, 32 gives 4, else 0),
/// 0 for any other category. Cancels send back the flag of their order.
uint8_t execFlagOf(uint8_t orderFlag, uint8_t orderType, uint8_t direction);
/// Close flag of an exercise order: 21 gives 1, 22 gives 2, 31 and 32 give 1 for a buy and 2
/// otherwise, any other type 0.
uint8_t execCloseFlagOf(uint8_t orderType, uint8_t direction);

/// Which exercise order a cancel targets, and its exec flag.
struct ExecActionValues {
  uint32_t localActionNo;
  uint32_t systemOrderNo;
  uint32_t localOrderNo;
  uint8_t execFlag;
};
void fillExecOrderAction(KvtExecOrderActionMessage& message, const ExecActionValues& values);

/// What a quote carries beyond its instrument; the replacement goes only into the long form.
struct QuoteInsertValues {
  uint32_t localOrderNo;
  uint8_t orderType;  // the fifth order type marks the quote's order attribute
  uint8_t bidOffsetFlag;
  double bidPrice;
  uint32_t bidVolume;  // low 16 bits sent
  uint8_t askOffsetFlag;
  double askPrice;
  uint32_t askVolume;  // low 16 bits sent
  ChannelBytes channel;
  int32_t userRef;
  uint8_t replaceType;
  int32_t replaceOrderId;
};
/// Order attribute of a quote of the fifth order type; other quotes carry 0.
constexpr uint8_t kQuoteAttrFifthType = 3;
/// Both sides of a quote. Inline: the single quote runs it.
template <class Message>
inline void fillQuoteSides(Message& message, const QuoteInsertValues& values) {
  message.localOrderNo = values.localOrderNo;
  message.bidOffsetFlag = wireDigit(values.bidOffsetFlag);
  message.bidPrice = values.bidPrice;
  message.bidVolume = low16(values.bidVolume);
  message.askOffsetFlag = wireDigit(values.askOffsetFlag);
  message.askPrice = values.askPrice;
  message.askVolume = low16(values.askVolume);
  message.exchangeFront = values.channel.exchangeFront;
  message.userRef = values.userRef;
  message.orderFeature = values.channel.orderFeature;
  message.orderAttr = values.orderType == kFastOrderTypeFifth ? kQuoteAttrFifthType : 0;
}
inline void fillQuoteInsert(KvtQuoteInsertMessage& message, const QuoteInsertValues& values) {
  fillQuoteSides(message, values);
}
inline void fillQuoteInsert(KvtQuoteInsertExMessage& message, const QuoteInsertValues& values) {
  fillQuoteSides(message, values);
  message.replaceType = values.replaceType;
  message.replaceOrderId = values.replaceOrderId;
}

struct QuoteDemandValues {
  uint32_t localOrderNo;
  ChannelBytes channel;
  int32_t userRef;
};
void fillQuoteDemand(KvtQuoteDemandMessage& message, const QuoteDemandValues& values);

/// Writes the instrument id (first 16 characters) and the trade server's instrument index.
void stampInstrument(KvtOrderInsertMessage& message, const char* instrumentID, uint32_t index);
void stampInstrument(KvtExecOrderInsertMessage& message, const char* instrumentID, uint32_t index);
void stampInstrument(KvtExecOrderActionMessage& message, const char* instrumentID, uint32_t index);
void stampInstrument(KvtQuoteDemandMessage& message, const char* instrumentID, uint32_t index);

/// True for the product filters a cancel by filter may name: 0 to 3 and 65535.
bool isKnownProductFilter(uint16_t productFilter);
/// Writes a cancel by filter; the instrument filter is cut to 42 characters.
void fillBatchOrderAction(KvtBatchOrderActionMessage& message, uint32_t localActionNo,
                          uint16_t productFilter, const char* instrumentFilter);

/// Writes a mass cancel of `count` ids of one type. False, and nothing written, for more than
/// 300 ids or a null list of some. Ids past `count` are left as they are.
bool fillMassAction(KvtMassOrderActionMessage& message, uint32_t localActionNo, uint8_t idType,
                    const uint32_t* ids, uint16_t count);
bool fillMassAction(KvtMassQuoteActionMessage& message, uint32_t localActionNo, uint8_t idType,
                    const uint32_t* ids, uint16_t count);

struct CombPositionValues {
  uint32_t localOrderNo;
  uint32_t instrumentIndex;  // of the combination instrument
  uint8_t combHedgeFlag;     // sent as a character
  uint8_t combAction;        // sent as a character
  uint32_t volume;           // low 16 bits sent
  uint8_t exchangeFront;     // a combination takes only a fixed seat or none
  int32_t userRef;
};
/// The order feature of a combination is always 0.
void fillCombPositionInsert(KvtCombPositionInsertMessage& message,
                            const CombPositionValues& values);

/// A warm-up order handed to the user: the insert template's bytes as an order of nothing
/// (sequence 0, the warm-up request id, local number, volume, minimum volume and seat 0) with
/// insert code 1.
KvtOrderInsertMessage makeWarmOrder(const KvtOrderInsertMessage& insertTemplate);
/// The warm-up insert the warm runner sends on its `callCount`-th call (from 0): volume 0, the
/// warm-up request id, seat 0, and the insert codes 1 to 32 in turn.
KvtOrderInsertMessage makeWarmBeat(const KvtOrderInsertMessage& insertTemplate, uint32_t callCount);

/// Copies a laid-out request into `message`, zeroed first (the token widened to 32 bits).
void buildOrderInsert(const KvtOrderInsertImage& image, KvtOrderInsertMessage& message);
void buildOrderAction(const KvtOrderActionImage& image, KvtOrderActionMessage& message);
/// The same into the calling thread's own message, whose kind and zero fill are written on its
/// first use; valid until the thread builds the same kind again.
const KvtOrderInsertMessage& buildOrderInsert(const KvtOrderInsertImage& image);
const KvtOrderActionMessage& buildOrderAction(const KvtOrderActionImage& image);

}  // namespace kvt
