/*
 * Calls the position and money calculators for an order and uses the calcFlags of its record to
 * keep freezes and releases in step. Both release functions set the kCalcRemainderReleased bit
 * before they call a calculator, and freezeOrder checks it first, so after one release further
 * freezes and releases do nothing. Callers choose the calculators with calculatorsOf, and a null
 * one skips its part.
 */
#include "mirror/normal/order_calculation.h"

#include "mirror/storage_task.h"
#include "model/instrument.h"
#include "model/order.h"

namespace kvt {
namespace {

// One set bit of the three is enough for isFrozen, so an order with only its margin frozen still
// counts as frozen.
constexpr uint16_t kFrozenBits = kCalcPositionFrozen | kCalcMarginFrozen | kCalcCommissionFrozen;

// A handle without a record counts as released, so freezeOrder leaves it alone.
bool remainderReleased(const KvtOrderHandle& order) {
  const KVTOrderInternal* record = order.record();
  return record == nullptr || (record->calcFlags & kCalcRemainderReleased) != 0;
}

/// Marks the remainder released; false when it already was (or there is no record).
bool markRemainderReleased(KvtOrderHandle& order) {
  KVTOrderInternal* record = order.record();
  if (record == nullptr || (record->calcFlags & kCalcRemainderReleased) != 0) return false;
  record->calcFlags = static_cast<uint16_t>(record->calcFlags | kCalcRemainderReleased);
  return true;
}

}  // namespace

bool calculationAllowed(const KvtStorageTask& task, uint8_t history) {
  // With the switch at 0, events of both kinds calculate; with it on, history 0 gives false and
  // history 1 gives true.
  return task.historyOnlyCalcEnabled() == 0 || history != 0;
}

OrderCalculators calculatorsOf(const KVTInstrumentInternal* instrument, bool allowed) {
  if (instrument == nullptr || !allowed) return {};
  return {instrument->getPositionCalculator(), instrument->getMoneyCalculator(),
          instrument->getPositionCombinator()};
}

bool isFrozen(const KvtOrderHandle& order) {
  const KVTOrderInternal* record = order.record();
  return record != nullptr && (record->calcFlags & kFrozenBits) != 0;
}

void freezeOrder(KvtOrderHandle& order, const OrderCalculators& calculators) {
  if (remainderReleased(order)) return;
  if (calculators.position != nullptr) calculators.position->freezePosition(&order);
  if (calculators.money != nullptr) {
    calculators.money->freezeMargin(&order);
    calculators.money->freezeCommission(&order);
  }
}

void releaseRemainder(KvtOrderHandle& order, const OrderCalculators& calculators) {
  if (!markRemainderReleased(order)) return;
  if (calculators.position != nullptr) calculators.position->unfreezeRemainPosition(&order);
  if (calculators.money != nullptr) {
    calculators.money->unfreezeRemainMargin(&order);
    calculators.money->unfreezeRemainCommission(&order);
  }
}

void releaseExercise(KvtOrderHandle& order, const OrderCalculators& calculators) {
  // Shares its bit with releaseRemainder, so whichever runs first shuts out the other. The bit is
  // used up even when both calculators are null.
  if (!markRemainderReleased(order)) return;
  if (calculators.position != nullptr) calculators.position->unfreezePosition(&order);
  if (calculators.money != nullptr) {
    calculators.money->unfreezeMargin(&order);
    calculators.money->unfreezeCommission(&order);
  }
}

}  // namespace kvt
