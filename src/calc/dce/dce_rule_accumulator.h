// The sums the DCE rule model keeps on an instrument and on its product family: every part of
// the family's requirement as last booked, so that each recompute books only its change.
#pragma once

#include "model/accumulator.h"
#include "model/exchange_code.h"
#include "model/product_family.h"

namespace kvt {

/// The family's parts of one time range, and the instrument's own frozen part of it.
struct DceRuleRangeMargins {
  double intraProduct = 0;
  double interProduct = 0;  // time range 1 only
  double singleSide = 0;
  double openFrozen = 0;   // rounded
  double closeFrozen = 0;  // rounded
  double lotPart = 0;
  double ownFrozen = 0;  // the family's: sum of its instruments'; the instrument's: its own
};

/// One per instrument and one per family, zeroed when made. The family uses every member;
/// an instrument only its lot part and its own frozen parts.
class KvtDceRuleAccumulator : public KvtAccumulator {
 public:
  KvtDceRuleAccumulator() : KvtAccumulator(kExchangeDce) {}

  double totalRequirement = 0;   // running, unrounded
  double bookedRequirement = 0;  // the last rounded total
  double lotPart = 0;
  DceRuleRangeMargins range[KvtProductFamily::kDceTimeRanges];
};

/// The rule accumulator a record holds; one is made, zeroed, when the slot holds none of the
/// DCE kind yet. Null only for a slot that holds an accumulator of another class.
KvtDceRuleAccumulator* dceRuleAccumulatorOf(AccumulatorSlot& slot);

}  // namespace kvt
