// The portfolio (RCAMS) margin algorithm of CFFEX: five parts, each a margin calculator of its
// own, and every event handed to those it concerns. It holds the orders' margin bits, so that
// each order event reaches the parts once.
#pragma once

#include "calc/cffex/rcams/rcams_close_frozen_margin.h"
#include "calc/cffex/rcams/rcams_comb_margin.h"
#include "calc/cffex/rcams/rcams_mss_margin.h"
#include "calc/cffex/rcams/rcams_nsp_margin.h"
#include "calc/cffex/rcams/rcams_open_frozen_margin.h"
#include "calc/common/order_event_calculator.h"
#include "model/margin_calculator.h"

namespace kvt {

class KvtCffexRcamsMarginCalculator : public KvtOrderEventCalculator<KvtMarginCalculator> {
 public:
  using KvtOrderEventCalculator::KvtOrderEventCalculator;

  KVT_ORDER_EVENT_ENTRIES(Margin)

  /// Copies the block into every part.
  int32_t applyMarginFeatures(const KvtMarginFeatures& features) override;
  int32_t setMarginFeatures(const KvtMarginFeatures& features) override;
  /// Instruments charged without offsets for that hedge flag go to nsp, the others to mss.
  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  /// nsp (its answer), or mss, open frozen and close frozen in that order (0).
  int32_t updateMargin(KVTTradeInternal* trade) override;
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override;
  /// comb, mss, open frozen and close frozen, in that order; 0.
  int32_t updateCombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;
  int32_t updateUncombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume) override;

  KvtCffexRcamsCombMarginCalculator& comb() { return comb_; }
  KvtCffexRcamsNspMarginCalculator& nsp() { return nsp_; }
  KvtCffexRcamsMssMarginCalculator& mss() { return mss_; }
  KvtCffexRcamsOpenFrozenMarginCalculator& openFrozen() { return openFrozen_; }
  KvtCffexRcamsCloseFrozenMarginCalculator& closeFrozen() { return closeFrozen_; }

 private:
  /// Order events, once each by the order's bits: nsp for instruments charged without
  /// offsets (its answer), else open frozen then close frozen (0).
  int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event, KVTTradeInternal* trade) final;
  template <class Fn>
  void forEachPart(Fn&& fn);

  KvtCffexRcamsCombMarginCalculator comb_;
  KvtCffexRcamsNspMarginCalculator nsp_;
  KvtCffexRcamsMssMarginCalculator mss_;
  KvtCffexRcamsOpenFrozenMarginCalculator openFrozen_;
  KvtCffexRcamsCloseFrozenMarginCalculator closeFrozen_;
};

}  // namespace kvt
