/*
 * Decides whether an order event still has to be booked and for how many lots, using a frozen and
 * an unfrozen bit as memory. An order of 10 lots books +10, a trade of 4 books -4, and a cancel
 * then books -6, which brings the sum back to zero.
 */
#include "calc/common/order_event.h"

namespace kvt {

int64_t signedLotsOf(OrderEvent event, const OrderLots& lots) {
  switch (event) {
    case OrderEvent::kFreeze:
      return int64_t{lots.volume};
    case OrderEvent::kRelease:
      // The volume is unsigned, so it is widened to a signed type before the minus sign; otherwise
      // it would wrap around.
      return -int64_t{lots.volume};
    case OrderEvent::kReleaseRemain:
      return -(int64_t{lots.volume} - int64_t{lots.tradedVolume});
    case OrderEvent::kReleaseTrade:
      return -int64_t{lots.tradeVolume};
  }
  return 0;
}

std::optional<int64_t> lotsToBook(uint16_t& calcFlags, FreezeBits bits, OrderEvent event,
                                  const OrderLots& lots) {
  if (event == OrderEvent::kFreeze) {
    if ((calcFlags & bits.frozen) != 0) return std::nullopt;
    calcFlags |= bits.frozen;
  } else {
    if (!mayRelease(calcFlags, bits)) return std::nullopt;
    if (event == OrderEvent::kRelease) calcFlags |= bits.unfrozen;
    if (event == OrderEvent::kReleaseRemain && lots.tradedVolume == 0) calcFlags |= bits.unfrozen;
  }
  return signedLotsOf(event, lots);
}

int64_t signedLotsOf(const KVTOrderInternal& order, OrderEvent event, uint32_t tradeVolume) {
  return signedLotsOf(event, OrderLots{order.volume, order.volumeTraded, tradeVolume});
}

std::optional<int64_t> lotsToBook(KVTOrderInternal& order, FreezeBits bits, OrderEvent event,
                                  uint32_t tradeVolume) {
  uint16_t flags = order.calcFlags;
  const OrderLots lots{order.volume, order.volumeTraded, tradeVolume};
  const std::optional<int64_t> booked = lotsToBook(flags, bits, event, lots);
  // Writing back is harmless when nothing is booked, as the flags are then unchanged.
  order.calcFlags = flags;
  return booked;
}

}  // namespace kvt
