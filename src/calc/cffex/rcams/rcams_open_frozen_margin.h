// Frozen margin of working open orders under the portfolio (RCAMS) model: each family keeps
// the risk of its working open orders per side and freezes only what they would add to the
// family's larger side, or to its options floor when that grows more. Log lines carry the tag
// "[rcams:ofm]".
#pragma once

#include "calc/common/order_event_margin_calculator.h"
#include "model/margin_calculator.h"

namespace kvt {

class KvtProductFamily;

class KvtCffexRcamsOpenFrozenMarginCalculator
    : public KvtOrderEventMarginCalculator<KvtMarginCalculator> {
 public:
  using KvtOrderEventMarginCalculator::KvtOrderEventMarginCalculator;

  /// The trade moved the family's net risks: its frozen requirement is measured again.
  int32_t updateMargin(KVTTradeInternal* trade) override;
  /// The families of both legs are measured again.
  int32_t updateCombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;
  int32_t updateUncombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;

 private:
  /// An open order's risk for its volume, for its whole volume again, for the volume not
  /// traded, or for a trade's volume (by the trade's direction); close orders are the close
  /// frozen part's.
  int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event, KVTTradeInternal* trade) override;
  int32_t recomputeLegFamilies(KVTCombPositionDetailInternal* detail);
};

}  // namespace kvt
