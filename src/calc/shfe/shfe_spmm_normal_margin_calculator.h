// The portfolio prices of SHFE and INE charged one by one, without netting: each order and
// trade is priced by the portfolio formulas and booked straight on the account. Type 4 prices
// with the investor's terms and books frozen amounts as frozen margin; type 1 prices with the
// exchange's terms, books everything as margin and scales it by the account's portfolio
// margin ratio.
#pragma once

#include <cstdint>

#include "calc/common/order_event.h"
#include "calc/common/order_event_margin_calculator.h"
#include "model/margin_calculator.h"

namespace kvt {

class KvtAccount;
struct KVTInstrumentInternal;

class KvtShfeSpmmNormalMarginCalculator
    : public KvtOrderEventMarginCalculator<KvtMarginCalculator> {
 public:
  /// `type` is the combination-margin type served: 1 or 4.
  explicit KvtShfeSpmmNormalMarginCalculator(uint8_t type) : type_(type) {}

  /// Takes over the futures margin feature only: options are always valued at the market.
  int32_t applyMarginFeatures(const KvtMarginFeatures& features) override;
  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  /// Cost of the trade, then its margin: futures open and close, options sell-open and
  /// buy-close.
  int32_t updateMargin(KVTTradeInternal* trade) override;
  /// Re-prices the short options position and its open-frozen lots at the market price.
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override;

  uint8_t type() const { return type_; }
  uint8_t futuresMarginFeature() const { return futuresMarginFeature_; }

 private:
  /// Open orders, and options exercise and close orders (the latter freeze nothing).
  int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event, KVTTradeInternal* trade) override;
  /// Margin on the account: as it is for type 4, scaled for type 1.
  void bookMargin(KvtAccount& account, double amount) const;
  /// Frozen amounts (negative to release): frozen margin for type 4; for type 1 margin,
  /// scaled, re-pricing included.
  void bookFrozen(KvtAccount& account, double amount) const;

  uint8_t type_;
  uint8_t futuresMarginFeature_ = 0;  // kept; no formula depends on it
};

}  // namespace kvt
