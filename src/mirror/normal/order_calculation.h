// One freeze-and-release protocol for the orders and exec orders of the Normal mode: which
// calculators an event may drive, and the freezes and releases of an order's volume, margin
// and commission, each applied once whatever the order in which the order's events arrive.
#pragma once

#include <cstdint>

#include "model/money_calculator.h"
#include "model/position_calculator.h"
#include "model/position_combinator.h"

namespace kvt {

class KvtOrderHandle;
class KvtStorageTask;
struct KVTInstrumentInternal;

/// The calculators of an instrument's exchange that one event drives; each may be null.
struct OrderCalculators {
  KvtPositionCalculator* position = nullptr;
  KvtMoneyCalculator* money = nullptr;
  KvtPositionCombinator* combinator = nullptr;
};

/// With history-only calculation only the records of the initial push are calculated.
bool calculationAllowed(const KvtStorageTask& task, uint8_t history);

/// The exchange's calculators of `instrument`; none for an unknown instrument or when the
/// event may not calculate.
OrderCalculators calculatorsOf(const KVTInstrumentInternal* instrument, bool allowed);

/// Whether any calculator froze something of the order.
bool isFrozen(const KvtOrderHandle& order);

/// Position, then margin, then commission; nothing once the order's remainder was released.
void freezeOrder(KvtOrderHandle& order, const OrderCalculators& calculators);

/// Releases what the order's untraded volume holds, once per order. The mark is set even when
/// nothing was frozen, so that a freeze arriving later books nothing.
void releaseRemainder(KvtOrderHandle& order, const OrderCalculators& calculators);

/// The whole-order releases of an exercise, under the same once-per-order mark.
void releaseExercise(KvtOrderHandle& order, const OrderCalculators& calculators);

}  // namespace kvt
