// Pairing leg position details into comb details, and splitting them again: for a reported
// combination or split, and to free combined lots of a position before a close. The
// combinators of the exchanges that combine locally are thin over these.
#pragma once

#include <cstdint>

#include "model/comb_instrument.h"
#include "model/comb_position.h"
#include "model/position.h"

namespace kvt {

class KvtMoneyCalculator;

/// The leg positions of a comb instrument: a buy leg is the instrument's long position, a sell
/// leg its short position, any other leg none.
struct LegPositions {
  KVTPositionInternal* left = nullptr;
  KVTPositionInternal* right = nullptr;
};
LegPositions legPositionsOf(const KvtCombInstrument& combInstrument);

/// The comb hedge flag every local combination works on, whatever the caller names.
inline constexpr uint8_t kPairingCombHedgeFlag = 1;

/// How the walks over the leg details run.
enum class PairingOrder : uint8_t {
  kOldestFirst,  // a reported combination
  kNewestFirst,  // the start of day
};

/// Why a pairing or a split did nothing; the combinators answer their own codes for them.
enum class PairingResult : uint8_t { kDone, kInvalidArgument, kNoCombPosition };

/// Pairs what the two details have uncombined, at most `limit` when it is 1 or more: both
/// details and the comb position move the lots, a comb detail is made and listed on the
/// comb position and both legs, and the money calculator (may be null) books its margin.
/// Answers the lots paired.
uint32_t pairDetails(KVTCombPositionInternal& combPosition, KVTPositionDetailInternal& left,
                     KVTPositionDetailInternal& right, int32_t limit, KvtMoneyCalculator* money);

/// Pairs the details of two leg positions under the comb position of `combHedgeFlag`, up to
/// `volume` (below 1: all that pairs). A comb position that comes to hold lots joins the
/// account's list.
PairingResult pairPositions(uint8_t combHedgeFlag, KvtCombInstrument* combInstrument,
                            KVTPositionInternal* left, KVTPositionInternal* right, int32_t volume,
                            PairingOrder order, KvtMoneyCalculator* money);

/// Frees up to `limit` lots (below 1: all) of one comb detail: the comb detail, the comb
/// position and both legs move the lots back, the money calculator books the margin, and an
/// emptied comb detail leaves both legs' lists. Answers the lots freed.
uint32_t splitCombDetail(KVTCombPositionInternal& combPosition,
                         KVTCombPositionDetailInternal& detail, int32_t limit,
                         KvtMoneyCalculator* money);

/// A reported split of `volume` lots (below 1: all) of the comb instrument's comb position,
/// oldest comb details first. Emptied comb details leave the comb position's list but stay
/// allocated until the reset, since the user may hold them. A comb position emptied (or
/// split whole) leaves the account's list.
PairingResult splitPositions(KvtCombInstrument* combInstrument, int32_t volume,
                             KvtMoneyCalculator* money);

/// Frees `volume` lots of a position from its comb details in their split order, before a
/// close takes them; comb details the split order could not place follow, oldest first.
/// Emptied comb details stay on their comb position's list.
void freeCombinedVolume(KVTPositionInternal& position, int32_t volume, KvtMoneyCalculator* money);

}  // namespace kvt
