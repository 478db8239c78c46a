// The legs of a comb detail as an ordering sees them: the leg it sorts by, the other leg,
// their days and trade IDs, and the names of the groups they are kept in.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "model/comb_detail_container.h"
#include "model/comb_position_detail.h"
#include "model/position_detail.h"

namespace kvt {

/// A trade ID of 0 marks a leg that cannot be ordered.
inline constexpr int64_t kInvalidLegTradeID = 0;

/// The leg a container of sort side `side` orders by; null for an invalid side or a missing
/// leg.
inline KVTPositionDetailInternal* sortLegOf(const KVTCombPositionDetailInternal* detail,
                                            uint32_t side) {
  if (side == kSortByLeftLeg) return detail->leftDetail;
  if (side == kSortByRightLeg) return detail->rightDetail;
  return nullptr;
}

inline uint32_t otherSideOf(uint32_t side) {
  return side == kSortByLeftLeg ? kSortByRightLeg : kSortByLeftLeg;
}

inline KVTPositionDetailInternal* otherLegOf(const KVTCombPositionDetailInternal* detail,
                                             uint32_t side) {
  return sortLegOf(detail, otherSideOf(side));
}

inline int64_t tradeIDOf(const KVTPositionDetailInternal* leg) {
  const int64_t id = leg->tradeID;
  return id;
}

/// A leg is yesterday's when it has no opening trade; its trade ID never decides the day.
inline bool isYesterdayLeg(const KVTPositionDetailInternal* leg) {
  return leg->isYesterday();
}

/// The days of a group's first detail, own leg then other leg: p(osition) y(esterday) or
/// t(oday), s(econd leg) y or t.
inline std::string_view dayPrefixOf(const KVTPositionDetailInternal* ownLeg,
                                    const KVTPositionDetailInternal* otherLeg) {
  const bool ownYesterday = isYesterdayLeg(ownLeg);
  const bool otherYesterday = otherLeg == nullptr || isYesterdayLeg(otherLeg);
  if (ownYesterday) return otherYesterday ? "pysy" : "pyst";
  return otherYesterday ? "ptsy" : "ptst";
}

/// prefix + "-left-" or "-right-" + "long-" or "short-" + the own leg's instrument ID.
std::string combDetailGroupName(std::string_view prefix, uint32_t side,
                                const KVTPositionDetailInternal* ownLeg);

/// A list of comb details, walked from the end that suits the insert.
using CombDetailList = std::list<KVTCombPositionDetailInternal*>;

/// Walks from the last element: the very detail stops with -2; otherwise the detail goes
/// right after the first element that `goesAfter` accepts, or at the front.
template <class GoesAfter>
int32_t insertFromBack(CombDetailList& list, KVTCombPositionDetailInternal* detail,
                       GoesAfter goesAfter) {
  for (auto it = list.end(); it != list.begin();) {
    --it;
    if (*it == detail) return kCombDetailNotPlaced;
    if (goesAfter(*it)) {
      list.insert(std::next(it), detail);
      return kCombDetailOk;
    }
  }
  list.push_front(detail);
  return kCombDetailOk;
}

/// Walks from the first element: the very detail stops with -2; otherwise the detail goes
/// right before the first element that `goesBefore` accepts, or at the end.
template <class GoesBefore>
int32_t insertFromFront(CombDetailList& list, KVTCombPositionDetailInternal* detail,
                        GoesBefore goesBefore) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (*it == detail) return kCombDetailNotPlaced;
    if (goesBefore(*it)) {
      list.insert(it, detail);
      return kCombDetailOk;
    }
  }
  list.push_back(detail);
  return kCombDetailOk;
}

/// Erases the first occurrence; false when it is not held.
inline bool eraseFirst(CombDetailList& list, const KVTCombPositionDetailInternal* detail) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (*it == detail) {
      list.erase(it);
      return true;
    }
  }
  return false;
}

inline bool holds(const CombDetailList& list, const KVTCombPositionDetailInternal* detail) {
  for (const KVTCombPositionDetailInternal* held : list) {
    if (held == detail) return true;
  }
  return false;
}

}  // namespace kvt
