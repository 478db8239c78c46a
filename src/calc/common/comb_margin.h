// Combination margins of the single-side family: a comb detail pairs a long and a short leg
// detail, and the pair pays one combination margin instead of the legs' full margins. The
// comb type chooses how much of the legs' margin the pair keeps; the legs' charged margin
// and the account give up the rest, and get it back when the pair is split.
#pragma once

#include <cstdint>

#include "calc/common/single_side_formulas.h"
#include "model/comb_position_detail.h"

namespace kvt {

/// Which leg a rule favoured, kept on the comb detail.
enum CombLegChoice : uint8_t { kRightLegChosen = 0, kLeftLegChosen = 1 };

/// The comb types the rules know; a higher type is refused.
inline constexpr uint8_t kMaxCombType = 10;

/// Books `volume` lots newly combined in `detail`: its leg margin and comb margin (and its
/// comb position's sums), the leg positions' charged margin and the account's margin.
/// 0; -26025 for a comb type above 10; -10001 for a detail without its links.
int32_t updateCombinedMargin(const SingleSideFormulas& formulas,
                             KVTCombPositionDetailInternal* detail, int32_t volume);
/// Undoes the same for `volume` lots taken out of `detail`.
int32_t updateUncombinedMargin(const SingleSideFormulas& formulas,
                               KVTCombPositionDetailInternal* detail, int32_t volume);

}  // namespace kvt
