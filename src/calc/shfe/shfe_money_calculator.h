// The money calculator of SHFE and INE: margin through the margin front, options premium
// right after each margin operation, commission behind the close-commission switch, and the
// position profit of futures.
#pragma once

#include "calc/common/commission_gate.h"
#include "calc/shfe/shfe_commission_calculator.h"
#include "calc/shfe/shfe_declaration_calculator.h"
#include "calc/shfe/shfe_margin_calculator.h"
#include "calc/shfe/shfe_premium_calculator.h"
#include "model/money_calculator.h"

namespace kvt {

/// The margin operations answer 0 whatever the front answers; the premium call follows the
/// margin call in each of them.
class KvtShfeMoneyCalculator
    : public KvtCommissionGate<KvtMoneyCalculator, KvtShfeCommissionCalculator> {
 public:
  explicit KvtShfeMoneyCalculator(KvtModelContext* context);

  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  int32_t freezeMargin(KvtOrderHandle* order) override;
  int32_t unfreezeMargin(KvtOrderHandle* order) override;
  int32_t unfreezeRemainMargin(KvtOrderHandle* order) override;
  int32_t unfreezeMargin(KVTTradeInternal* trade) override;
  int32_t updateMargin(KVTTradeInternal* trade) override;
  int32_t updatePositionProfit(KVTInstrumentInternal* instrument, double price) override;
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override;
  /// Each pushes this calculator's feature block down to every margin model.
  int32_t onFuturesMarginFeatureChanged() override;
  int32_t onOptionsMarginFeatureChanged() override;
  int32_t onMarginFeatureChanged() override;

  const KvtShfeMarginCalculator& marginCalculator() const { return margin_; }

 private:
  int32_t pushMarginFeatures();

  KvtShfeMarginCalculator margin_;
  KvtShfePremiumCalculator premium_;
  KvtShfeDeclarationCalculator declaration_;
};

}  // namespace kvt
