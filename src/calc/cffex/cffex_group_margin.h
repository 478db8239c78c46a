// Margin booking of the CFFEX single-side model: the rule of charging only the larger side
// holds per product group, so that the products of one group net against each other. An
// instrument outside the rule counts fully on both sides.
#pragma once

#include "calc/common/event_side.h"
#include "model/instrument.h"

namespace kvt {

/// Frozen margin of one side of an instrument (negative to release): the side's position and
/// totals, the other side's totals too for an instrument outside the rule, then the group's
/// frozen charged margin: what open orders would add to the group's larger side.
void bookGroupFrozenMargin(KVTInstrumentInternal& instrument, Side side, double amount);

/// Margin of one side of an instrument (negative to release): the side's position and totals,
/// the group's charged margin (its larger side), which positions carry it, and the group's
/// frozen charged margin measured against the new charge.
void bookGroupMargin(KVTInstrumentInternal& instrument, Side side, double amount);

}  // namespace kvt
