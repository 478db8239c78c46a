// The DCE margin dispatcher: three margin algorithms held at all times, one chosen for every
// call. In the single-side model every call goes to the single-side algorithm; in the rule
// model an instrument is margined by the rule algorithm for each hedge flag whose
// combination-margin parameter is enabled, and by the DSM algorithm otherwise.
#pragma once

#include <cstdint>
#include <memory>

#include "calc/common/margin_router.h"
#include "calc/dce/dce_rule_margin_calculator.h"

namespace kvt {

struct KVTInstrumentInternal;

/// Called on the session's storage thread; takes no lock. Switching the model deletes no
/// algorithm and moves no amount: what one algorithm booked is released by whichever is
/// chosen at the release.
class KvtDceMarginCalculator : public KvtWholeMarginRouter {
 public:
  /// Takes the single-side and DSM algorithms; starts in the rule model.
  KvtDceMarginCalculator(std::unique_ptr<KvtMarginCalculator> singleSide,
                         std::unique_ptr<KvtMarginCalculator> dsm);

  /// Chooses the model and says which, whether or not it changed.
  void enableRule(bool enable);
  bool ruleEnabled() const { return ruleEnabled_ != 0; }

  /// The algorithm for an instrument (may be null) and hedge flag.
  KvtMarginCalculator& algorithmFor(const KVTInstrumentInternal* instrument, uint8_t hedgeFlag);

  /// Hands the block to the single-side, DSM and rule algorithms, in this order.
  int32_t applyMarginFeatures(const KvtMarginFeatures& features) override;

  KvtMarginCalculator& singleSide() { return *singleSide_; }
  KvtMarginCalculator& dsm() { return *dsm_; }
  KvtDceRuleMarginCalculator& rule() { return rule_; }

 private:
  KvtMarginCalculator& algorithmFor(KvtOrderHandle* order);
  KvtMarginCalculator& algorithmFor(const KVTTradeInternal* trade);
  KvtMarginCalculator* algorithmForOrder(KvtOrderHandle* order) override {
    return &algorithmFor(order);
  }
  KvtMarginCalculator* algorithmForTrade(KVTTradeInternal* trade) override {
    return &algorithmFor(trade);
  }
  KvtMarginCalculator* algorithmForHolding(const KVTInstrumentInternal* instrument,
                                           uint8_t hedgeFlag) override {
    return &algorithmFor(instrument, hedgeFlag);
  }
  /// Re-pricing and combinations look at no instrument: in the rule model they reach the rule
  /// algorithm, which books nothing for them.
  KvtMarginCalculator* algorithmInUse() override;

  std::unique_ptr<KvtMarginCalculator> singleSide_;
  std::unique_ptr<KvtMarginCalculator> dsm_;
  KvtDceRuleMarginCalculator rule_;
  uint8_t ruleEnabled_ = 1;
};

}  // namespace kvt
