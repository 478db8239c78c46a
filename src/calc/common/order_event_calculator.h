// A calculator whose four order events (freeze, release, release of the remainder, release of
// a trade's lots) all go through one booking function, whatever quantity it books: margin,
// positions. `Interface` is the calculator interface it serves.
#pragma once

#include <cstdint>

#include "calc/common/order_event.h"
#include "model/model_results.h"
#include "model/trade.h"

namespace kvt {

template <class Interface>
class KvtOrderEventCalculator : public Interface {
 public:
  using Interface::Interface;

 protected:
  /// One order event of `handle`. `trade` is set for the release of a trade's lots only.
  virtual int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event, KVTTradeInternal* trade) = 0;
};

}  // namespace kvt

/// The four entries of an order-event calculator, for an interface that names them
/// `freeze<Quantity>`, `unfreeze<Quantity>`, `unfreezeRemain<Quantity>` and, for a trade,
/// `unfreeze<Quantity>` (0 without a trade): each hands its event to the booking function. A
/// calculator whose booking function is final calls it directly.
#define KVT_ORDER_EVENT_ENTRIES(Quantity)                                                  \
  int32_t freeze##Quantity(::kvt::KvtOrderHandle* order) override {                        \
    return this->bookOrder(order, ::kvt::OrderEvent::kFreeze, nullptr);                    \
  }                                                                                        \
  int32_t unfreeze##Quantity(::kvt::KvtOrderHandle* order) override {                      \
    return this->bookOrder(order, ::kvt::OrderEvent::kRelease, nullptr);                   \
  }                                                                                        \
  int32_t unfreezeRemain##Quantity(::kvt::KvtOrderHandle* order) override {                \
    return this->bookOrder(order, ::kvt::OrderEvent::kReleaseRemain, nullptr);             \
  }                                                                                        \
  int32_t unfreeze##Quantity(::kvt::KVTTradeInternal* trade) override {                    \
    if (trade == nullptr) return ::kvt::kModelOk;                                          \
    return this->bookOrder(trade->orderHandle(), ::kvt::OrderEvent::kReleaseTrade, trade); \
  }
