/*
 * Pairs the free lots of two leg positions into comb details and takes them apart again.
 * pairPositions walks the details of both legs and lets pairDetails make a comb detail per match;
 * splitPositions, starting from a combination, and freeCombinedVolume, starting from one leg
 * position, both come down to splitCombDetail. A step moves the same number of lots on the comb
 * position, the comb detail and both leg details, then tells the money calculator if there is one.
 * The account lists a comb position when its volume rises from zero and drops it when the volume
 * is back at zero.
 */
#include "calc/common/pairing.h"

#include <algorithm>
#include <memory>

#include "foundation/log.h"
#include "model/account.h"
#include "model/instrument.h"
#include "model/money_calculator.h"

namespace kvt {
namespace {

// A direction other than buy or sell answers null just as a missing instrument does, so callers
// need one test for an unusable leg.
KVTPositionInternal* legPositionOf(KVTInstrumentInternal* instrument, uint8_t direction) {
  if (instrument == nullptr) return nullptr;
  if (direction == kLegBuy) return instrument->longPosition;
  if (direction == kLegSell) return instrument->shortPosition;
  return nullptr;
}

KvtAccount* accountOf(const KVTPositionInternal* position) {
  return position == nullptr || position->instrument == nullptr ? nullptr
                                                                : position->instrument->account();
}

/// The account of a comb detail, reached from its left leg.
KvtAccount* accountOf(const KVTCombPositionDetailInternal& detail) {
  return detail.leftDetail == nullptr ? nullptr : accountOf(detail.leftDetail->position);
}

void listOnAccount(KvtAccount* account, KVTCombPositionInternal& combPosition) {
  if (account != nullptr) account->addCombPosition(combPosition.publicPart());
}
void unlistFromAccount(KvtAccount* account, KVTCombPositionInternal& combPosition) {
  if (account != nullptr) account->removeCombPosition(combPosition.publicPart());
}

/// A leg detail by walk position: oldest first, or newest first.
KVTPositionDetailInternal* legDetail(const KVTPositionInternal& position, int step, int count,
                                     PairingOrder order) {
  // With a count of 3, newest first turns steps 0, 1, 2 into indexes 2, 1, 0.
  return position.detail(order == PairingOrder::kOldestFirst ? step : count - 1 - step);
}

/// Moves `lots` of a comb detail back to its legs and books the margin; unlinks it from the
/// legs once empty. The comb detail's own volume is the caller's.
void releaseLegs(KVTCombPositionInternal& combPosition, KVTCombPositionDetailInternal& detail,
                 uint32_t lots, KvtMoneyCalculator* money) {
  combPosition.combPosition = combPosition.combPosition - lots;
  for (KVTPositionDetailInternal* leg : {detail.leftDetail, detail.rightDetail}) {
    if (leg != nullptr) leg->uncombineVolume(lots);
  }
  // The margin is booked after the legs' volumes have moved but while the comb detail is still
  // linked to both legs, so the calculator can reach them through it.
  if (money != nullptr) money->updateUncombinedMargin(&detail, static_cast<int32_t>(lots));
  for (KVTPositionDetailInternal* leg : {detail.leftDetail, detail.rightDetail}) {
    if (leg != nullptr && leg->position != nullptr) leg->position->onUncombined();
  }
  // This test relies on the caller having lowered combinedVolume already. An emptied detail must
  // leave both legs here, since the comb position owns it and the legs only point to it.
  if (static_cast<int32_t>(detail.combinedVolume) <= 0) {
    for (KVTPositionDetailInternal* leg : {detail.leftDetail, detail.rightDetail}) {
      if (leg != nullptr) leg->removeCombPositionDetail(&detail);
    }
  }
}

/// Takes the comb details off the comb position's list, oldest first, freeing up to
/// `volume` lots (below 1: all); answers the lots still wanted.
int64_t splitListed(KVTCombPositionInternal& combPosition, int32_t volume,
                    KvtMoneyCalculator* money) {
  // Example: details of 3 and 4 lots with a volume of 5 free 3 from the first, which leaves the
  // list, then 2 from the second, which stays with 2. When all are wanted, remaining is not
  // counted down and its value means nothing.
  const bool all = volume < 1;
  int64_t remaining = volume;
  // An emptied comb detail leaves the list at once; the next one takes its place.
  for (int i = 0; i < combPosition.getCombPositionDetailCount() && (all || remaining >= 1);) {
    KVTCombPositionDetailInternal* detail = combPosition.getCombPositionDetail(i);
    if (detail == nullptr) break;
    const uint32_t freed =
        splitCombDetail(combPosition, *detail, all ? 0 : static_cast<int32_t>(remaining), money);
    if (!all) remaining -= freed;
    // A detail that was empty to begin with frees 0 lots and is removed here as well, so it cannot
    // stall the walk.
    if (all || static_cast<int32_t>(detail->combinedVolume) < 1) {
      combPosition.removeCombPositionDetail(detail);
    } else {
      ++i;
    }
  }
  return remaining;
}

/// The next comb detail a close frees: the first in the position's split order; when that
/// order holds none although the position still lists comb details (a leg it could not
/// place, such as one with trade ID 0), the oldest of those.
KVTCombPositionDetailInternal* nextToFree(const KVTPositionInternal& position) {
  if (KVTCombPositionDetailInternal* first = position.getFirstCombPositionDetail()) return first;
  const int count = position.combDetailCount();
  for (int i = 0; i < count; ++i) {
    KVTCombPositionDetailInternal* listed = position.combDetail(i);
    if (listed != nullptr && static_cast<int32_t>(listed->combinedVolume) >= 1) return listed;
  }
  return nullptr;
}

}  // namespace

LegPositions legPositionsOf(const KvtCombInstrument& combInstrument) {
  return {legPositionOf(combInstrument.leftInstrument, combInstrument.leftDirection),
          legPositionOf(combInstrument.rightInstrument, combInstrument.rightDirection)};
}

uint32_t pairDetails(KVTCombPositionInternal& combPosition, KVTPositionDetailInternal& left,
                     KVTPositionDetailInternal& right, int32_t limit, KvtMoneyCalculator* money) {
  // The volumes are read as signed, so a count that has wrapped below zero pairs nothing. With 5
  // and 3 free lots, a limit of 2 pairs 2, and a limit of 0, meaning no limit, pairs 3.
  int64_t lots = std::min(int64_t{static_cast<int32_t>(left.uncombinedVolume)},
                          int64_t{static_cast<int32_t>(right.uncombinedVolume)});
  if (lots < 1) return 0;
  if (limit >= 1 && limit < lots) lots = limit;
  const auto paired = static_cast<uint32_t>(lots);
  left.combineVolume(paired);
  right.combineVolume(paired);
  combPosition.combPosition = combPosition.combPosition + paired;

  auto made = std::make_unique<KVTCombPositionDetailInternal>();
  made->leftDetail = &left;
  made->rightDetail = &right;
  made->combinedVolume = paired;
  made->leftTradeID = left.tradeID;
  made->rightTradeID = right.tradeID;
  // Ownership passes to the comb position; the legs get only the plain pointer it returns, so a
  // detail must be unlinked from them before its owner drops it.
  KVTCombPositionDetailInternal* detail = combPosition.addCombPositionDetail(std::move(made));
  left.addCombPositionDetail(detail);
  right.addCombPositionDetail(detail);
  // Called last, when volumes and links are complete on both legs.
  if (money != nullptr) money->updateCombinedMargin(detail, static_cast<int32_t>(paired));
  return paired;
}

// A volume below 1 pairs as much as possible. Example, oldest first: left details 5 and 2, right
// details 3 and 4, volume 6. The first left detail pairs 3 and then 2, the second finds the first
// right detail used up and pairs 1 with the other, making comb details of 3, 2 and 1. If the legs
// run out before the volume is reached, the answer is still kDone.
PairingResult pairPositions(uint8_t combHedgeFlag, KvtCombInstrument* combInstrument,
                            KVTPositionInternal* left, KVTPositionInternal* right, int32_t volume,
                            PairingOrder order, KvtMoneyCalculator* money) {
  if (combInstrument == nullptr || left == nullptr || right == nullptr ||
      combHedgeFlag >= kCombHedgeFlagCount) {
    KVT_LOG_ERROR("combine positions failed, parameter invalid.");
    return PairingResult::kInvalidArgument;
  }
  KVTCombPositionInternal* combPosition = combInstrument->combPositionOf(combHedgeFlag);
  if (combPosition == nullptr) {
    KVT_LOG_ERROR("comb-position is not created.");
    return PairingResult::kNoCombPosition;
  }
  const uint32_t before = combPosition->combPosition;
  const int leftCount = left->detailCount();
  const int rightCount = right->detailCount();
  int64_t remaining = volume;
  for (int l = 0; l < leftCount; ++l) {
    KVTPositionDetailInternal* leftDetail = legDetail(*left, l, leftCount, order);
    if (leftDetail == nullptr) {
      KVT_LOG_ERROR("left position detail is nullptr.");
      continue;
    }
    for (int r = 0; r < rightCount; ++r) {
      // Without a volume, a used-up left detail is the only early end of the inner walk; with one,
      // used-up details simply pair 0 lots.
      if (volume < 1 && static_cast<int32_t>(leftDetail->uncombinedVolume) < 1) break;
      KVTPositionDetailInternal* rightDetail = legDetail(*right, r, rightCount, order);
      if (rightDetail == nullptr) {
        KVT_LOG_ERROR("right position detail is nullptr.");
        continue;
      }
      const int32_t limit = volume < 1 ? 0 : static_cast<int32_t>(remaining);
      // Without a volume, remaining drops below zero and is not consulted, which is why each test
      // of it first checks volume.
      remaining -= pairDetails(*combPosition, *leftDetail, *rightDetail, limit, money);
      // A pairing never takes more than its limit; should it, the walk stops all the same.
      if (volume >= 1 && remaining < 0) KVT_LOG_ERROR("combine position details overflow.");
      if (volume >= 1 && remaining < 1) break;
    }
    if (volume >= 1 && remaining < 1) break;
  }
  // Only the step from zero to some lots lists the comb position, so adding to one that already
  // holds lots does not list it twice.
  if (before == 0 && combPosition->combPosition >= 1) {
    listOnAccount(accountOf(left), *combPosition);
  }
  return PairingResult::kDone;
}

uint32_t splitCombDetail(KVTCombPositionInternal& combPosition,
                         KVTCombPositionDetailInternal& detail, int32_t limit,
                         KvtMoneyCalculator* money) {
  const int32_t held = static_cast<int32_t>(detail.combinedVolume);
  if (held < 1) return 0;
  // For a detail of 5 lots, a limit of 2 frees 2, while a limit of 0 or 9 frees all 5.
  const uint32_t lots = limit < 1 || held <= limit ? uint32_t(held) : uint32_t(limit);
  // Must come before releaseLegs, which unlinks the detail from its legs only if this volume has
  // reached zero.
  detail.combinedVolume = detail.combinedVolume - lots;
  releaseLegs(combPosition, detail, lots, money);
  return lots;
}

PairingResult splitPositions(KvtCombInstrument* combInstrument, int32_t volume,
                             KvtMoneyCalculator* money) {
  const LegPositions legs =
      combInstrument == nullptr ? LegPositions{} : legPositionsOf(*combInstrument);
  const bool rightLegValid =
      combInstrument != nullptr &&
      (combInstrument->rightDirection == kLegBuy || combInstrument->rightDirection == kLegSell);
  if (!rightLegValid || legs.left == nullptr || legs.right == nullptr) {
    KVT_LOG_ERROR("uncombine positions failed, parameter invalid.");
    return PairingResult::kInvalidArgument;
  }
  // Only the comb position under this one hedge flag is split, whereas pairPositions takes the
  // flag from its caller.
  KVTCombPositionInternal* combPosition = combInstrument->combPositionOf(kPairingCombHedgeFlag);
  if (combPosition == nullptr) {
    KVT_LOG_ERROR("comb-position is not created.");
    return PairingResult::kNoCombPosition;
  }
  if (combPosition->getCombPositionDetailCount() == 0) return PairingResult::kDone;
  KvtAccount* account = accountOf(legs.left);
  if (volume < 1) {
    splitListed(*combPosition, 0, money);
    unlistFromAccount(account, *combPosition);
    return PairingResult::kDone;
  }
  const uint32_t before = combPosition->combPosition;
  const int64_t remaining = splitListed(*combPosition, volume, money);
  // A shortfall is only logged: the lots already freed stay free and the answer is still kDone.
  if (remaining >= 1) {
    KVT_LOG_ERROR(
        "[COMB-DEBUG] uncombine comb-position details occurs error: remainingVolume=%d, "
        "maxVolume=%d.",
        static_cast<int>(remaining), static_cast<int>(volume));
  }
  if (before >= 1 && static_cast<int32_t>(combPosition->combPosition) <= 0) {
    unlistFromAccount(account, *combPosition);
  }
  return PairingResult::kDone;
}

// Frees lots of one leg position, possibly across several comb positions, and the opposite legs
// are freed along with them. A volume below 1 does nothing here, unlike in splitPositions, where
// it means everything.
void freeCombinedVolume(KVTPositionInternal& position, int32_t volume, KvtMoneyCalculator* money) {
  if (volume < 1) return;
  int64_t freed = 0;
  while (freed < volume) {
    KVTCombPositionDetailInternal* detail = nextToFree(position);
    if (detail == nullptr || detail->combPosition == nullptr) {
      KVT_LOG_ERROR(
          "[COMB-DEBUG] uncombine position error, comb-position volume not enough, "
          "volume=%d/%d.",
          static_cast<int>(freed), static_cast<int>(volume));
      return;
    }
    KVTCombPositionInternal& combPosition = *detail->combPosition;
    const uint32_t before = combPosition.combPosition;
    // Account and earlier volume are read before the split, because the split may unlink the
    // detail from its legs and changes the volume.
    KvtAccount* account = accountOf(*detail);
    const uint32_t lots =
        splitCombDetail(combPosition, *detail, static_cast<int32_t>(volume - freed), money);
    if (lots == 0) {
      // An empty comb detail still in the split order frees nothing: take it out, go on.
      position.removeCombPositionDetail(detail);
      continue;
    }
    freed += lots;
    if (before >= 1 && static_cast<int32_t>(combPosition.combPosition) <= 0) {
      unlistFromAccount(account, combPosition);
    }
  }
}

}  // namespace kvt
