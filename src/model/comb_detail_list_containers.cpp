/*
 * Places comb details in a list by the order each container keeps. The ordered pushes read trade
 * IDs through pairOf and hand a comparison to insertFromBack or insertFromFront, which walks from
 * that end and inserts beside the first element accepted. Whether the comparison is strict decides
 * on which side of equal IDs a detail lands. A null detail is refused before list() is called, so
 * a refused push never creates the list. The removeNotHeld overrides run once remove has searched
 * an existing list in vain.
 */
#include "model/comb_detail_list_containers.h"

#include "foundation/log.h"
#include "model/comb_instrument.h"
#include "model/comb_position.h"
#include "model/record_text.h"

namespace kvt {
namespace {

// A detail's trade-ID pair as recorded on it, the given side first; read by value, the
// record being packed.
struct TradeIDPair {
  int64_t first;
  int64_t second;
};

// Any side but the right puts the left ID first: left 5 and right 9 give {9, 5} for the right
// side, else {5, 9}.
TradeIDPair pairOf(const KVTCombPositionDetailInternal* detail, uint32_t firstSide) {
  const int64_t left = detail->leftTradeID;
  const int64_t right = detail->rightTradeID;
  return firstSide == kSortByRightLeg ? TradeIDPair{right, left} : TradeIDPair{left, right};
}

// The second ID decides only between equal first ones: {5, 9} is smaller than {6, 1} and than {5,
// 10}.
bool isSmaller(TradeIDPair a, TradeIDPair b) {
  return a.first < b.first || (a.first == b.first && a.second < b.second);
}

bool isEqual(TradeIDPair a, TradeIDPair b) {
  return a.first == b.first && a.second == b.second;
}

}  // namespace

// A missing link gives an empty ID, so the error log in removeNotHeld can print a detail that has
// no comb position.
std::string combInstrumentIDOf(const KVTCombPositionDetailInternal* detail) {
  const KVTCombPositionInternal* combPosition = detail->combPosition;
  if (combPosition == nullptr || combPosition->combInstrument == nullptr) return {};
  return std::string(boundedText(combPosition->combInstrument->combInstrumentID));
}

int32_t KvtCombPositionDetailListContainer::pushBack(KVTCombPositionDetailInternal* detail) {
  if (detail == nullptr) return kCombDetailRefused;
  list().push_back(detail);
  return kCombDetailOk;
}

int32_t KvtCombPositionDetailListContainer::pushFront(KVTCombPositionDetailInternal* detail) {
  if (detail == nullptr) return kCombDetailRefused;
  list().push_front(detail);
  return kCombDetailOk;
}

int32_t KvtCombPositionDetailListContainer::removeNotHeld(KVTCombPositionDetailInternal* detail) {
  const int64_t left = detail->leftTradeID;
  const int64_t right = detail->rightTradeID;
  KVT_LOG_ERROR("[%p-%p][%s][%s-%d] comb-detail not found: left-trade-id=%ld, right-trade-id=%ld",
                static_cast<const void*>(this), static_cast<const void*>(detail), name().c_str(),
                combInstrumentIDOf(detail).c_str(), static_cast<int>(detail->serial),
                static_cast<long>(left), static_cast<long>(right));
  return kCombDetailOk;
}

int32_t KvtCombPositionDetailTradeIDSortedContainer::pushBack(
    KVTCombPositionDetailInternal* detail) {
  if (detail == nullptr) return kCombDetailRefused;
  const TradeIDPair id = pairOf(detail, kSortByLeftLeg);
  return insertFromBack(list(), detail, [&](const KVTCombPositionDetailInternal* element) {
    const TradeIDPair held = pairOf(element, kSortByLeftLeg);
    // Accepting an equal pair ends the walk at the last of them, which keeps equal pairs in
    // arrival order.
    if (isEqual(held, id)) {
      KVT_LOG_WARN("combDetail tradeID conflicted: leftTradeID: %d, rightTradeID=%d",
                   static_cast<int>(id.first), static_cast<int>(id.second));
      return true;
    }
    return isSmaller(held, id);
  });
}

int32_t KvtCombPositionDetailTradeIDSortedContainer::pushFront(
    KVTCombPositionDetailInternal* detail) {
  if (detail == nullptr) return kCombDetailRefused;
  const TradeIDPair id = pairOf(detail, kSortByLeftLeg);
  // Only a strictly larger pair stops the walk, so an equal one is passed without a warning: with
  // (1,2) and (3,1) held, another (1,2) goes between them.
  return insertFromFront(list(), detail, [&](const KVTCombPositionDetailInternal* element) {
    return isSmaller(id, pairOf(element, kSortByLeftLeg));
  });
}

int32_t KvtCombPositionDetailTradeIDSortedContainer::removeNotHeld(
    KVTCombPositionDetailInternal* detail) {
  (void)detail;
  KVT_LOG_ERROR("comb-position-detail not found.");
  return kCombDetailNotPlaced;
}

int32_t KvtCombPositionDetailSortedListContainer::pushBack(KVTCombPositionDetailInternal* detail) {
  if (detail == nullptr) return kCombDetailRefused;
  // Without an order to keep there is no walk, so a detail pushed twice is held twice.
  if (!ordering()) {
    list().push_back(detail);
    return kCombDetailOk;
  }
  return sortType() == kSortAscending ? insertAscendingFromBack(detail)
                                      : insertDescendingFromBack(detail);
}

// With (5,1) and (5,3) held, (5,2) passes (5,3), stops at (5,1) and goes between them.
int32_t KvtCombPositionDetailSortedListContainer::insertAscendingFromBack(
    KVTCombPositionDetailInternal* detail) {
  const TradeIDPair id = pairOf(detail, sortSide());
  // Strictly smaller: a detail with an equal pair goes before the equal ones.
  return insertFromBack(list(), detail, [&](const KVTCombPositionDetailInternal* element) {
    return isSmaller(pairOf(element, sortSide()), id);
  });
}

int32_t KvtCombPositionDetailSortedListContainer::insertDescendingFromBack(
    KVTCombPositionDetailInternal* detail) {
  const int64_t id = pairOf(detail, sortSide()).first;
  // Accepting equal IDs keeps them in arrival order: with 9, 7, 7, 4 held, a new 7 goes after the
  // second 7.
  return insertFromBack(list(), detail, [&](const KVTCombPositionDetailInternal* element) {
    return pairOf(element, sortSide()).first >= id;
  });
}

int32_t KvtCombPositionDetailSortedListContainer::pushFront(KVTCombPositionDetailInternal* detail) {
  if (detail == nullptr) return kCombDetailRefused;
  if (!ordering()) {
    list().push_front(detail);
    return kCombDetailOk;
  }
  // Both directions compare the sort-leg ID alone and stop at an equal one, so the newest front
  // push leads its equals: in 3, 5, 5, 8 a new 5 goes before the first 5.
  const int64_t id = pairOf(detail, sortSide()).first;
  const bool ascending = sortType() == kSortAscending;
  return insertFromFront(list(), detail, [&](const KVTCombPositionDetailInternal* element) {
    const int64_t held = pairOf(element, sortSide()).first;
    return ascending ? held >= id : held <= id;
  });
}

int32_t KvtCombPositionDetailSortedListContainer::removeNotHeld(
    KVTCombPositionDetailInternal* detail) {
  (void)detail;
  return kCombDetailRefused;
}

int32_t KvtCombPositionDetailPartSortedListContainer::insertAscendingFromBack(
    KVTCombPositionDetailInternal* detail) {
  const int64_t id = pairOf(detail, sortSide()).first;
  // With 3, 5, 5, 8 held, a new 5 goes after the second 5 whatever the other legs' IDs are.
  return insertFromBack(list(), detail, [&](const KVTCombPositionDetailInternal* element) {
    return pairOf(element, sortSide()).first <= id;
  });
}

}  // namespace kvt
