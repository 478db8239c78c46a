// Positions of CZCE: the GFEX rules of one closing walk over all details, oldest first, with
// CZCE's own choices. Yesterday's volumes arrive as pre-positions (single positions open
// nothing); nothing is combined locally, so a close takes a detail's remaining volume; an
// order or trade without a side books nothing at all; exercise counts no call or put part;
// a bad trade answers -1 without a log line.
#pragma once

#include "calc/gfex/gfex_position_calculator.h"

namespace kvt {

class KvtCzcePositionCalculator : public KvtGfexPositionCalculator {
 public:
  explicit KvtCzcePositionCalculator(KvtModelContext* context = nullptr)
      : KvtGfexPositionCalculator(context, "", DetailVolume::kRemaining) {}

  /// The record's long and short yesterday volumes, one detail each at the pre-settlement
  /// price; 0.
  int32_t openPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  /// 0, nothing booked.
  int32_t openPreSinglePosition(uint8_t hedgeFlag, KvtPreSinglePositionGroup* group) override;
  /// 0, or -1 without instrument or side.
  int32_t openPosition(KVTTradeInternal* trade) override;
  int32_t closePosition(KVTTradeInternal* trade) override;

  int32_t freezeOpenVolume(KVTInstrumentInternal* instrument, uint8_t hedgeFlag, uint8_t direction,
                           uint32_t volume) override;
  int32_t freezeCloseVolume(KVTInstrumentInternal* instrument, uint8_t hedgeFlag, uint8_t direction,
                            uint32_t volume) override;
  int32_t freezeExecVolume(KVTInstrumentInternal* instrument, uint8_t hedgeFlag,
                           uint32_t volume) override;
};

}  // namespace kvt
