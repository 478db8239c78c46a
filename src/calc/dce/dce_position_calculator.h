// The position calculator DCE gets: a wrapper that hands every operation to the calculator
// of the session's margin model, the rule model's or the single-side one.
#pragma once

#include <memory>

#include "model/position_calculator.h"

namespace kvt {

/// Called on the session's storage thread; takes no lock.
class KvtDcePositionCalculator : public KvtPositionCalculator {
 public:
  /// Chooses the rule model's calculator when the login announced combination-margin type
  /// 4, else the single-side one.
  explicit KvtDcePositionCalculator(KvtModelContext* context = nullptr);
  ~KvtDcePositionCalculator() override;

  /// Replaces the inner calculator when the model changes, and says which is in use. A new
  /// calculator starts without state of its own; what the records hold stays.
  void enableRule(bool enable);
  bool ruleEnabled() const { return ruleEnabled_ != 0; }
  KvtPositionCalculator& inner() const { return *inner_; }

  int32_t openPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  int32_t openPreSinglePosition(uint8_t hedgeFlag, KvtPreSinglePositionGroup* group) override;
  int32_t freezePosition(KvtOrderHandle* order) override;
  int32_t unfreezePosition(KvtOrderHandle* order) override;
  int32_t unfreezePosition(KVTTradeInternal* trade) override;
  int32_t unfreezeRemainPosition(KvtOrderHandle* order) override;
  int32_t openPositionDetail(KVTTradeInternal* trade) override;
  int32_t closePositionDetail(KVTTradeInternal* trade) override;
  int32_t openPosition(KVTTradeInternal* trade) override;
  int32_t closePosition(KVTTradeInternal* trade) override;

 private:
  uint8_t ruleEnabled_ = 1;
  std::unique_ptr<KvtPositionCalculator> inner_;
};

}  // namespace kvt
