// A margin algorithm whose four order events (freeze, release, release of the remainder,
// release of a trade's lots) all go through one booking function. `Interface` is the
// calculator interface it serves: a margin algorithm or a money front.
#pragma once

#include <cstdint>

#include "calc/common/order_event.h"
#include "model/model_results.h"
#include "model/trade.h"

namespace kvt {

template <class Interface>
class KvtOrderEventMarginCalculator : public Interface {
 public:
  using Interface::Interface;

  int32_t freezeMargin(KvtOrderHandle* order) override {
    return bookOrder(order, OrderEvent::kFreeze, nullptr);
  }
  int32_t unfreezeMargin(KvtOrderHandle* order) override {
    return bookOrder(order, OrderEvent::kRelease, nullptr);
  }
  int32_t unfreezeRemainMargin(KvtOrderHandle* order) override {
    return bookOrder(order, OrderEvent::kReleaseRemain, nullptr);
  }
  /// 0 without a trade.
  int32_t unfreezeMargin(KVTTradeInternal* trade) override {
    if (trade == nullptr) return kModelOk;
    return bookOrder(trade->orderHandle(), OrderEvent::kReleaseTrade, trade);
  }

 protected:
  /// One order event of `handle`. `trade` is set for the release of a trade's lots only.
  virtual int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event,
                            const KVTTradeInternal* trade) = 0;
};

}  // namespace kvt
