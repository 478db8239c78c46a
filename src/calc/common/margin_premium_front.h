// A money front whose margin operations go to its margin member and, for orders and trades,
// to its premium member right after, whatever the margin answers. The operations on orders
// and trades answer 0; the others answer the margin member's result, and position profit is
// revalued here. Every change of the margin features is pushed down to the margin member.
// `Front` is the money calculator itself: it holds `margin_` and `premium_` and befriends this
// class.
#pragma once

#include <cstdint>

#include "calc/common/order_event.h"
#include "calc/common/position_value.h"
#include "model/calculator_records.h"
#include "model/model_results.h"
#include "model/money_calculator.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {

/// Who asks the order's margin bits whether an order event is still to book: the margin
/// algorithms alone, or the front as well, before it hands the event on (a freeze only while
/// the margin is not frozen, a release only while it is frozen and not released).
enum class MarginBitsCheck : uint8_t { kByAlgorithms, kByFront };

template <class Front, MarginBitsCheck kCheck = MarginBitsCheck::kByAlgorithms>
class KvtMarginPremiumFront : public KvtMoneyCalculator {
 public:
  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override {
    return front().margin_.updateMarginByPrePosition(hedgeFlag, group);
  }
  int32_t updateMarginByPreSinglePosition(uint8_t hedgeFlag,
                                          KvtPreSinglePositionGroup* group) override {
    return front().margin_.updateMarginByPreSinglePosition(hedgeFlag, group);
  }
  int32_t freezeMargin(KvtOrderHandle* order) override {
    if (marginTakes(order, OrderEvent::kFreeze)) front().margin_.freezeMargin(order);
    front().premium_.freezePremium(order);
    return kModelOk;
  }
  int32_t unfreezeMargin(KvtOrderHandle* order) override {
    if (marginTakes(order, OrderEvent::kRelease)) front().margin_.unfreezeMargin(order);
    front().premium_.unfreezePremium(order);
    return kModelOk;
  }
  int32_t unfreezeRemainMargin(KvtOrderHandle* order) override {
    if (marginTakes(order, OrderEvent::kReleaseRemain)) {
      front().margin_.unfreezeRemainMargin(order);
    }
    front().premium_.unfreezeRemainPremium(order);
    return kModelOk;
  }
  int32_t unfreezeMargin(KVTTradeInternal* trade) override {
    if (marginTakes(trade)) front().margin_.unfreezeMargin(trade);
    front().premium_.unfreezePremium(trade);
    return kModelOk;
  }
  int32_t updateMargin(KVTTradeInternal* trade) override {
    front().margin_.updateMargin(trade);
    front().premium_.updatePremium(trade);
    return kModelOk;
  }
  /// Revalues the futures positions of the instrument at `price`.
  int32_t updatePositionProfit(KVTInstrumentInternal* instrument, double price) override {
    return revaluePositionProfit(instrument, price);
  }
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override {
    return front().margin_.updateOptionsMargin(instrument, price);
  }
  int32_t updateCombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override {
    return front().margin_.updateCombinedMargin(detail, volume);
  }
  int32_t updateUncombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override {
    return front().margin_.updateUncombinedMargin(detail, volume);
  }

  int32_t onFuturesMarginFeatureChanged() override { return pushMarginFeatures(); }
  int32_t onOptionsMarginFeatureChanged() override { return pushMarginFeatures(); }
  int32_t onMarginFeatureChanged() override { return pushMarginFeatures(); }

 protected:
  explicit KvtMarginPremiumFront(KvtModelContext* context) : KvtMoneyCalculator(context) {}

 private:
  Front& front() { return static_cast<Front&>(*this); }

  /// Whether the margin member hears of the event at all.
  static bool marginTakes(const KvtOrderHandle* handle, OrderEvent event) {
    if constexpr (kCheck == MarginBitsCheck::kByAlgorithms) {
      return true;
    } else {
      const KVTOrderInternal* order = recordOf(handle);
      if (order == nullptr) return false;
      if (event == OrderEvent::kFreeze) return (order->calcFlags & kCalcMarginFrozen) == 0;
      return mayRelease(order->calcFlags, kMarginBits);
    }
  }
  static bool marginTakes(const KVTTradeInternal* trade) {
    if constexpr (kCheck == MarginBitsCheck::kByAlgorithms) {
      return true;
    } else {
      return trade != nullptr && marginTakes(trade->orderHandle(), OrderEvent::kReleaseTrade);
    }
  }

  /// This front's feature block, copied into the margin member and taken over by it.
  int32_t pushMarginFeatures() {
    front().margin_.setMarginFeatures(features_);
    front().margin_.applyMarginFeatures(features_);
    return kModelOk;
  }
};

}  // namespace kvt
