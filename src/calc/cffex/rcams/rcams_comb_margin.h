// The combination margin of the portfolio (RCAMS) model: a fixed amount per lot of the comb
// instrument, booked on the account when legs are combined and taken back when they split.
// The legs' own risk is the mss part's.
#pragma once

#include "model/margin_calculator.h"

namespace kvt {

class KvtCffexRcamsCombMarginCalculator : public KvtMarginCalculator {
 public:
  using KvtMarginCalculator::KvtMarginCalculator;

  int32_t updateCombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;
  int32_t updateUncombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;
};

}  // namespace kvt
