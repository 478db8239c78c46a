// CZCE's single-side margin: the futures and options seller formulas of the single-side
// family, booked under the per-instrument rule, and the options premium of its own orders and
// trades. Exercise orders freeze a fixed amount per lot on the account; an instrument whose
// portfolio block is enabled prices it with the exchange's ratio and the portfolio ratio.
#pragma once

#include <cstdint>

#include "calc/common/event_side.h"
#include "calc/common/order_event.h"
#include "calc/common/single_side_order_booking.h"
#include "model/money_calculator.h"

namespace kvt {

struct KVTInstrumentInternal;
struct KVTOrderInternal;

class KvtCzceMssmMarginCalculator
    : public KvtSingleSideOrderBooking<KvtMoneyCalculator, kLargerSideByInstrument> {
 public:
  using KvtSingleSideOrderBooking::KvtSingleSideOrderBooking;

  /// Re-prices the short options position and its open-frozen margin at the market price,
  /// each where its price type is the re-pricing one, through the per-instrument booking.
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override;
  int32_t onFuturesMarginFeatureChanged() override;
  int32_t onOptionsMarginFeatureChanged() override;

 private:
  /// Sellers receive the premium and buyers pay it.
  void bookTradePremium(KVTInstrumentInternal& instrument, uint8_t direction,
                        const KVTTradeInternal& trade) override;
  /// Margin of open orders, premium of options buy orders, exercise margin on the account.
  bool bookOptionsOrder(KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                        OrderEvent event, int64_t lots) override;
};

}  // namespace kvt
