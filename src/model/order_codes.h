// How the trading system's characters of orders, exec orders, trades and quotes read as the
// numbers of the public records, and the small numbers those records share.
#pragma once

#include <cstdint>

#include <kvt/kvt_types.h>

#include "wire/ftd_fields.h"

namespace kvt {

/// Where a record of an order or quote came from.
enum RecordKind : uint32_t {
  kKindFromRequest = 1,     // built from the user's request
  kKindFromInputField = 3,  // built from an insert answer
  kKindFromReport = 7,      // built from a report
};

/// The hedge flag of a record until a valid one is given: speculation.
inline constexpr uint8_t kDefaultHedgeFlag = KVT_HEDGE_FLAG_SPECULATION;
/// Channel ID and front number until the trading system names them.
inline constexpr uint8_t kUnknownChannel = 255;
/// Order type, order flag, direction and insert type of an order whose codes give none.
inline constexpr uint8_t kUnknownCode = 255;

/// Order flags (KVTOrder::orderFlag).
inline constexpr uint8_t kOrderFlagNormal = KVT_ORDER_FLAG_NORMAL;
inline constexpr uint8_t kOrderFlagExercise = 2;
inline constexpr uint8_t kOrderFlagAbandon = 3;
inline constexpr uint8_t kOrderFlagQuoteLeg = 4;

/// Order types of exec orders.
inline constexpr uint8_t kExecTypeExerciseClose = 21;
inline constexpr uint8_t kExecTypeExerciseKeep = 22;
inline constexpr uint8_t kExecTypeAbandonFirst = 31;
inline constexpr uint8_t kExecTypeAbandonSecond = 32;
/// The order type of an order reported with the time condition '2'.
inline constexpr uint8_t kOrderTypeTimeConditionTwo = 4;
/// The order type of a quote answering a quote demand, and the attribute that marks it.
inline constexpr uint8_t kQuoteTypeDemandAnswer = 4;
inline constexpr uint8_t kQuoteAttrDemandAnswer = 3;

/// Local numbers that many orders share: never indexed.
inline constexpr uint32_t kSharedLocalIDs[] = {0x88888888u, 0xD8888888u, 0xE8888888u};
constexpr bool isIndexedLocalID(int32_t localID) {
  for (uint32_t shared : kSharedLocalIDs) {
    if (static_cast<uint32_t>(localID) == shared) return false;
  }
  return true;
}

/// '0' buy, '1' sell, anything else 0.
constexpr uint8_t directionOf(char c) {
  if (c == '0') return KVT_DIRECTION_BUY;
  if (c == '1') return KVT_DIRECTION_SELL;
  return 0;
}

/// '0' to '4' give the offsets 0 to 4, anything else 255.
constexpr uint8_t offsetOf(char c) {
  const uint8_t offset = static_cast<uint8_t>(c - '0');
  if (offset > KVT_OFFSET_FLAG_CLOSE_YESTERDAY) return KVT_OFFSET_FLAG_INVALID;
  return offset;
}

/// Limit, fak or fok from the time and volume conditions; '2' gives type 4.
constexpr uint8_t orderTypeOf(char timeCondition, char volumeCondition) {
  if (timeCondition == '1') {
    if (volumeCondition == '3') return KVT_ORDER_TYPE_FOK;
    if (volumeCondition == '1' || volumeCondition == '2') return KVT_ORDER_TYPE_FAK;
    return KVT_ORDER_TYPE_LIMIT;
  }
  if (timeCondition == '2') return kOrderTypeTimeConditionTwo;
  return KVT_ORDER_TYPE_LIMIT;
}

/// The order status of a report's status character.
constexpr uint8_t orderStatusOf(char c) {
  switch (c) {
    case '0':
      return KVT_ORDER_STATUS_ALL_TRADED;
    case '1':
    case '2':
      return KVT_ORDER_STATUS_PART_TRADED;
    case '3':
    case '4':
      return KVT_ORDER_STATUS_QUEUING;
    case '5':
      return KVT_ORDER_STATUS_CANCELED;
    default:
      return KVT_ORDER_STATUS_INVALID;
  }
}
/// The report's status character of a canceled order.
inline constexpr char kWireStatusCanceled = '5';

/// '0' a normal order, '1' a quote's leg, anything else unknown.
constexpr uint8_t orderFlagOf(char orderType) {
  if (orderType == '0') return kOrderFlagNormal;
  if (orderType == '1') return kOrderFlagQuoteLeg;
  return kUnknownCode;
}

/// The three exchange-front bytes: a selection character, then two bytes.
struct Channels {
  uint8_t selectionType;
  uint8_t channelID;
  uint8_t frontNo;
};
/// Seats from 10 up name fronts; the channel ID is the seat less 10.
inline constexpr uint8_t kFirstFrontSeat = 10;
constexpr Channels channelsOf(const uint8_t (&front)[3]) {
  const char selection = static_cast<char>(front[0]);
  const uint8_t first = front[1];
  const uint8_t second = front[2];
  Channels channels{};
  channels.selectionType = selection == 'E'   ? KVT_CHANNEL_SELECTION_FIXED
                           : selection == 'F' ? KVT_CHANNEL_SELECTION_FIXED_THEN_AUTO
                                              : KVT_CHANNEL_SELECTION_AUTO;
  if (selection == 'E') {
    channels.channelID = first;
  } else if ((selection == 'D' || selection == 'F') && second < 255) {
    channels.channelID = second >= kFirstFrontSeat ? second - kFirstFrontSeat : second;
  } else {
    channels.channelID = second;
  }
  channels.frontNo = first;
  return channels;
}

// Exec orders: the exec flag (1, 2 exercise; 3, 4 abandon) and the close flag (1, 2).
constexpr uint8_t execOrderTypeOf(uint8_t execFlag, uint8_t closeFlag) {
  if (execFlag == 1 || execFlag == 2) {
    if (closeFlag == 1) return kExecTypeExerciseClose;
    if (closeFlag == 2) return kExecTypeExerciseKeep;
    return kUnknownCode;
  }
  if (execFlag == 3) return kExecTypeAbandonFirst;
  if (execFlag == 4) return kExecTypeAbandonSecond;
  return kUnknownCode;
}
constexpr uint8_t execOrderFlagOf(uint8_t execFlag) {
  if (execFlag == 1 || execFlag == 2) return kOrderFlagExercise;
  if (execFlag == 3 || execFlag == 4) return kOrderFlagAbandon;
  return kUnknownCode;
}
constexpr uint8_t execDirectionOf(uint8_t execFlag, uint8_t closeFlag) {
  if (execFlag == 1) return KVT_DIRECTION_BUY;
  if (execFlag == 2) return KVT_DIRECTION_SELL;
  if ((execFlag == 3 || execFlag == 4) && (closeFlag == 1 || closeFlag == 2)) return closeFlag;
  return kUnknownCode;
}
/// The order status of an exec order's result character.
constexpr uint8_t execStatusOf(char execResult) {
  switch (execResult) {
    case '0':
    case 'n':
      return KVT_ORDER_STATUS_QUEUING;
    case 'c':
      return KVT_ORDER_STATUS_CANCELED;
    case '1':
    case '2':
    case '3':
    case '4':
    case '6':
    case '7':
    case '8':
    case '9':
    case 'e':
      return KVT_ORDER_STATUS_REJECTED;
    default:
      return KVT_ORDER_STATUS_INVALID;
  }
}

/// An identifier slot as the signed number the records keep.
constexpr int64_t identifierOf(const IdentifierSlot& slot) {
  return static_cast<int64_t>(slot.value());
}

}  // namespace kvt
