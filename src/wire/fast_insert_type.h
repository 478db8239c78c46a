#pragma once

// The insert code: one byte of the order insert that tells the trade server the order's price
// type, time and volume condition, direction and offset at once.

#include <cstdint>

namespace kvt {

// Request values the code is built from.
constexpr uint8_t kFastDirectionBuy = 1;
constexpr uint8_t kFastDirectionSell = 2;
constexpr uint8_t kFastOffsetOpen = 0;
constexpr uint8_t kFastOffsetClose = 1;
constexpr uint8_t kFastOffsetForceClose = 2;
constexpr uint8_t kFastOffsetCloseToday = 3;
constexpr uint8_t kFastOffsetCloseYesterday = 4;
constexpr uint8_t kFastOrderTypeLimit = 0;
constexpr uint8_t kFastOrderTypeFak = 1;
constexpr uint8_t kFastOrderTypeFok = 2;
constexpr uint8_t kFastOrderTypeMarket = 3;
constexpr uint8_t kFastOrderTypeFifth = 4;

/// No code for this combination (force-close, market): sent as is, the trade server judges it.
constexpr uint8_t kInsertTypeNone = 0;
/// Direction, offset or order type out of range: sent as is, the trade server judges it.
constexpr uint8_t kInsertTypeInvalid = 0xFF;

/// Every request value below this has its row in the code lookup; a larger one is out of range.
constexpr unsigned kInsertLookupRows = 8;
/// The insert codes by [minimum volume above 1][direction][offset][order type], with
/// kInsertTypeInvalid in the rows of no direction, offset or order type: one load per order.
struct InsertCodeLookup {
  uint8_t code[2][kInsertLookupRows][kInsertLookupRows][kInsertLookupRows];
};
extern const InsertCodeLookup kInsertCodeLookup;

/// The code of `orderType` by the table of its volume kind: kInsertTypeInvalid for a direction
/// other than buy or sell, an offset above 4 or an order type above 4.
inline uint8_t insertCodeOf(uint8_t direction, uint8_t offsetFlag, uint8_t orderType,
                            bool withMinVolume) {
  if ((direction | offsetFlag | orderType) >= kInsertLookupRows) return kInsertTypeInvalid;
  return kInsertCodeLookup.code[withMinVolume ? 1 : 0][direction][offsetFlag][orderType];
}

/// The code of an order to send: 1 to 40, kInsertTypeNone or kInsertTypeInvalid. A fak order
/// with a minimum volume above 1 has a code of its own. Inline: every order insert reads it.
inline uint8_t insertTypeCode(uint8_t direction, uint8_t offsetFlag, uint8_t orderType,
                              uint32_t minVolume) {
  return insertCodeOf(direction, offsetFlag, orderType, minVolume > 1);
}

// Wire characters of a received order record.
constexpr char kWireDirectionBuy = '0';
constexpr char kWireDirectionSell = '1';
constexpr char kWireTimeConditionIoc = '1';
constexpr char kWireTimeConditionGfd = '3';
constexpr char kWireVolumeConditionAny = '1';
constexpr char kWireVolumeConditionMin = '2';
constexpr char kWireVolumeConditionComplete = '3';

/// The code of a received order, from its time condition, the first character of its offset
/// flags, its direction and its volume condition: a day order with any volume is a limit order,
/// an immediate one is fak (any or minimum volume) or fok (complete volume); every other
/// condition has no code. An offset other than open, close, close-today or close-yesterday
/// counts as open, a direction other than sell counts as buy.
uint8_t receivedInsertType(char timeCondition, char offsetFlag, char direction,
                           char volumeCondition);

}  // namespace kvt
