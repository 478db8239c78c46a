#pragma once

#include <cstdint>

#include "wire/fast_insert_type.h"
#include "wire/ftd_fields.h"

namespace kvt {

/// The insert-type code of an order the trading system reports back, as an order request or
/// as an order report.
template <class ReceivedOrder>
uint8_t receivedOrderInsertType(const ReceivedOrder& order) {
  return receivedInsertType(order.TimeCondition, order.CombOffsetFlag[0], order.Direction,
                            order.VolumeCondition);
}

inline uint8_t getInputOrderInsertType(const FtdInputOrder& order) {
  return receivedOrderInsertType(order);
}
inline uint8_t getOrderInsertType(const FtdOrder& order) {
  return receivedOrderInsertType(order);
}

}  // namespace kvt
