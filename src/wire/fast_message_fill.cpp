/*
 * Fills fixed-layout request messages in place, in two stages. A resetTemplate overload wipes a
 * message and sets its constant bytes; after that the stamp and fill functions overwrite just the
 * members they own, so the reset has to come first or it erases what they wrote. The build
 * functions skip the template and recreate a message from an image, while the warm functions work
 * on a copy of an insert template. The only state kept between calls is one insert and one cancel
 * message per thread.
 */
#include "wire/fast_message_fill.h"

#include "wire/fast_insert_type.h"
#include "wire/ftd_fields.h"

namespace kvt {
namespace {

// Assigning a value-initialised message also clears the head, so a client index, token or
// instrument stamped earlier is lost and must be stamped again.
template <class Message>
void clearWithKind(Message& message) {
  message = Message{};
  message.head.messageId = static_cast<uint8_t>(Message::kKind);
}

// Exercise orders by order type: the exec flag when the category follows the type, and the
// close flag (0 where it follows the direction).
struct ExecKind {
  uint8_t orderType;
  uint8_t execFlagByType;
  uint8_t closeFlag;
};
// Marks a row whose close flag comes from the direction. 0 is free for this because the real close
// flags are 1 and 2.
constexpr uint8_t kCloseFlagByDirection = 0;
constexpr ExecKind kExecKinds[] = {
    {21, 0, 1},
    {22, 0, 2},
    {31, 3, kCloseFlagByDirection},
    {32, 4, kCloseFlagByDirection},
};
constexpr uint8_t kExecByDirection = 2;
constexpr uint8_t kExecByOrderType = 3;
constexpr uint8_t kCloseFlagBuy = 1;
constexpr uint8_t kCloseFlagSell = 2;

// Null means the type has no row; both callers turn that into flag 0.
const ExecKind* execKindOf(uint8_t orderType) {
  for (const ExecKind& kind : kExecKinds) {
    if (kind.orderType == orderType) return &kind;
  }
  return nullptr;
}

// The copy pads with NULs, so a shorter id written over a longer one leaves no old tail behind.
template <class Message>
void stampInstrumentOf(Message& message, const char* instrumentID, uint32_t index) {
  copyFastText(message.instrumentID, instrumentID);
  message.instrumentIndex = index;
}

template <class Message>
bool fillMass(Message& message, uint32_t localActionNo, uint8_t idType, const uint32_t* ids,
              uint16_t count) {
  // Checked before the first write, so a refused request leaves the message as it was. A null list
  // with count 0 passes and gives an empty mass cancel.
  if (count > kMassActionMaxIds || (ids == nullptr && count > 0)) return false;
  message.idType = idType;
  message.count = count;
  message.localActionNo = localActionNo;
  // The guard keeps a null list away from memcpy, which does not allow null even for zero bytes.
  // Three ids copy 12 bytes; later slots keep their earlier content.
  if (count > 0) memcpy(message.ids, ids, count * sizeof(uint32_t));
  return true;
}

}  // namespace

void resetTemplate(KvtOrderInsertMessage& message) {
  clearWithKind(message);
  // 1 agrees with insertTypeCode, which picks the minimum-volume codes only above 1.
  message.minVolume = 1;
}

void resetTemplate(KvtOrderActionMessage& message) {
  clearWithKind(message);
  // fillAction does not write this flag, so a cancel depends on the reset for it.
  message.actionFlag = kActionFlagDelete;
}

void resetTemplate(KvtQuoteActionMessage& message) {
  clearWithKind(message);
  message.actionFlag = kActionFlagDelete;
}

void resetTemplate(KvtExecOrderInsertMessage& message) {
  clearWithKind(message);
}

void resetTemplate(KvtExecOrderActionMessage& message) {
  clearWithKind(message);
  message.actionFlag = kActionFlagDelete;
}

void resetTemplate(KvtQuoteInsertMessage& message) {
  clearWithKind(message);
  // fillQuoteSides leaves both hedge flags alone, so they reach the message only from here.
  message.bidHedgeFlag = kQuoteHedgeFlag;
  message.askHedgeFlag = kQuoteHedgeFlag;
}

void resetTemplate(KvtQuoteInsertExMessage& message) {
  clearWithKind(message);
  message.bidHedgeFlag = kQuoteHedgeFlag;
  message.askHedgeFlag = kQuoteHedgeFlag;
}

void resetTemplate(KvtQuoteDemandMessage& message) {
  clearWithKind(message);
}

void resetTemplate(KvtBatchOrderActionMessage& message) {
  clearWithKind(message);
  message.batchMark = kBatchActionMark;
}

void resetTemplate(KvtMassOrderActionMessage& message) {
  clearWithKind(message);
}
void resetTemplate(KvtMassQuoteActionMessage& message) {
  clearWithKind(message);
}
void resetTemplate(KvtCombPositionInsertMessage& message) {
  clearWithKind(message);
}

// Category 3 gives 0 both for types 21 and 22, whose rows hold 0, and for a type without a row.
// Category 2 ignores the type: direction 2 gives 2, direction 5 gives 0.
uint8_t execFlagOf(uint8_t orderFlag, uint8_t orderType, uint8_t direction) {
  if (orderFlag == kExecByDirection) {
    return direction == kFastDirectionBuy || direction == kFastDirectionSell ? direction : 0;
  }
  if (orderFlag == kExecByOrderType) {
    const ExecKind* kind = execKindOf(orderType);
    return kind == nullptr ? 0 : kind->execFlagByType;
  }
  return 0;
}

// Types 21 and 22 ignore the direction. For type 31, direction 1 gives 1 and anything else gives
// 2, so an out-of-range direction counts as a sell here although execFlagOf answers 0 for it.
uint8_t execCloseFlagOf(uint8_t orderType, uint8_t direction) {
  const ExecKind* kind = execKindOf(orderType);
  if (kind == nullptr) return 0;
  if (kind->closeFlag != kCloseFlagByDirection) return kind->closeFlag;
  return direction == kFastDirectionBuy ? kCloseFlagBuy : kCloseFlagSell;
}

// Head and instrument are not touched; they stay as stamped. Offset and hedge travel as
// characters, so offset 3 is stored as '3', while the exec and close flags stay plain numbers.
void fillExecOrderInsert(KvtExecOrderInsertMessage& message, const ExecOrderInsertValues& values) {
  message.localOrderNo = values.localOrderNo;
  message.volume = values.volume;
  message.minProfit = values.minProfit;
  message.execFlag = execFlagOf(values.orderFlag, values.orderType, values.direction);
  message.offsetFlag = wireDigit(values.offsetFlag);
  message.hedgeFlag = wireDigit(values.hedgeFlag);
  message.closeFlag = execCloseFlagOf(values.orderType, values.direction);
  message.exchangeFront = values.channel.exchangeFront;
  message.userRef = values.userRef;
  message.orderFeature = values.channel.orderFeature;
}

// The values hold no channel, so no seat is written here. The exec flag is taken as given, not
// derived again.
void fillExecOrderAction(KvtExecOrderActionMessage& message, const ExecActionValues& values) {
  message.localActionNo = values.localActionNo;
  message.systemOrderNo = values.systemOrderNo;
  message.localOrderNo = values.localOrderNo;
  message.execFlag = values.execFlag;
  message.userRef = 0;
}

void fillQuoteDemand(KvtQuoteDemandMessage& message, const QuoteDemandValues& values) {
  message.localOrderNo = values.localOrderNo;
  message.exchangeFront = values.channel.exchangeFront;
  message.userRef = values.userRef;
  message.orderFeature = values.channel.orderFeature;
}

void stampInstrument(KvtOrderInsertMessage& message, const char* instrumentID, uint32_t index) {
  stampInstrumentOf(message, instrumentID, index);
}
void stampInstrument(KvtExecOrderInsertMessage& message, const char* instrumentID, uint32_t index) {
  stampInstrumentOf(message, instrumentID, index);
}
void stampInstrument(KvtExecOrderActionMessage& message, const char* instrumentID, uint32_t index) {
  stampInstrumentOf(message, instrumentID, index);
}
void stampInstrument(KvtQuoteDemandMessage& message, const char* instrumentID, uint32_t index) {
  stampInstrumentOf(message, instrumentID, index);
}

// fillBatchOrderAction does not check its filter, so a caller wanting 4 to 65534 refused has to
// ask here first.
bool isKnownProductFilter(uint16_t productFilter) {
  constexpr uint16_t kLastNumberedFilter = 3;
  return productFilter <= kLastNumberedFilter || productFilter == FtdReportFilter::kAllProducts;
}

void fillBatchOrderAction(KvtBatchOrderActionMessage& message, uint32_t localActionNo,
                          uint16_t productFilter, const char* instrumentFilter) {
  message.localActionNo = localActionNo;
  message.productFilter = productFilter;
  copyFastText(message.instrumentFilter, instrumentFilter);
}

bool fillMassAction(KvtMassOrderActionMessage& message, uint32_t localActionNo, uint8_t idType,
                    const uint32_t* ids, uint16_t count) {
  return fillMass(message, localActionNo, idType, ids, count);
}

bool fillMassAction(KvtMassQuoteActionMessage& message, uint32_t localActionNo, uint8_t idType,
                    const uint32_t* ids, uint16_t count) {
  return fillMass(message, localActionNo, idType, ids, count);
}

// The volume keeps its low 16 bits, so 65537 is sent as 1 and 65536 as 0.
void fillCombPositionInsert(KvtCombPositionInsertMessage& message,
                            const CombPositionValues& values) {
  message.localOrderNo = values.localOrderNo;
  message.instrumentIndex = values.instrumentIndex;
  message.combHedgeFlag = wireDigit(values.combHedgeFlag);
  message.combAction = wireDigit(values.combAction);
  message.volume = low16(values.volume);
  message.exchangeFront = values.exchangeFront;
  message.orderFeature = 0;
  message.userRef = values.userRef;
}

// Works on a copy, so the template stays ready for real orders. Client index, token, instrument
// and price are carried over from it.
KvtOrderInsertMessage makeWarmOrder(const KvtOrderInsertMessage& insertTemplate) {
  constexpr uint8_t kWarmOrderInsertType = 1;
  KvtOrderInsertMessage message = insertTemplate;
  message.head.messageId = static_cast<uint8_t>(FastKind::OrderInsert);
  stampSequence(message.head, 0, kWarmUpRequestId);
  message.localOrderNo = 0;
  message.volumeTotalOriginal = 0;
  message.insertType = kWarmOrderInsertType;
  message.minVolume = 0;
  message.exchangeFront = 0;
  return message;
}

// Unlike makeWarmOrder, this keeps the template's sequence number, local order number and minimum
// volume.
KvtOrderInsertMessage makeWarmBeat(const KvtOrderInsertMessage& insertTemplate,
                                   uint32_t callCount) {
  constexpr uint32_t kWarmCodes = 32;
  KvtOrderInsertMessage message = insertTemplate;
  message.head.messageId = static_cast<uint8_t>(FastKind::OrderInsert);
  message.head.requestID = kWarmUpRequestId;
  message.volumeTotalOriginal = 0;
  message.exchangeFront = 0;
  // The remainder is taken before adding 1, so the code is never 0: call 0 gives 1, call 31 gives
  // 32, call 32 gives 1 again. Because 32 divides 2^32, the cycle stays unbroken when the counter
  // wraps.
  message.insertType = static_cast<uint8_t>(callCount % kWarmCodes + 1);
  return message;
}

// Instrument index, user reference and order feature are not set from the image and stay 0. The
// insert type is copied as it stands, not worked out from direction and offset.
void buildOrderInsert(const KvtOrderInsertImage& image, KvtOrderInsertMessage& message) {
  clearWithKind(message);
  message.head.clientIndex = image.clientIndex;
  message.head.token = image.token;
  stampSequence(message.head, image.seqNo, image.requestID);
  message.localOrderNo = image.localOrderNo;
  message.limitPrice = image.limitPrice;
  // Copies the member's full width without looking for a terminator, so the image's id must be at
  // least that wide and already padded.
  memcpy(message.instrumentID, image.instrumentID, sizeof message.instrumentID);
  message.volumeTotalOriginal = image.volumeTotalOriginal;
  message.insertType = image.insertType;
  message.minVolume = image.minVolume;
  message.exchangeFront = image.exchangeFront;
}

// The action flag comes from the image, with no delete default as in resetTemplate. Local order
// number, seat, order feature and user reference stay 0.
void buildOrderAction(const KvtOrderActionImage& image, KvtOrderActionMessage& message) {
  clearWithKind(message);
  message.head.clientIndex = image.clientIndex;
  message.head.token = image.token;
  stampSequence(message.head, image.seqNo, image.requestID);
  message.localActionNo = image.localActionNo;
  message.systemOrderNo = image.systemOrderNo;
  message.actionFlag = image.actionFlag;
}

// The thread's message holds only what the image gives, so rebuilding it whole is the same as
// rewriting those members over its first-use zero fill.
const KvtOrderInsertMessage& buildOrderInsert(const KvtOrderInsertImage& image) {
  // One message per thread needs no lock, but a second insert built on the same thread overwrites
  // the first; copy the result to keep both. Cancels use a separate message, so building one
  // leaves this intact.
  thread_local KvtOrderInsertMessage message{};
  buildOrderInsert(image, message);
  return message;
}

const KvtOrderActionMessage& buildOrderAction(const KvtOrderActionImage& image) {
  thread_local KvtOrderActionMessage message{};
  buildOrderAction(image, message);
  return message;
}

}  // namespace kvt
