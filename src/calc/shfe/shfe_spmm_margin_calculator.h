// The portfolio margin model of SHFE and INE. Instead of charging each position it keeps
// running sums per instrument, product family and product cluster, nets bull against bear
// risk inside each family and then across the families of a cluster, and charges the account
// the change of each cluster's requirement: the larger of a floor and the netted amount, plus
// a term for closing orders and an add-on. Live orders enter the same sums, so an order can
// lower the requirement; every change is booked as margin, times the account's portfolio
// margin ratio. Only an exercise order holds frozen margin of its own.
#pragma once

#include <cstdint>

#include "calc/common/order_event.h"
#include "calc/common/order_event_margin_calculator.h"
#include "calc/shfe/shfe_comb_margin_type.h"
#include "model/margin_calculator.h"

namespace kvt {

struct KVTInstrumentInternal;

class KvtShfeSpmmMarginCalculator : public KvtOrderEventMarginCalculator<KvtMarginCalculator> {
 public:
  /// The combination-margin type of this model; it prices with the exchange's terms.
  static constexpr uint8_t kType = kShfeSpmm;

  using KvtOrderEventMarginCalculator::KvtOrderEventMarginCalculator;

  /// Takes over the futures margin feature only: options are always valued at the market.
  int32_t applyMarginFeatures(const KvtMarginFeatures& features) override;
  /// Cost, margin and risk of yesterday's holdings of one hedge flag.
  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  /// Cost of the trade, then its margin and risk on the side it opens or closes.
  int32_t updateMargin(KVTTradeInternal* trade) override;
  /// Re-prices the short options position and its open-frozen lots at the market price.
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override;

  uint8_t futuresMarginFeature() const { return futuresMarginFeature_; }

 private:
  /// Every order, close orders included: frozen margin and risk, or closing risk.
  /// Every order event: the event's lots by the freeze protocol, valued and entered into the
  /// sums. `trade` is set for the release of a trade's lots.
  int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event, KVTTradeInternal* trade) override;

  uint8_t futuresMarginFeature_ = 0;  // kept; no formula depends on it
};

}  // namespace kvt
