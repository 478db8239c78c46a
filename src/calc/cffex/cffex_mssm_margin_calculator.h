// The CFFEX single-side margin algorithm: futures margin by money at order, trade and open
// prices, options seller margin at the price the price types choose, the frozen margin of
// exercise orders and the cost of every position, booked with the single-side rule per
// product group. It keeps its own margin bits of the orders.
#pragma once

#include "calc/common/order_event_margin_calculator.h"
#include "model/margin_calculator.h"
#include "model/margin_features.h"

namespace kvt {

struct KVTOrderInternal;
struct KVTPrePositionInternal;

class KvtCffexMssmMarginCalculator : public KvtOrderEventMarginCalculator<KvtMarginCalculator> {
 public:
  using KvtOrderEventMarginCalculator::KvtOrderEventMarginCalculator;

  /// Takes the futures feature and the two options price types.
  int32_t applyMarginFeatures(const KvtMarginFeatures& features) override;
  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  int32_t updateMargin(KVTTradeInternal* trade) override;
  /// Re-prices the short options position and its open-frozen margin where a price type
  /// follows the market.
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override;

  uint8_t futuresMarginFeature() const { return futuresMarginFeature_; }
  uint8_t positionPriceType() const { return positionPriceType_; }
  uint8_t frozenPriceType() const { return frozenPriceType_; }

 private:
  /// The four order events: the lots the flags allow, valued and booked on the order's side
  /// (a futures trade's by its own side).
  int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event, KVTTradeInternal* trade) override;
  /// Options seller frozen margin of `lots` (negative to release) of a sell-open order.
  double sellerFrozenMargin(KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                            double lots);
  /// Options seller margin of a sell-open (positive) or buy-close (negative) trade.
  double sellerTradeMargin(KVTInstrumentInternal& instrument, const KVTTradeInternal& trade,
                           bool opening);
  int32_t bookStartOfDay(KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                         const KVTPrePositionInternal& record, bool longSide);

  uint8_t futuresMarginFeature_ = 0;  // kept; no formula reads it
  uint8_t positionPriceType_ = kPreSettlementPrice;
  uint8_t frozenPriceType_ = kPreSettlementPrice;
};

}  // namespace kvt
