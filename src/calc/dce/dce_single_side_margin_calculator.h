// The single-side margin algorithm of DCE, with combination margins: the model GFEX charges
// by, booking margin and frozen margin only. Options premium and commission are the DCE money
// calculator's own, so options buyers book nothing here.
#pragma once

#include "calc/common/single_side_margin_front.h"
#include "model/margin_calculator.h"

namespace kvt {

/// Called by the DCE margin dispatcher on the session's storage thread; takes no lock.
/// Failed steps log with the prefix "[dce:mssm] " and answer -1.
class KvtDceMssmMarginCalculator : public KvtSingleSideMarginFront<KvtMarginCalculator> {
 public:
  explicit KvtDceMssmMarginCalculator(KvtModelContext* context = nullptr);

  /// Takes over the futures margin feature and the two options price types.
  int32_t applyMarginFeatures(const KvtMarginFeatures& features) override;
  // Every other operation is the model's; combinations answer 0, or -26025 for a comb type
  // above 10.

 protected:
  /// For the algorithms built on this one, with their own rules.
  KvtDceMssmMarginCalculator(KvtModelContext* context, const SingleSideRules& rules);
};

}  // namespace kvt
