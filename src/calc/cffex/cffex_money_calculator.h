// The money calculator of CFFEX: margin and premium through two fronts that switch together
// between the portfolio (RCAMS) model and the single-side model, commission, and position
// profit. Every event is handed on; each algorithm keeps its own bits of the orders, so a
// switch never books an order twice.
#pragma once

#include "calc/cffex/cffex_commission_calculator.h"
#include "calc/cffex/cffex_margin_calculator.h"
#include "calc/cffex/cffex_premium_calculator.h"
#include "calc/common/commission_gate.h"
#include "calc/common/margin_premium_front.h"
#include "model/money_calculator.h"
#include "model/traffic_calculator.h"

namespace kvt {

/// CFFEX books no declaration fee.
class KvtCffexDeclarationCalculator : public KvtTrafficCalculator {
 public:
  using KvtTrafficCalculator::KvtTrafficCalculator;
};

class KvtCffexMoneyCalculator
    : public KvtCommissionGate<KvtMarginPremiumFront<KvtCffexMoneyCalculator>,
                               KvtCffexCommissionCalculator> {
 public:
  /// Chooses the portfolio model when the session's login announced combination-margin
  /// type 2, else the single-side model.
  explicit KvtCffexMoneyCalculator(KvtModelContext* context = nullptr);

  /// Switches both fronts: the portfolio model, or the single-side one (also when the
  /// trading system has no combination-margin parameters to send). The exchange's
  /// combinator keeps the choice it made at login.
  void enableRcams(bool enable) override;

  KvtCffexMarginCalculator& marginFront() { return margin_; }
  KvtCffexPremiumCalculator& premiumFront() { return premium_; }
  KvtCffexCommissionCalculator& commission() { return commission_; }

 private:
  friend class KvtMarginPremiumFront<KvtCffexMoneyCalculator>;

  KvtCffexMarginCalculator margin_;
  KvtCffexPremiumCalculator premium_;
  KvtCffexDeclarationCalculator declaration_;
};

}  // namespace kvt
