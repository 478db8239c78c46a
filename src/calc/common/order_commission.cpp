/*
 * Turns an order event into a frozen-commission booking. The freeze protocol gives the signed
 * lots, the order's flags choose the rate pair, and the resulting amount goes to the position, the
 * totals and the account through bookFrozenCommission. The closeCommissionHeldBack overloads only
 * answer a question; callers must ask it before they book.
 */
#include "calc/common/order_commission.h"

#include <optional>

#include "calc/common/event_side.h"
#include "calc/common/money_booking.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {

const KVTCommissionRatio* commissionRatioOf(const KVTInstrumentInternal& instrument,
                                            uint8_t hedgeFlag) {
  // The range test must come before the array is indexed.
  return hedgeFlag < kHedgeIndexCount ? instrument.commissionRatios[hedgeFlag].publicPart()
                                      : nullptr;
}

int32_t bookOrderCommission(KVTOrderInternal* order, OrderEvent event, uint32_t tradeVolume,
                            CommissionPair othersPair) {
  if (order == nullptr) return kModelOk;
  // The order's flag bits are set here, before the ratio is looked up, so a freeze that ends below
  // for want of a ratio still counts as booked.
  const std::optional<int64_t> lots = lotsToBook(*order, kCommissionBits, event, tradeVolume);
  KVTInstrumentInternal* instrument = order->instrumentRecord;
  if (!lots.has_value() || instrument == nullptr) return kModelOk;
  const KVTCommissionRatio* ratio = commissionRatioOf(*instrument, order->hedgeFlag);
  if (ratio == nullptr) return kModelOk;
  const RatePair pair =
      ratePairOf(*ratio, frozenPairOf(order->orderFlag, order->direction, othersPair));
  // Price and rates come from the order for a trade release too, not from the trade, so that the
  // release matches the freeze.
  const double price = orderBasisPrice(*instrument, order->orderType, order->price);
  const double amount =
      commissionOf(pair, double(*lots), price, double(instrument->volumeMultiple));
  bookFrozenCommission(
      *instrument, positionOf(*instrument, sideOf(order->direction, order->offsetFlag)), amount);
  return kModelOk;
}

bool closeCommissionHeldBack(uint8_t closeCommissionEnabled, const KVTOrderInternal* order) {
  return closeCommissionEnabled == 0 && order != nullptr && !isOpen(order->offsetFlag) &&
         order->instrumentRecord != nullptr &&
         classOf(*order->instrumentRecord) == InstrumentClass::kFutures;
}

bool closeCommissionHeldBack(uint8_t closeCommissionEnabled, const KVTTradeInternal* trade) {
  // Unlike the order overload, this one does not look at the instrument's class.
  return closeCommissionEnabled == 0 && trade != nullptr && !isOpen(trade->offsetFlag);
}

}  // namespace kvt
