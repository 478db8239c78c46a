/*
 * Freezes premium for working option orders on the account and books the premium of option trades
 * on the instrument. Trades of other classes, and trades without their order, pass through
 * untouched.
 */
#include "calc/cffex/rcams/rcams_premium.h"

#include "calc/common/event_side.h"
#include "calc/common/money_booking.h"
#include "calc/common/premium_formula.h"
#include "model/account.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {
namespace {

bool tradesOptions(const KVTInstrumentInternal* instrument) {
  return instrument != nullptr && classOf(*instrument) == InstrumentClass::kOptions;
}

}  // namespace

void KvtCffexRcamsPremiumCalculator::bookFrozenLots(KVTInstrumentInternal& instrument,
                                                    const KVTOrderInternal&, int64_t lots) {
  // Without an account nothing is frozen. For example, 2 lots at a pre-settlement price of 30 with
  // a multiple of 100 are passed on as those three factors.
  if (KvtAccount* account = instrument.account()) {
    account->addFrozenPremium(frozenPremiumOf(
        double(lots), instrument.marketData.preSettlementPrice, double(instrument.volumeMultiple)));
  }
}

int32_t KvtCffexRcamsPremiumCalculator::updatePremium(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  // The direction comes from the order record, so a trade without one cannot be priced; it is
  // skipped with the success code.
  if (!tradesOptions(instrument) || trade->orderRecord == nullptr) return kModelOk;
  bookPremium(*instrument, tradePremiumOf(trade->orderRecord->direction, trade->volume,
                                          trade->price, double(instrument->volumeMultiple)));
  return kModelOk;
}

}  // namespace kvt
