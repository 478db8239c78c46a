// The rule-based portfolio margin of DCE: every product family is margined as a whole, from
// the standard volumes its instruments contribute in the block of their time range. The
// family's requirement (intra-product, inter-product, single-side and per-lot parts) is
// rounded up and its change booked on the account; live orders add the family's open- and
// close-frozen margin; exercise orders freeze a fixed amount per lot. Nothing is booked on
// positions, instruments or the levels above them, except the positions' cost.
#pragma once

#include <cstdint>
#include <optional>

#include "calc/common/order_event.h"
#include "calc/common/order_event_margin_calculator.h"
#include "model/margin_calculator.h"

namespace kvt {

class KvtProductFamily;
class KvtDceRuleAccumulator;
struct DceRuleRangeVolumes;
struct DceRuleRangeMargins;
struct DceRuleTimeRange;
struct KVTInstrumentInternal;
struct KVTTradeInternal;

/// The family parameters are filled for combination hedge flag 1 only, so the family's unit
/// margin and intra rate are read there whatever the event's hedge flag.
inline constexpr uint8_t kDceFamilyParameterFlag = 1;

/// The hedge flag that chooses a trade's margin algorithm and recomputes it: its order's, 1
/// when the handle holds no order.
uint8_t dceTradeHedgeFlagOf(const KVTTradeInternal& trade);

/// Every slot answers 0, or -1 (with an error line) when the instrument has no family or
/// parameter of the hedge flag; the orders and trades it gets have an enabled parameter.
class KvtDceRuleMarginCalculator : public KvtOrderEventMarginCalculator<KvtMarginCalculator> {
 public:
  using KvtOrderEventMarginCalculator::KvtOrderEventMarginCalculator;

  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  /// Pre-single positions take no part in the rule model.
  int32_t updateMarginByPreSinglePosition(uint8_t hedgeFlag,
                                          KvtPreSinglePositionGroup* group) override;
  int32_t updateMargin(KVTTradeInternal* trade) override;

  /// Recomputes the family's requirement and frozen margin after the instrument's position
  /// changed. Direction, offset and volume are those of the event, for the log only.
  int32_t updateRuleMargin(KVTInstrumentInternal* instrument, uint8_t hedgeFlag, uint8_t direction,
                           uint8_t offset, uint32_t volume);
  /// Recomputes the family's frozen margin of the offset's kind after an order event, from
  /// the instrument's frozen volumes as they now stand.
  int32_t onFrozenPositionUpdated(KVTInstrumentInternal* instrument, uint8_t hedgeFlag,
                                  uint8_t direction, uint8_t offset, uint32_t volume);

 private:
  struct Scope;
  /// What the steps of one instrument and hedge flag work on; none (with an error line)
  /// without family or parameter.
  static std::optional<Scope> scopeOf(KVTInstrumentInternal* instrument, uint8_t hedgeFlag);

  // The steps of a recompute, each in the block of the parameter's time range. The margin
  // steps add the change of the part they own to `requirement` or `frozen`.
  static void calcStdPositions(const Scope& s);
  static void calcStdFrozenPositions(const Scope& s, uint8_t offset);
  static void calcIntraProductMargin(const Scope& s, double& requirement);
  static void calcInterProductMargin(const Scope& s, double& requirement, double& frozen);
  static void calcSingleSideMargin(const Scope& s, double& requirement);
  static void calcLotMargin(const Scope& s, double& requirement);
  static void calcOpenFrozenMargin(const Scope& s, double& frozen);
  static void calcCloseFrozenMargin(const Scope& s, double& frozen);

  /// The order events: one booking for freezes and releases alike.
  int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event, KVTTradeInternal* trade) override;
};

}  // namespace kvt
