#include "calc/common/order_event.h"

namespace kvt {

std::optional<int64_t> lotsToBook(uint16_t& calcFlags, FreezeBits bits, OrderEvent event,
                                  const OrderLots& lots) {
  if (event == OrderEvent::kFreeze) {
    if ((calcFlags & bits.frozen) != 0) return std::nullopt;
    calcFlags |= bits.frozen;
    return int64_t{lots.volume};
  }
  if (!mayRelease(calcFlags, bits)) return std::nullopt;
  switch (event) {
    case OrderEvent::kRelease:
      calcFlags |= bits.unfrozen;
      return -int64_t{lots.volume};
    case OrderEvent::kReleaseRemain:
      if (lots.tradedVolume == 0) calcFlags |= bits.unfrozen;
      return -(int64_t{lots.volume} - int64_t{lots.tradedVolume});
    case OrderEvent::kReleaseTrade:
      return -int64_t{lots.tradeVolume};
    case OrderEvent::kFreeze:
      break;
  }
  return std::nullopt;
}

std::optional<int64_t> lotsToBook(KVTOrderInternal& order, FreezeBits bits, OrderEvent event,
                                  uint32_t tradeVolume) {
  uint16_t flags = order.calcFlags;
  const OrderLots lots{order.volume, order.volumeTraded, tradeVolume};
  const std::optional<int64_t> booked = lotsToBook(flags, bits, event, lots);
  order.calcFlags = flags;
  return booked;
}

}  // namespace kvt
