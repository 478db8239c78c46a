/*
 * Charges a CFFEX trade its commission, taking the ratio set that matches the trade's hedge flag.
 */
#include "calc/cffex/cffex_commission_calculator.h"

#include "calc/common/commission_formula.h"
#include "calc/common/event_side.h"
#include "calc/common/order_commission.h"
#include "calc/common/trade_commission.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {

int32_t KvtCffexCommissionCalculator::updateCommission(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  // A trade that is null, or has no instrument or no ratios for its flag, is left uncharged and
  // still reported as ok.
  if (instrument == nullptr) return kModelOk;
  const KVTCommissionRatio* ratio = commissionRatioOf(*instrument, trade->hedgeFlag);
  if (ratio == nullptr) return kModelOk;
  chargeTodayFirstCommission(*trade, *instrument, *ratio);
  return kModelOk;
}

}  // namespace kvt
