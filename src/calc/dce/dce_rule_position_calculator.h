// Positions of DCE under the rule model: as the single-side model, but the start of day opens
// from yesterday's pre-positions (one long and one short volume per instrument and hedge
// flag), not from single positions, and open orders of time range 2 also count on their
// family's frozen-open totals, which the time range's open-frozen margin prices.
#pragma once

#include "calc/dce/dce_mssm_position_calculator.h"

namespace kvt {

/// Called on the session's storage thread; takes no lock. Every operation answers 0 but
/// those inherited, which answer as the single-side calculator does.
class KvtDceRulePositionCalculator : public KvtDceMssmPositionCalculator {
 public:
  using KvtDceMssmPositionCalculator::KvtDceMssmPositionCalculator;

  /// The record of the hedge flag opens one yesterday detail per side that holds lots,
  /// priced at the pre-settlement price. Positions are kept per side, not per hedge flag.
  int32_t openPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  /// Single yesterday positions open nothing in the rule model.
  int32_t openPreSinglePosition(uint8_t hedgeFlag, KvtPreSinglePositionGroup* group) override;
  /// The single-side step, and on the family's time-range-2 total of the order's standard
  /// side when the instrument's parameter of the hedge flag has time range 2. A release is
  /// this step with the volume negated, so it takes back exactly what the freeze added.
  int32_t freezeOpenVolume(KVTInstrumentInternal* instrument, uint8_t hedgeFlag, uint8_t direction,
                           uint32_t volume) override;
};

}  // namespace kvt
