// A position calculator whose four order events (freeze, release, release of the remainder,
// release of a trade's lots) all go through one booking function, as the margin algorithms'
// do, and whose opening trades each make one detail of their side.
#pragma once

#include <cstdint>

#include "calc/common/closing_walk.h"
#include "calc/common/order_event.h"
#include "model/model_results.h"
#include "model/position_calculator.h"
#include "model/trade.h"

namespace kvt {

class KvtOrderEventPositionCalculator : public KvtPositionCalculator {
 public:
  using KvtPositionCalculator::KvtPositionCalculator;

  int32_t freezePosition(KvtOrderHandle* order) override {
    return bookOrder(order, OrderEvent::kFreeze, nullptr);
  }
  int32_t unfreezePosition(KvtOrderHandle* order) override {
    return bookOrder(order, OrderEvent::kRelease, nullptr);
  }
  int32_t unfreezeRemainPosition(KvtOrderHandle* order) override {
    return bookOrder(order, OrderEvent::kReleaseRemain, nullptr);
  }
  /// 0 without a trade.
  int32_t unfreezePosition(KVTTradeInternal* trade) override {
    if (trade == nullptr) return kModelOk;
    return bookOrder(trade->orderHandle(), OrderEvent::kReleaseTrade, trade);
  }
  /// One detail of the trade's volume at its price on the side it opens.
  int32_t openPositionDetail(KVTTradeInternal* trade) override;

 protected:
  /// One order event of `handle`. `trade` is set for the release of a trade's lots only; a
  /// trade releases by its own direction and offset.
  virtual int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event,
                            const KVTTradeInternal* trade) = 0;
  /// The close of the exchanges that take from every detail of the closed position, oldest
  /// first, whatever the offset; a shortfall is logged after `logTag` and fails, the matches
  /// made staying.
  int32_t closeOnEveryDetail(KVTTradeInternal* trade, DetailVolume taken, const char* logTag);
};

}  // namespace kvt
