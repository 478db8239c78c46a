// Margin booking under the larger-side rule: the sides of a netting level (an instrument, a
// product or a product group) are charged only for the larger of their long and short margin,
// and open orders freeze only what they would add to that larger side. Instruments outside the
// rule count fully on both sides. The exchanges differ in the level that nets and in a few
// visible details, each a field of their row.
#pragma once

#include <cstdint>

#include "calc/common/event_side.h"
#include "model/instrument.h"

namespace kvt {

/// The level whose long and short sides net: how many levels above the instrument it is.
enum class NettingLevel : uint8_t { kInstrument = 0, kProduct = 1, kProductGroup = 2 };

/// What sets one exchange's larger-side booking apart.
struct LargerSideRule {
  NettingLevel level;
  /// Every instrument follows the rule, whatever its single-side flag says.
  bool everyInstrument;
  /// An instrument without its product and both positions books nothing; otherwise what is
  /// there is booked.
  bool needsLinks;
  /// The netting level's charge and frozen charge also go to the levels above it; otherwise
  /// only the account sees their change.
  bool chargeGoesUp;
};

/// SHFE and INE: a product nets, over its single-side instruments.
inline constexpr LargerSideRule kLargerSideByProduct{NettingLevel::kProduct, false, true, true};
/// CZCE: each instrument nets its own sides, and no level above it sees the charge.
inline constexpr LargerSideRule kLargerSideByInstrument{NettingLevel::kInstrument, true, true,
                                                        false};
/// CFFEX: a product group nets, so that the products of one group net against each other.
inline constexpr LargerSideRule kLargerSideByGroup{NettingLevel::kProductGroup, false, false, true};

/// Whether the instrument has what the booking writes to: its product and both positions.
inline bool hasLargerSideLinks(const KVTInstrumentInternal& instrument) {
  return instrument.product != nullptr && instrument.longPosition != nullptr &&
         instrument.shortPosition != nullptr;
}

/// Adds `amount` (negative to release) to the margin of a side: on the position, the
/// instrument and every level up; then the netting level's charge moves to its larger side (the
/// short side on equal sides), the positions of its instruments under the rule carry it there,
/// and the change goes on as the rule says and to the account. Last, the frozen charge is
/// measured again against the new charge.
/// `kRule` is one of the rows above.
template <const LargerSideRule& kRule>
void addLargerSideMargin(KVTInstrumentInternal& instrument, Side side, double amount);

/// Adds `amount` (negative to release) to the frozen margin of a side (and to the other side's
/// totals for an instrument outside the rule), then refreshes the netting level's frozen
/// charge: how far its larger side grows with the open orders beyond what it is charged.
template <const LargerSideRule& kRule>
void addLargerSideFrozenMargin(KVTInstrumentInternal& instrument, Side side, double amount);

}  // namespace kvt
