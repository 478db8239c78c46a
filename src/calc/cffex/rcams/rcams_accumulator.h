// The sums the portfolio (RCAMS) model keeps on CFFEX instruments and product families:
// risks of each side, the offset credits they earn, what working orders would add, and the
// margin booked for each family. They live on the records, so they outlive a switch of
// algorithms and a re-login.
#pragma once

#include <cstdint>

#include "model/accumulator.h"
#include "model/exchange_code.h"

namespace kvt {

/// One block for every level; each member says on which level it is kept. Amounts are
/// before the account's portfolio margin ratio, except `bookedMargin`.
class KvtRcamsAccumulator : public KvtAccumulator {
 public:
  KvtRcamsAccumulator() : KvtAccumulator(kExchangeCffex) {}

  // Risk of the positions: instrument, and summed on the family.
  double longRisk = 0;
  double shortRisk = 0;
  /// Credit of long against short within one instrument (instrument; summed on the family).
  double intraInstrumentCredit = 0;
  /// Risk left after that netting (instrument; summed on the family).
  double netLongRisk = 0;
  double netShortRisk = 0;
  /// Value of the short options held (instrument; summed on the family).
  double shortOptionsValue = 0;

  // Family only.
  double intraFamilyCredit = 0;
  double interFamilyCredit = 0;
  /// Risk left after family netting and the cluster's hedge rules.
  double remainingLongRisk = 0;
  double remainingShortRisk = 0;
  double optionsFloor = 0;
  /// The family requirement as booked on the account, after the portfolio ratio.
  double bookedMargin = 0;

  // Working open orders (family).
  double openFrozenLongRisk = 0;
  double openFrozenShortRisk = 0;
  double openFrozenRequirement = 0;

  // Working close orders: the increases of each side and the larger one booked (family),
  // the long options that only a broken combination could close (instrument).
  double closeFrozenLongIncrease = 0;
  double closeFrozenShortIncrease = 0;
  double closeFrozenRequirement = 0;
  double closeFrozenOptions = 0;
  /// Where the instrument stands in the list of instruments with working close orders;
  /// 0: not listed.
  uint64_t closeListPlace = 0;
};

/// The RCAMS accumulator a record holds; null when it holds none, or one of another kind.
inline KvtRcamsAccumulator* rcamsAccumulatorOf(const AccumulatorSlot& slot) {
  return accumulatorOfKind<KvtRcamsAccumulator>(slot, kExchangeCffex);
}

}  // namespace kvt
