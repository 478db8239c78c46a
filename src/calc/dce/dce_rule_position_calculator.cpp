/*
 * Opens yesterday's positions from a hedge flag's record and keeps the family-wide counters of
 * frozen open lots that the rule margin's open-frozen step reads. Both work on top of the
 * inherited single-side calculator, which stores the details and counts the instrument's own
 * frozen volume.
 */
#include "calc/dce/dce_rule_position_calculator.h"

#include "calc/dce/dce_standard_sides.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/position_detail.h"
#include "model/pre_position.h"
#include "model/product.h"
#include "model/product_family.h"

namespace kvt {

int32_t KvtDceRulePositionCalculator::openPrePosition(uint8_t hedgeFlag,
                                                      KvtPrePositionGroup* group) {
  KVTPrePositionInternal* record = group == nullptr ? nullptr : group->getRecord(hedgeFlag);
  KVTInstrumentInternal* instrument = record == nullptr ? nullptr : record->instrument;
  if (instrument == nullptr) return kModelOk;
  const double price = record->preSettlementPrice;
  // Volumes are read signed: a wrapped count opens nothing.
  const auto longLots = static_cast<int32_t>(record->longYdPosition);
  const auto shortLots = static_cast<int32_t>(record->shortYdPosition);
  if (longLots >= 1) {
    addLongPreSinglePosition(instrument->longPosition, price, static_cast<uint32_t>(longLots),
                             kYesterdayTradeID);
  }
  if (shortLots >= 1) {
    addShortPreSinglePosition(instrument->shortPosition, price, static_cast<uint32_t>(shortLots),
                              kYesterdayTradeID);
  }
  return kModelOk;
}

int32_t KvtDceRulePositionCalculator::openPreSinglePosition(uint8_t, KvtPreSinglePositionGroup*) {
  return kModelOk;
}

int32_t KvtDceRulePositionCalculator::freezeOpenVolume(KVTInstrumentInternal* instrument,
                                                       uint8_t hedgeFlag, uint8_t direction,
                                                       uint32_t volume) {
  // Runs before the checks below, so an order whose family or time range does not qualify still
  // gets the inherited step.
  KvtDceMssmPositionCalculator::freezeOpenVolume(instrument, hedgeFlag, direction, volume);
  if (instrument == nullptr || hedgeFlag >= kHedgeIndexCount) return kModelOk;
  KvtProductFamily* family = instrument->product == nullptr ? nullptr : instrument->product->family;
  // The hedge flag was bounded above because it indexes the parameters here.
  if (family == nullptr || instrument->combMarginParams[hedgeFlag].type != kDceTimeRange2.number) {
    return kModelOk;
  }
  // Chosen by standard side, not by the order's direction alone; an instrument with no such side
  // counts nothing.
  switch (standardSideOf(*instrument, direction)) {
    case Side::kLong:
      // Unsigned wrap-around makes a release work: 10 plus 4294967293, which is -3, gives 7.
      family->range2FrozenOpenLong += volume;
      break;
    case Side::kShort:
      family->range2FrozenOpenShort += volume;
      break;
    case Side::kNone:
      break;
  }
  return kModelOk;
}

}  // namespace kvt
