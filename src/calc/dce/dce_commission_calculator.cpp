/*
 * Charges a trade's commission by following the trade to its order and instrument and picking the
 * ratio for the order's hedge flag.
 */
#include "calc/dce/dce_commission_calculator.h"

#include "calc/common/order_commission.h"
#include "calc/common/trade_commission.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {

int32_t KvtDceCommissionCalculator::updateCommission(KVTTradeInternal* trade) {
  KvtOrderHandle* handle = trade == nullptr ? nullptr : trade->orderHandle();
  const KVTOrderInternal* order = handle == nullptr ? nullptr : handle->record();
  KVTInstrumentInternal* instrument = order == nullptr ? nullptr : order->instrumentRecord;
  // A null anywhere in the chain above ends up here, so past this check trade and order are
  // non-null too.
  if (instrument == nullptr) return kModelOk;
  const KVTCommissionRatio* ratio = commissionRatioOf(*instrument, order->hedgeFlag);
  if (ratio != nullptr) chargeTodayFirstCommission(*trade, *instrument, *ratio);
  return kModelOk;
}

}  // namespace kvt
