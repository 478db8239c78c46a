/*
 * Charges a trade at the rates its own offset selects, then stores the amount on the trade and
 * books the same amount on the instrument. A trade without an instrument, or without a ratio for
 * its hedge flag, answers success and keeps its commission field as it was.
 */
#include "calc/shfe/shfe_commission_calculator.h"

#include "calc/common/commission_formula.h"
#include "calc/common/event_side.h"
#include "calc/common/money_booking.h"
#include "calc/common/order_commission.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/trade.h"

namespace kvt {

int32_t KvtShfeCommissionCalculator::updateCommission(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) return kModelOk;
  const KVTCommissionRatio* ratio = commissionRatioOf(*instrument, trade->hedgeFlag);
  if (ratio == nullptr) return kModelOk;
  const RatePair pair = ratePairOf(*ratio, tradePairByOffset(trade->offsetFlag));
  const double commission =
      commissionOf(pair, double(trade->volume), trade->price, double(instrument->volumeMultiple));
  trade->commission = commission;
  bookCommission(*instrument, commission);
  return kModelOk;
}

}  // namespace kvt
