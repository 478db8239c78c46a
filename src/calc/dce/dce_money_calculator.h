// The money calculator of DCE: margin through the dispatcher of its three algorithms, options
// premium after every margin operation, commission, and the position profit of futures. Every
// event is handed on; each algorithm and the premium keep their own bits of the orders.
#pragma once

#include "calc/common/commission_gate.h"
#include "calc/common/margin_premium_front.h"
#include "calc/dce/dce_commission_calculator.h"
#include "calc/dce/dce_margin_calculator.h"
#include "calc/dce/dce_premium_calculator.h"
#include "model/money_calculator.h"
#include "model/traffic_calculator.h"

namespace kvt {

/// DCE books no declaration fee.
class KvtDceDeclarationCalculator : public KvtTrafficCalculator {
 public:
  using KvtTrafficCalculator::KvtTrafficCalculator;
};

/// Called on the session's storage thread; takes no lock. The margin operations on orders
/// and trades answer 0 whatever the algorithms answer; the others answer the callee's result.
/// Every commission event is handed on: DCE has no close-commission gate of its own.
class KvtDceMoneyCalculator
    : public KvtCommissionGate<KvtMarginPremiumFront<KvtDceMoneyCalculator>,
                               KvtDceCommissionCalculator, CloseCommissionGate::kHandedOn> {
 public:
  /// Chooses the rule model when the session's login announced combination-margin type 4,
  /// else the single-side model.
  explicit KvtDceMoneyCalculator(KvtModelContext* context = nullptr);

  /// Hands the model to the dispatcher; nothing calls it after construction.
  void enableRule(bool enable) { margin_.enableRule(enable); }

  KvtDceMarginCalculator& marginDispatcher() { return margin_; }
  KvtDceCommissionCalculator& commission() { return commission_; }

 private:
  friend class KvtMarginPremiumFront<KvtDceMoneyCalculator>;

  KvtDceMarginCalculator margin_;
  KvtDcePremiumCalculator premium_;
  KvtDceDeclarationCalculator declaration_;
};

}  // namespace kvt
