#include "calc/gfex/gfex_money_calculator.h"

#include "calc/common/order_commission.h"
#include "calc/common/trade_commission.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {
namespace {

constexpr SingleSideRules kGfexRules{
    .tag = "",
    .longStartOfDayTag = "",
    .shortStartOfDayTag = "",
    .failure = kModelFailed,
    .booksPremium = true,
    .optionsNeedDirection = true,
    .updateNamesClass = false,
    .freezesBothSides = false,
    .startOfDay = StartOfDay::kPreSinglePositions,
    .combines = true,
    .warnsExerciseRelease = false,
};

}  // namespace

KvtGfexMoneyCalculator::KvtGfexMoneyCalculator(KvtModelContext* context)
    : KvtSingleSideMarginFront(context, kGfexRules) {}

int32_t KvtGfexMoneyCalculator::bookOrderCommission(KvtOrderHandle* order, OrderEvent event) {
  KVTOrderInternal* record = recordOf(order);
  if (closeCommissionHeldBack(closeCommissionEnabled_, record)) return kModelOk;
  // Closes freeze at the open rates too; the close rates apply to trades only.
  return kvt::bookOrderCommission(record, event, 0, CommissionPair::kOpen);
}

int32_t KvtGfexMoneyCalculator::freezeCommission(KvtOrderHandle* order) {
  return bookOrderCommission(order, OrderEvent::kFreeze);
}

int32_t KvtGfexMoneyCalculator::unfreezeCommission(KvtOrderHandle* order) {
  return bookOrderCommission(order, OrderEvent::kRelease);
}

int32_t KvtGfexMoneyCalculator::unfreezeRemainCommission(KvtOrderHandle* order) {
  return bookOrderCommission(order, OrderEvent::kReleaseRemain);
}

int32_t KvtGfexMoneyCalculator::unfreezeCommission(KVTTradeInternal* trade) {
  if (trade == nullptr || closeCommissionHeldBack(closeCommissionEnabled_, trade)) return kModelOk;
  return kvt::bookOrderCommission(recordOf(trade->orderHandle()), OrderEvent::kReleaseTrade,
                                  trade->volume, CommissionPair::kOpen);
}

int32_t KvtGfexMoneyCalculator::updateCommission(KVTTradeInternal* trade) {
  const KVTOrderInternal* order = trade == nullptr ? nullptr : recordOf(trade->orderHandle());
  KVTInstrumentInternal* instrument = order == nullptr ? nullptr : order->instrumentRecord;
  if (instrument == nullptr) return kModelOk;
  // The rates are those of the order's hedge flag.
  const KVTCommissionRatio* ratio = commissionRatioOf(*instrument, order->hedgeFlag);
  if (ratio != nullptr) chargeTodayFirstCommission(*trade, *instrument, *ratio);
  return kModelOk;
}

int32_t KvtGfexMoneyCalculator::onFuturesMarginFeatureChanged() {
  model_.applyMarginFeatures(features_);
  return kModelOk;
}

int32_t KvtGfexMoneyCalculator::onOptionsMarginFeatureChanged() {
  model_.applyMarginFeatures(features_);
  return kModelOk;
}

}  // namespace kvt
