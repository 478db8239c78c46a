// The freeze protocol every frozen quantity of an order follows (volumes, margin, premium,
// commission): an order event becomes a signed number of lots to book, or nothing, so that
// each calculator has one booking function for freezes and releases alike.
#pragma once

#include <cstdint>
#include <optional>

#include "model/order.h"

namespace kvt {

/// What happened to the order.
enum class OrderEvent : uint8_t {
  kFreeze,         // the order is live: freeze its whole volume, once
  kRelease,        // the order is gone: release its whole volume, once
  kReleaseRemain,  // the order was canceled: release the volume not traded
  kReleaseTrade,   // part of the order traded: release the trade's volume
};

/// The pair of calculation-flag bits that guards one frozen quantity.
struct FreezeBits {
  uint16_t frozen;
  uint16_t unfrozen;
};

/// The volumes of the order (and of its trade) that an event reads.
struct OrderLots {
  uint32_t volume;       // ordered
  int32_t tradedVolume;  // traded so far
  uint32_t tradeVolume;  // of the trade being released; 0 for order events
};

/// The lots an event concerns, whatever the flags say: the whole volume to freeze or to
/// release, the volume not traded, or the trade's volume (all releases negative).
int64_t signedLotsOf(OrderEvent event, const OrderLots& lots);

/// The lots to book for `event`: positive to freeze, negative to release; none when the flags
/// say this event was booked already (or nothing was frozen). Sets the bits it owes:
/// a freeze its frozen bit; a release its unfrozen bit; a remaining release its unfrozen bit
/// only when nothing has traded, so that trades reported after the cancel still release
/// their lots; a trade release no bit.
std::optional<int64_t> lotsToBook(uint16_t& calcFlags, FreezeBits bits, OrderEvent event,
                                  const OrderLots& lots);

/// Whether an exercise order books `event`. An exercise never trades, so the first of its
/// releases (the whole order's, or the remainder's at a cancel) gives back all it froze and
/// marks the order released; a trade release would give it back twice.
constexpr bool exerciseBooks(OrderEvent event) {
  return event != OrderEvent::kReleaseTrade;
}

/// Whether releases may still run: frozen, and not yet released.
constexpr bool mayRelease(uint16_t calcFlags, FreezeBits bits) {
  return (calcFlags & bits.frozen) != 0 && (calcFlags & bits.unfrozen) == 0;
}

inline constexpr FreezeBits kPositionBits{kCalcPositionFrozen, kCalcPositionUnfrozen};
inline constexpr FreezeBits kMarginBits{kCalcMarginFrozen, kCalcMarginUnfrozen};
inline constexpr FreezeBits kCommissionBits{kCalcCommissionFrozen, kCalcCommissionUnfrozen};
inline constexpr FreezeBits kPremiumBits{kCalcPremiumFrozen, kCalcPremiumUnfrozen};

/// The same for an order record and, for a trade release, the trade's volume.
int64_t signedLotsOf(const KVTOrderInternal& order, OrderEvent event, uint32_t tradeVolume = 0);

/// The same on an order record: its calculation flags, volume and traded volume, and for a
/// trade release the trade's volume.
std::optional<int64_t> lotsToBook(KVTOrderInternal& order, FreezeBits bits, OrderEvent event,
                                  uint32_t tradeVolume = 0);

}  // namespace kvt
