// A margin front that hands each order event and trade to the margin algorithm its exchange
// chooses for it, with the same arguments, and answers that algorithm's result; where it
// chooses none, the front's own answer for a missing algorithm. `Interface` is the calculator
// interface both the front and its algorithms serve: margin algorithms, or whole money models.
#pragma once

#include <cstdint>

#include "model/margin_calculator.h"
#include "model/model_results.h"
#include "model/pre_position.h"
#include "model/pre_single_position.h"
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

  template <class Call>
  int32_t route(Interface* algorithm, Call call) const {
    return algorithm == nullptr ? withoutAlgorithm() : call(*algorithm);
  }
};

/// The front over margin algorithms.
using KvtMarginRouter = KvtMarginRouterOf<KvtMarginCalculator>;

/// A margin front that hands every other margin operation on as well: yesterday's holdings to
/// the algorithm of their instrument and hedge flag, re-pricing and combinations, which the
/// front does not tell apart by instrument, to the algorithm of the model in use.
class KvtWholeMarginRouter : public KvtMarginRouter {
 public:
  using KvtMarginRouter::KvtMarginRouter;

  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override {
    return route(algorithmForHolding(group == nullptr ? nullptr : group->instrument(), hedgeFlag),
                 [&](auto& a) { return a.updateMarginByPrePosition(hedgeFlag, group); });
  }
  int32_t updateMarginByPreSinglePosition(uint8_t hedgeFlag,
                                          KvtPreSinglePositionGroup* group) override {
    return route(algorithmForHolding(group == nullptr ? nullptr : group->instrument(), hedgeFlag),
                 [&](auto& a) { return a.updateMarginByPreSinglePosition(hedgeFlag, group); });
  }
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override {
    return route(algorithmInUse(),
                 [&](auto& a) { return a.updateOptionsMargin(instrument, price); });
  }
  int32_t updateCombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override {
    return route(algorithmInUse(), [&](auto& a) { return a.updateCombinedMargin(detail, volume); });
  }
  int32_t updateUncombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override {
    return route(algorithmInUse(),
                 [&](auto& a) { return a.updateUncombinedMargin(detail, volume); });
  }

 protected:
  /// The algorithm of the model in use (null: none), and of an instrument's (may be null)
  /// holding of a hedge flag, by default the model's.
  virtual KvtMarginCalculator* algorithmInUse() = 0;
  virtual KvtMarginCalculator* algorithmForHolding(const KVTInstrumentInternal* /*instrument*/,
                                                   uint8_t /*hedgeFlag*/) {
    return algorithmInUse();
  }
};

}  // namespace kvt
