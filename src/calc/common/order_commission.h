// What an order freezes and releases of commission, the same on every exchange but for the
// rates its other orders freeze at.
#pragma once

#include <cstdint>

#include <kvt/kvt_records.h>

#include "calc/common/commission_formula.h"
#include "calc/common/order_event.h"

namespace kvt {

struct KVTInstrumentInternal;
struct KVTOrderInternal;
struct KVTTradeInternal;

/// The commission ratio of a hedge index, or null for an index out of range.
const KVTCommissionRatio* commissionRatioOf(const KVTInstrumentInternal& instrument,
                                            uint8_t hedgeFlag);

/// Books the frozen commission an order event moves: nothing when the event is not the
/// order's to book, or the order has no instrument or ratio. Orders other than opens and
/// closes of their own kind freeze at `othersPair` (open rates for SHFE, close rates for
/// CFFEX); what a trade releases is what was frozen for it. Always 0.
int32_t bookOrderCommission(KVTOrderInternal* order, OrderEvent event, uint32_t tradeVolume,
                            CommissionPair othersPair);

/// The close-commission switch of the calculators that charge commission themselves: while
/// it is off, a futures close order freezes and releases none, and a close trade releases
/// none.
bool closeCommissionHeldBack(uint8_t closeCommissionEnabled, const KVTOrderInternal* order);
bool closeCommissionHeldBack(uint8_t closeCommissionEnabled, const KVTTradeInternal* trade);

}  // namespace kvt
