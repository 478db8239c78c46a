// Position volumes, frozen volumes, position details and close profit of one exchange.
#pragma once

#include <cstdint>

#include "model/session_calculator.h"

namespace kvt {

/// Every operation answers 0 on success or a negative code; the defaults do nothing.
class KvtPositionCalculator : public KvtSessionCalculator {
 public:
  using KvtSessionCalculator::KvtSessionCalculator;

  /// Yesterday's long and short volumes of a hedge flag: positions, totals, one detail each.
  virtual int32_t openPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group);
  /// The same from single yesterday positions.
  virtual int32_t openPreSinglePosition(uint8_t hedgeFlag, KvtPreSinglePositionGroup* group);
  /// Once per order: the order's volume to the open-frozen or close-frozen volume.
  virtual int32_t freezePosition(KvtOrderHandle* order);
  /// Once per order: takes back the whole volume.
  virtual int32_t unfreezePosition(KvtOrderHandle* order);
  /// Takes back a trade's volume (no flag).
  virtual int32_t unfreezePosition(KVTTradeInternal* trade);
  /// Once per order: takes back the volume not traded.
  virtual int32_t unfreezeRemainPosition(KvtOrderHandle* order);
  virtual int32_t openPositionDetail(KVTTradeInternal* trade);
  virtual int32_t closePositionDetail(KVTTradeInternal* trade);
  virtual int32_t openPosition(KVTTradeInternal* trade);
  virtual int32_t closePosition(KVTTradeInternal* trade);
};

}  // namespace kvt
