// The money calculator of CFFEX: margin and premium through two fronts that switch together
// between the portfolio (RCAMS) model and the single-side model, commission, and position
// profit. Every event is handed on; each algorithm keeps its own bits of the orders, so a
// switch never books an order twice.
#pragma once

#include "calc/cffex/cffex_commission_calculator.h"
#include "calc/cffex/cffex_margin_calculator.h"
#include "calc/cffex/cffex_premium_calculator.h"
#include "model/money_calculator.h"
#include "model/traffic_calculator.h"

namespace kvt {

/// CFFEX books no declaration fee.
class KvtCffexDeclarationCalculator : public KvtTrafficCalculator {
 public:
  using KvtTrafficCalculator::KvtTrafficCalculator;
};

class KvtCffexMoneyCalculator : public KvtMoneyCalculator {
 public:
  /// Chooses the portfolio model when the session's login announced combination-margin
  /// type 2, else the single-side model.
  explicit KvtCffexMoneyCalculator(KvtModelContext* context = nullptr);

  /// Switches both fronts: the portfolio model, or the single-side one (also when the
  /// trading system has no combination-margin parameters to send). The exchange's
  /// combinator keeps the choice it made at login.
  void enableRcams(bool enable) override;

  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  int32_t updateMarginByPreSinglePosition(uint8_t hedgeFlag,
                                          KvtPreSinglePositionGroup* group) override;
  int32_t freezeMargin(KvtOrderHandle* order) override;
  int32_t unfreezeMargin(KvtOrderHandle* order) override;
  int32_t unfreezeRemainMargin(KvtOrderHandle* order) override;
  int32_t unfreezeMargin(KVTTradeInternal* trade) override;
  int32_t updateMargin(KVTTradeInternal* trade) override;
  /// Revalues the futures positions of the instrument at `price`.
  int32_t updatePositionProfit(KVTInstrumentInternal* instrument, double price) override;
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override;
  int32_t updateCombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;
  int32_t updateUncombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;
  /// While closes are not charged, a futures close order and any closing trade skip the
  /// commission calculator.
  int32_t freezeCommission(KvtOrderHandle* order) override;
  int32_t unfreezeCommission(KvtOrderHandle* order) override;
  int32_t unfreezeRemainCommission(KvtOrderHandle* order) override;
  int32_t unfreezeCommission(KVTTradeInternal* trade) override;
  int32_t updateCommission(KVTTradeInternal* trade) override;
  int32_t onFuturesMarginFeatureChanged() override;
  int32_t onOptionsMarginFeatureChanged() override;
  int32_t onMarginFeatureChanged() override;
  int32_t onCloseCommissionFeatureChanged() override;

  KvtCffexMarginCalculator& marginFront() { return margin_; }
  KvtCffexPremiumCalculator& premiumFront() { return premium_; }
  KvtCffexCommissionCalculator& commission() { return commission_; }

 private:
  void pushMarginFeatures();

  KvtCffexMarginCalculator margin_;
  KvtCffexCommissionCalculator commission_;
  KvtCffexPremiumCalculator premium_;
  KvtCffexDeclarationCalculator declaration_;
};

}  // namespace kvt
