// A margin front that hands each order event and trade to the margin algorithm its exchange
// chooses for it, with the same arguments, and answers that algorithm's result; where it
// chooses none, the front's own answer for a missing algorithm. `Interface` is the calculator
// interface both the front and its algorithms serve: margin algorithms, or whole money models.
#pragma once

#include <cstdint>

#include "model/margin_calculator.h"
#include "model/model_results.h"
#include "model/trade.h"

namespace kvt {

template <class Interface>
class KvtMarginRouterOf : public Interface {
 public:
  using Interface::Interface;

  int32_t freezeMargin(KvtOrderHandle* order) override {
    return route(algorithmForOrder(order), [&](auto& a) { return a.freezeMargin(order); });
  }
  int32_t unfreezeMargin(KvtOrderHandle* order) override {
    return route(algorithmForOrder(order), [&](auto& a) { return a.unfreezeMargin(order); });
  }
  int32_t unfreezeRemainMargin(KvtOrderHandle* order) override {
    return route(algorithmForOrder(order), [&](auto& a) { return a.unfreezeRemainMargin(order); });
  }
  int32_t unfreezeMargin(KVTTradeInternal* trade) override {
    return route(algorithmForTrade(trade), [&](auto& a) { return a.unfreezeMargin(trade); });
  }
  int32_t updateMargin(KVTTradeInternal* trade) override {
    return route(algorithmForTrade(trade), [&](auto& a) { return a.updateMargin(trade); });
  }

 protected:
  /// The algorithm of an order (null: none) and of a trade, by default its order's.
  virtual Interface* algorithmForOrder(KvtOrderHandle* order) = 0;
  virtual Interface* algorithmForTrade(KVTTradeInternal* trade) {
    return algorithmForOrder(trade == nullptr ? nullptr : trade->orderHandle());
  }
  /// What an event answers when no algorithm is chosen for it.
  virtual int32_t withoutAlgorithm() const { return kModelOk; }

 private:
  template <class Call>
  int32_t route(Interface* algorithm, Call call) const {
    return algorithm == nullptr ? withoutAlgorithm() : call(*algorithm);
  }
};

/// The front over margin algorithms.
using KvtMarginRouter = KvtMarginRouterOf<KvtMarginCalculator>;

}  // namespace kvt
