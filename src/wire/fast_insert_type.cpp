#include "wire/fast_insert_type.h"

namespace kvt {
namespace {

constexpr int kDirections = 2;
constexpr int kOffsets = 5;
constexpr int kOrderTypes = 5;
using InsertCodeTable = uint8_t[kDirections][kOffsets][kOrderTypes];

// [direction - 1][offset][order type]: limit, fak, fok, market, fifth type. Per offset and
// direction the limit codes run 1 to 8, the fak/fok codes three in a row from 9 (fak, fak with
// a minimum volume, fok), the fifth type 33 to 40; force-close and market have none.
constexpr InsertCodeTable kAnyVolume = {
    // buy: open, close, force-close, close-today, close-yesterday
    {{1, 9, 11, 0, 33},
     {3, 15, 17, 0, 35},
     {0, 0, 0, 0, 0},
     {5, 21, 23, 0, 37},
     {7, 27, 29, 0, 39}},
    // sell
    {{2, 12, 14, 0, 34},
     {4, 18, 20, 0, 36},
     {0, 0, 0, 0, 0},
     {6, 24, 26, 0, 38},
     {8, 30, 32, 0, 40}},
};
// The same with a minimum volume above 1: only the fak column differs.
constexpr InsertCodeTable kMinVolume = {
    // buy: open, close, force-close, close-today, close-yesterday
    {{1, 10, 11, 0, 33},
     {3, 16, 17, 0, 35},
     {0, 0, 0, 0, 0},
     {5, 22, 23, 0, 37},
     {7, 28, 29, 0, 39}},
    // sell
    {{2, 13, 14, 0, 34},
     {4, 19, 20, 0, 36},
     {0, 0, 0, 0, 0},
     {6, 25, 26, 0, 38},
     {8, 31, 32, 0, 40}},
};

// How a received order's conditions read as a request: limit, fak (either table) or fok.
struct ReceivedKind {
  char timeCondition;
  char volumeCondition;
  uint8_t orderType;
  bool withMinVolume;
};
constexpr ReceivedKind kReceivedKinds[] = {
    {kWireTimeConditionGfd, kWireVolumeConditionAny, kFastOrderTypeLimit, false},
    {kWireTimeConditionIoc, kWireVolumeConditionAny, kFastOrderTypeFak, false},
    {kWireTimeConditionIoc, kWireVolumeConditionMin, kFastOrderTypeFak, true},
    {kWireTimeConditionIoc, kWireVolumeConditionComplete, kFastOrderTypeFok, false},
};

uint8_t offsetOfWire(char offsetFlag) {
  switch (offsetFlag) {
    case '1':
      return kFastOffsetClose;
    case '3':
      return kFastOffsetCloseToday;
    case '4':
      return kFastOffsetCloseYesterday;
    default:
      return kFastOffsetOpen;
  }
}

uint8_t codeOf(uint8_t direction, uint8_t offsetFlag, uint8_t orderType, bool withMinVolume) {
  if ((direction != kFastDirectionBuy && direction != kFastDirectionSell) ||
      offsetFlag >= kOffsets || orderType >= kOrderTypes) {
    return kInsertTypeInvalid;
  }
  const InsertCodeTable& table = withMinVolume ? kMinVolume : kAnyVolume;
  return table[direction - 1][offsetFlag][orderType];
}

}  // namespace

uint8_t insertTypeCode(uint8_t direction, uint8_t offsetFlag, uint8_t orderType,
                       uint32_t minVolume) {
  return codeOf(direction, offsetFlag, orderType, minVolume > 1);
}

uint8_t receivedInsertType(char timeCondition, char offsetFlag, char direction,
                           char volumeCondition) {
  const uint8_t side = direction == kWireDirectionSell ? kFastDirectionSell : kFastDirectionBuy;
  for (const ReceivedKind& kind : kReceivedKinds) {
    if (kind.timeCondition == timeCondition && kind.volumeCondition == volumeCondition) {
      return codeOf(side, offsetOfWire(offsetFlag), kind.orderType, kind.withMinVolume);
    }
  }
  return kInsertTypeNone;
}

}  // namespace kvt
