// The money calculator of SHFE and INE: margin through the margin front, options premium
// right after each margin operation, commission behind the close-commission switch, and the
// position profit of futures.
#pragma once

#include "calc/common/commission_gate.h"
#include "calc/common/margin_premium_front.h"
#include "calc/shfe/shfe_commission_calculator.h"
#include "calc/shfe/shfe_declaration_calculator.h"
#include "calc/shfe/shfe_margin_calculator.h"
#include "calc/shfe/shfe_premium_calculator.h"
#include "model/money_calculator.h"

namespace kvt {

/// The margin operations answer 0 whatever the front answers; the premium call follows the
/// margin call in each of them. An order event reaches the margin front only while the order's
/// margin bits still owe it, since no model may book it where none applies; the premium keeps
/// its own bits, so it is frozen once even then.
class KvtShfeMoneyCalculator
    : public KvtCommissionGate<
          KvtMarginPremiumFront<KvtShfeMoneyCalculator, MarginBitsCheck::kByFront>,
          KvtShfeCommissionCalculator> {
 public:
  explicit KvtShfeMoneyCalculator(KvtModelContext* context);

  const KvtShfeMarginCalculator& marginCalculator() const { return margin_; }

 private:
  friend class KvtMarginPremiumFront<KvtShfeMoneyCalculator, MarginBitsCheck::kByFront>;

  KvtShfeMarginCalculator margin_;
  KvtShfePremiumCalculator premium_;
  KvtShfeDeclarationCalculator declaration_;
};

}  // namespace kvt
