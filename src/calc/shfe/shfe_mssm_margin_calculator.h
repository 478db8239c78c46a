// The single-side margin model of SHFE and INE. Futures are charged by money at the order or
// trade price and released at the open prices of the closed details; options sellers hold a
// per-lot base plus the option's value at the price their price type chooses; exercise orders
// freeze a fixed amount per lot. Every booking follows the per-product single-side rule.
#pragma once

#include <cstdint>

#include <kvt/kvt_records.h>

#include "calc/common/event_side.h"
#include "calc/common/order_event.h"
#include "calc/common/single_side_order_booking.h"
#include "model/margin_calculator.h"

namespace kvt {

struct KVTInstrumentInternal;

class KvtShfeMssmMarginCalculator
    : public KvtSingleSideOrderBooking<KvtMarginCalculator, kLargerSideByProduct> {
 public:
  using KvtSingleSideOrderBooking::KvtSingleSideOrderBooking;

  /// Takes over the futures margin feature and the two options price types.
  int32_t applyMarginFeatures(const KvtMarginFeatures& features) override;
  int32_t updatePositionProfit(KVTInstrumentInternal* instrument, double price) override;
  /// Re-prices the short options position and its open-frozen margin at the market price,
  /// each where its price type is the re-pricing one.
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price) override;

  uint8_t optionsPositionPriceType() const { return formulas_.options.positionMarginPriceType; }
  uint8_t optionsFrozenPriceType() const { return formulas_.options.frozenMarginPriceType; }

 private:
  bool bookOptionsOrder(KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                        OrderEvent event, int64_t lots) override;
};

}  // namespace kvt
