// The calculators each exchange gets, by its code. The storage's context hands these to the
// exchange container when a login creates the exchanges.
#pragma once

#include <cstdint>
#include <memory>

#include "model/accumulator.h"
#include "model/money_calculator.h"
#include "model/position_calculator.h"
#include "model/position_combinator.h"

namespace kvt {

class KvtModelContext;

/// Null for a code without a position calculator (unknown codes, and the exchanges whose
/// calculators are not built yet).
std::unique_ptr<KvtPositionCalculator> createPositionCalculator(uint8_t exchangeCode,
                                                                KvtModelContext* context);
/// Null for a code without a money calculator.
std::unique_ptr<KvtMoneyCalculator> createMoneyCalculator(uint8_t exchangeCode,
                                                          KvtModelContext* context);
/// The combinator with its initCombinator run; null for a code without one.
std::unique_ptr<KvtPositionCombinator> createPositionCombinator(uint8_t exchangeCode,
                                                                KvtModelContext* context);
/// The zeroed sums of a margin model for one level of the mirror (`kind` is the exchange
/// code); null for exchanges whose models keep none.
std::unique_ptr<KvtAccumulator> createAccumulator(uint8_t kind, AccumulatorLevel level);

/// A zeroed accumulator of an exchange's portfolio model for one level of the mirror; null
/// for a kind or level that keeps none.
std::unique_ptr<KvtAccumulator> createAccumulator(uint8_t kind, AccumulatorLevel level);

}  // namespace kvt
