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

/// The commission ratio of a hedge index, or null for an index out of range.
const KVTCommissionRatio* commissionRatioOf(const KVTInstrumentInternal& instrument,
                                            uint8_t hedgeFlag);

/// Books the frozen commission an order event moves: nothing when the event is not the
/// order's to book, or the order has no instrument or ratio. Orders other than opens and
/// closes of their own kind freeze at `othersPair` (open rates for SHFE, close rates for
/// CFFEX); what a trade releases is what was frozen for it. Always 0.
int32_t bookOrderCommission(KVTOrderInternal* order, OrderEvent event, uint32_t tradeVolume,
                            CommissionPair othersPair);

}  // namespace kvt
