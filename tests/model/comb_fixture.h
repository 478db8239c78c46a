// Comb details for the tests of the orderings: leg holdings of a long and a short position,
// paired under comb instruments of chosen priorities.
#pragma once

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "model/comb_instrument.h"
#include "model/instrument.h"
#include "model/model_context.h"
#include "model/position.h"

namespace kvt::model_test {

/// The trade ID the day is read from: yesterday's holdings carry -1 and no opening trade.
inline constexpr int64_t kYesterday = -1;

/// A long position on the left leg instrument and a short one on the right leg instrument.
/// With `context`, the positions order their comb details as the storage's positions do.
class CombBook {
 public:
  explicit CombBook(KvtModelContext* context = nullptr)
      : longPosition(context), shortPosition(context) {
    leftInstrument.setID("m2509");
    rightInstrument.setID("m2601");
    longPosition.setDirection(KVT_POSITION_DIRECTION_LONG);
    longPosition.setInstrument(&leftInstrument);
    shortPosition.setDirection(KVT_POSITION_DIRECTION_SHORT);
    shortPosition.setInstrument(&rightInstrument);
  }

  /// A comb instrument whose comb hedge flag 1 has `priority` and a comb position.
  KvtCombInstrument* combInstrument(int32_t priority) {
    auto& made = combInstruments_.emplace_back(std::make_unique<KvtCombInstrument>());
    made->setID("SP m2509&m2601");
    made->combPriority[1] = priority;
    made->initCombPosition(1);
    return made.get();
  }

  /// A holding of `position`: yesterday's when `tradeID` is kYesterday or `today` is false,
  /// else opened today by a trade of that ID.
  KVTPositionDetailInternal* holding(KVTPositionInternal& position, int64_t tradeID, bool today) {
    KVTPositionDetailInternal* detail = nullptr;
    if (today) {
      KVTTrade& trade = trades_.emplace_back();
      std::memset(&trade, 0, sizeof trade);
      trade.tradeID = tradeID;
      trade.volume = 10;
      detail = position.addTradePositionDetail(&trade);
    } else {
      detail = position.addHistoryPositionDetail(10, 3000.0);
      detail->tradeID = tradeID;
    }
    return detail;
  }

  /// A comb detail pairing a long holding (left leg) with a short holding (right leg); legs
  /// given as (trade ID, today).
  KVTCombPositionDetailInternal* pair(KvtCombInstrument* combInstrument, int64_t leftID,
                                      bool leftToday, int64_t rightID, bool rightToday) {
    return pairOf(combInstrument, holding(longPosition, leftID, leftToday),
                  holding(shortPosition, rightID, rightToday));
  }

  /// Shorthand: a leg is today's when its trade ID is not kYesterday.
  KVTCombPositionDetailInternal* pair(KvtCombInstrument* combInstrument, int64_t leftID,
                                      int64_t rightID) {
    return pair(combInstrument, leftID, leftID != kYesterday, rightID, rightID != kYesterday);
  }

  KVTCombPositionDetailInternal* pairOf(KvtCombInstrument* combInstrument,
                                        KVTPositionDetailInternal* left,
                                        KVTPositionDetailInternal* right) {
    KVTCombPositionInternal* combPosition = combInstrument->combPositionOf(1);
    KVTCombPositionDetailInternal* detail =
        combPosition->addCombPositionDetail(std::make_unique<KVTCombPositionDetailInternal>());
    detail->leftDetail = left;
    detail->rightDetail = right;
    detail->leftTradeID = left->tradeID;
    detail->rightTradeID = right->tradeID;
    detail->combinedVolume = 1;
    return detail;
  }

  /// Registers the pair with both leg holdings, and so with both positions.
  void registerPair(KVTCombPositionDetailInternal* detail) {
    detail->leftDetail->addCombPositionDetail(detail);
    detail->rightDetail->addCombPositionDetail(detail);
  }
  void unregisterPair(KVTCombPositionDetailInternal* detail) {
    detail->leftDetail->removeCombPositionDetail(detail);
    detail->rightDetail->removeCombPositionDetail(detail);
  }

  KVTInstrumentInternal leftInstrument;
  KVTInstrumentInternal rightInstrument;
  KVTPositionInternal longPosition;
  KVTPositionInternal shortPosition;

 private:
  std::deque<KVTTrade> trades_;
  std::vector<std::unique_ptr<KvtCombInstrument>> combInstruments_;
};

}  // namespace kvt::model_test
