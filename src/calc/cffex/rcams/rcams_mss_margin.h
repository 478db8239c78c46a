// The position margin of the portfolio (RCAMS) model for instruments charged with offsets:
// positions become risk, netted per instrument, per family and across families, and each
// family's requirement is booked on the account. Log lines carry the tag "[rcams:mss]".
#pragma once

#include "model/margin_calculator.h"

namespace kvt {

struct KVTPrePositionInternal;

class KvtCffexRcamsMssMarginCalculator : public KvtMarginCalculator {
 public:
  using KvtMarginCalculator::KvtMarginCalculator;

  /// Yesterday's holdings of `hedgeFlag`: their cost, and the risk of long futures, short
  /// futures and short options.
  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  /// Cost, then the risk the trade opens or closes; the trade's margin field for futures.
  int32_t updateMargin(KVTTradeInternal* trade) override;
  /// Where the price types follow the market, moves short options and their open-frozen
  /// margin from the price last used to the larger of `price` and the pre-settlement price.
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override;
  /// A combination takes the legs' amounts off their risk, a split puts them back.
  int32_t updateCombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;
  int32_t updateUncombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;

 private:
  int32_t bookYesterdaySide(KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                            const KVTPrePositionInternal& record, bool longSide);
  int32_t updateLegs(KVTCombPositionDetailInternal* detail, int32_t volume, double sign);
};

}  // namespace kvt
