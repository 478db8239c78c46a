// Margin of the instruments the portfolio (RCAMS) model charges without any offset: every
// futures lot and every short options lot carries its full amount, on the account alone.
// It keeps no order bits: the composite lets each order event through once. Log lines carry
// the tag "[rcams:nsp]".
#pragma once

#include "calc/common/order_event_margin_calculator.h"
#include "model/margin_calculator.h"

namespace kvt {

struct KVTPrePositionInternal;

class KvtCffexRcamsNspMarginCalculator : public KvtOrderEventMarginCalculator<KvtMarginCalculator> {
 public:
  using KvtOrderEventMarginCalculator::KvtOrderEventMarginCalculator;

  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  /// Cost, then the trade's full margin times the portfolio ratio.
  int32_t updateMargin(KVTTradeInternal* trade) override;
  /// Not kept for these instruments.
  int32_t updatePositionProfit(KVTInstrumentInternal* instrument, double price) override;
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override;

 private:
  /// Frozen margin of open futures, sell-open options and exercise orders, without the
  /// portfolio ratio; the releases take it back for their lots.
  int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event, KVTTradeInternal* trade) override;
  int32_t bookYesterdaySide(KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                            const KVTPrePositionInternal& record, bool longSide);
};

}  // namespace kvt
