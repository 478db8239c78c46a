// The money calculator of GFEX: margin, frozen margin, options premium, commission, position
// profit and combination margins, all computed and booked here. Every position is charged in
// full on its own side; combinations lower the charge of their legs; the start of day is
// charged from the single positions carried over.
#pragma once

#include "calc/common/commission_gate.h"
#include "calc/common/single_side_margin_front.h"
#include "model/money_calculator.h"

namespace kvt {

/// Called on the session's storage thread only; takes no lock. Failed steps answer -1 and
/// leave what they booked before the failure.
/// Orders freeze commission at the open rates (exercise orders at the exercise rates); trades
/// pay close-today rates for the volume opened today first.
class KvtGfexMoneyCalculator
    : public KvtOwnCommission<KvtSingleSideMarginFront<KvtMoneyCalculator>, CommissionPair::kOpen> {
 public:
  explicit KvtGfexMoneyCalculator(KvtModelContext* context = nullptr);

  // The margin operations are the model's: pre-positions carry no margin on GFEX; a single
  // position carried over books its cost and margin (always 0); futures open orders and
  // options sell-open and exercise orders freeze margin, options buy orders freeze premium;
  // a trade books its cost, margin and, for options, premium; short options are re-priced
  // where a price type follows the market; combinations answer 0, or -26025 for a comb type
  // above 10.
  int32_t onFuturesMarginFeatureChanged() override;
  int32_t onOptionsMarginFeatureChanged() override;
};

}  // namespace kvt
