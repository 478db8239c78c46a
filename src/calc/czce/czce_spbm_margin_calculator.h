// CZCE's portfolio margin (SPBM). No order or trade has a margin of its own: every event
// refreshes the instrument's contributions to its product family's value sums, recomputes the
// family's requirement (and those of the families its cluster's hedge rules link it to), and
// books the change, times the account's portfolio ratio, on the account's margin. Orders
// count in the requirement, so they move margin, not frozen margin.
#pragma once

#include <cstdint>

#include <kvt/kvt_records.h>

#include "calc/common/order_event.h"
#include "calc/common/order_event_margin_calculator.h"
#include "calc/czce/czce_spbm_accumulator.h"
#include "calc/czce/czce_spbm_params.h"
#include "model/money_calculator.h"

namespace kvt {

struct KVTInstrumentInternal;
struct KVTOrderInternal;
class KvtProductFamily;

class KvtCzceSpbmMarginCalculator : public KvtOrderEventMarginCalculator<KvtMoneyCalculator> {
 public:
  using KvtOrderEventMarginCalculator::KvtOrderEventMarginCalculator;

  /// Cost of yesterday's holdings of one hedge flag, then the recomputation of each side
  /// held; 0.
  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  /// Cost and options premium of the trade, then the recomputation of held volumes.
  int32_t updateMargin(KVTTradeInternal* trade) override;

 private:
  /// Which of the instrument's volumes an event changed.
  enum class Changed : uint8_t { kPositions, kBuyOrders, kSellOrders };

  /// Premium of options buy orders, then the recomputation with the instrument's current
  /// volumes, which the position calculator has changed already. -10001 for a class or
  /// direction it cannot value; -1 for an instrument without its family's sums.
  /// An order event: the freeze protocol, the premium of options buy orders, the
  /// recomputation of the order's side. `trade` is set for the release of a trade's lots.
  int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event, KVTTradeInternal* trade) override;
  /// recalculateFuturesMargin, recalculateFuturesOrderMargin and recalculateOptionsMargin:
  /// the instrument's values under the block of `hedgeFlag`, its family's requirement and
  /// the booking.
  int32_t recalculate(KVTInstrumentInternal& instrument, uint8_t hedgeFlag, Changed changed);
  /// One side of yesterday's holding: its cost, then the recomputation.
  void bookYesterdaySide(KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                         const KVTPrePosition& record, bool longSide);
};

}  // namespace kvt
