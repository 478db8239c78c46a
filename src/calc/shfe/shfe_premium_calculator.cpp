/*
 * Books the options premium of orders and trades on the instrument. An order's lots are valued at
 * the order's price, while a trade is valued at its own volume and price, with the direction taken
 * from the order behind it.
 */
#include "calc/shfe/shfe_premium_calculator.h"

#include "calc/common/event_side.h"
#include "calc/common/money_booking.h"
#include "calc/common/premium_formula.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/trade.h"

namespace kvt {
namespace {

bool tradesOptions(const KVTInstrumentInternal* instrument) {
  return instrument != nullptr && classOf(*instrument) == InstrumentClass::kOptions;
}

}  // namespace

void KvtShfePremiumCalculator::bookFrozenLots(KVTInstrumentInternal& instrument,
                                              const KVTOrderInternal& order, int64_t lots) {
  bookFrozenPremium(instrument,
                    frozenPremiumOf(double(lots), order.price, double(instrument.volumeMultiple)));
}

int32_t KvtShfePremiumCalculator::updatePremium(KVTTradeInternal* trade) {
  KVTOrderInternal* order = trade == nullptr ? nullptr : recordOf(trade->orderHandle());
  // Trades in other instruments and trades without an order record are normal input here, so they
  // return success and book nothing.
  if (order == nullptr || !tradesOptions(order->instrumentRecord)) return kModelOk;
  KVTInstrumentInternal& instrument = *order->instrumentRecord;
  // Every options trade is booked, whatever its offset; the order says who pays.
  bookPremium(instrument, tradePremiumOf(order->direction, double(trade->volume), trade->price,
                                         double(instrument.volumeMultiple)));
  return kModelOk;
}

}  // namespace kvt
