#include "wire/fast_insert_type.h"

#include <iterator>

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

constexpr InsertCodeLookup lookupOf(const InsertCodeTable& anyVolume,
                                    const InsertCodeTable& minVolume) {
  InsertCodeLookup lookup{};
  for (unsigned table = 0; table < std::size(lookup.code); ++table) {
    for (unsigned direction = 0; direction < kInsertLookupRows; ++direction) {
      for (unsigned offset = 0; offset < kInsertLookupRows; ++offset) {
        for (unsigned type = 0; type < kInsertLookupRows; ++type) {
          const bool known = (direction == kFastDirectionBuy || direction == kFastDirectionSell) &&
                             offset < kOffsets && type < kOrderTypes;
          const InsertCodeTable& codes = table == 0 ? anyVolume : minVolume;
          lookup.code[table][direction][offset][type] =
              known ? codes[direction - 1][offset][type] : kInsertTypeInvalid;
        }
      }
    }
  }
  return lookup;
}

}  // namespace

constexpr InsertCodeLookup kInsertCodeLookup = lookupOf(kAnyVolume, kMinVolume);

namespace {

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

}  // namespace

uint8_t receivedInsertType(char timeCondition, char offsetFlag, char direction,
                           char volumeCondition) {
  const uint8_t side = direction == kWireDirectionSell ? kFastDirectionSell : kFastDirectionBuy;
  for (const ReceivedKind& kind : kReceivedKinds) {
    if (kind.timeCondition == timeCondition && kind.volumeCondition == volumeCondition) {
      return insertCodeOf(side, offsetOfWire(offsetFlag), kind.orderType, kind.withMinVolume);
    }
  }
  return kInsertTypeNone;
}

}  // namespace kvt
