// The single-side margin algorithm of DCE, with combination margins: the model GFEX charges
// by, booking margin and frozen margin only. Options premium and commission are the DCE money
// calculator's own, so options buyers book nothing here.
#pragma once

#include "calc/common/single_side_margin.h"
#include "model/margin_calculator.h"

namespace kvt {

/// Called by the DCE margin dispatcher on the session's storage thread; takes no lock.
/// Failed steps log with the prefix "[dce:mssm] " and answer -1.
class KvtDceMssmMarginCalculator : public KvtMarginCalculator {
 public:
  explicit KvtDceMssmMarginCalculator(KvtModelContext* context = nullptr);

  /// Takes over the futures margin feature and the two options price types.
  int32_t applyMarginFeatures(const KvtMarginFeatures& features) override;
  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  int32_t updateMarginByPreSinglePosition(uint8_t hedgeFlag,
                                          KvtPreSinglePositionGroup* group) override;
  int32_t freezeMargin(KvtOrderHandle* order) override;
  int32_t unfreezeMargin(KvtOrderHandle* order) override;
  int32_t unfreezeRemainMargin(KvtOrderHandle* order) override;
  int32_t unfreezeMargin(KVTTradeInternal* trade) override;
  int32_t updateMargin(KVTTradeInternal* trade) override;
  int32_t updatePositionProfit(KVTInstrumentInternal* instrument, double price) override;
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override;
  /// 0, or -26025 for a comb type above 10.
  int32_t updateCombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;
  int32_t updateUncombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;

  const SingleSideMargin& marginModel() const { return model_; }

 protected:
  /// For the algorithms built on this one, with their own rules.
  KvtDceMssmMarginCalculator(KvtModelContext* context, const SingleSideRules& rules);

 private:
  SingleSideMargin model_;
};

}  // namespace kvt
