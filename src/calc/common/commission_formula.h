// Commission of orders and trades: which rate pair applies, at which price, and how a close
// splits between close-today and close rates by the volume opened today.
#pragma once

#include <cstdint>

#include <kvt/kvt_records.h>

#include "calc/common/event_side.h"
#include "model/instrument.h"

namespace kvt {

/// One pair of commission rates.
struct RatePair {
  double byMoney = 0;
  double byVolume = 0;
};

enum class CommissionPair : uint8_t { kNone, kOpen, kClose, kCloseToday, kExercise };

RatePair ratePairOf(const KVTCommissionRatio& ratio, CommissionPair which);

/// lots x byMoney x price x multiple + lots x byVolume; negative lots give the release.
constexpr double commissionOf(RatePair pair, double lots, double price, double multiple) {
  return lots * pair.byMoney * price * multiple + lots * pair.byVolume;
}

/// The pair an order freezes with: the exercise pair for an exercise buy, else `others`
/// (the open pair on most exchanges, the close pair on CFFEX), for opens and closes alike.
constexpr CommissionPair frozenPairOf(uint8_t category, uint8_t direction, CommissionPair others) {
  return isExerciseBuy(category, direction) ? CommissionPair::kExercise : others;
}

/// The pair a trade pays by its own offset: open, close today, or close (close, force close,
/// close yesterday); any other offset pays nothing.
CommissionPair tradePairByOffset(uint8_t offset);

/// The price an order's frozen amounts are valued at: its own, or for a market order the
/// price the market data values market orders at.
double orderBasisPrice(const KVTInstrumentInternal& instrument, uint8_t orderType,
                       double orderPrice);

/// A close charged by the volume opened today, whatever its offset says: today's lots at
/// close-today rates first, the rest at close rates, blended per lot.
struct TodaySplit {
  RatePair pair;
  int32_t todayVolumeLeft;
};
TodaySplit splitByTodayVolume(const KVTCommissionRatio& ratio, int32_t todayVolume,
                              uint32_t tradeVolume);

}  // namespace kvt
