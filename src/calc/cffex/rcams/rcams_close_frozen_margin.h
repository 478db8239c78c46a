// Frozen margin of working close orders under the portfolio (RCAMS) model. A close removes
// risk and with it the offset credit the risk earned: for a credit rate c, closing offset risk
// x changes the requirement by (2c - 1) x. The part freezes that increase level by level
// (locks between families, family netting, instrument netting), and for options also the
// long options that only a broken combination could close. Log lines carry the tag
// "[rcams:cfm]".
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/result_codes.h"
#include "model/margin_calculator.h"

namespace kvt {

class KvtCffexRcamsCloseFrozenMarginCalculator : public KvtMarginCalculator {
 public:
  using KvtMarginCalculator::KvtMarginCalculator;

  /// A close order lists its instrument and measures it.
  int32_t freezeMargin(KvtOrderHandle* order) override;
  /// A close order's instrument is measured again; it stays listed.
  int32_t unfreezeMargin(KvtOrderHandle* order) override;
  int32_t unfreezeRemainMargin(KvtOrderHandle* order) override;
  int32_t unfreezeMargin(KVTTradeInternal* trade) override;
  /// Every listed instrument is measured again; those with nothing left leave the list.
  int32_t updateMargin(KVTTradeInternal* trade) override;
  int32_t updateCombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;
  int32_t updateUncombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;

  /// Measures the instrument's close-frozen margin: 0; -23001 without instrument; -10002 for
  /// a class that is neither futures nor options; -26005 when it has no close volume left,
  /// after its amounts and its family's were released and the family's other listed
  /// instruments measured again.
  int32_t updateInstrument(KVTInstrumentInternal* instrument);

  /// The instruments with working close orders, in the order they were listed. The places
  /// are kept in the instruments' accumulators, so a new part (after a re-login) finds the
  /// list again.
  const std::vector<KVTInstrumentInternal*>& listed() const { return listed_; }

 private:
  /// The measure alone; -26005 without any release.
  int32_t measure(KVTInstrumentInternal& instrument);
  void release(KVTInstrumentInternal& instrument);
  void list(KVTInstrumentInternal& instrument);
  void measureListed();
  /// Finds the listed instruments again from their places, once, on first use.
  void recover(const KVTInstrumentInternal* seen);

  std::vector<KVTInstrumentInternal*> listed_;
  uint64_t lastPlace_ = 0;
  bool recovered_ = false;
};

}  // namespace kvt
