// A commission calculator whose four order events (freeze, release, release of the remainder,
// release of a trade's lots) book through the freeze protocol, the orders other than opens and
// closes of their own kind freezing at the rates `kOthersPair`. What it charges on a trade is
// the exchange's own.
#pragma once

#include <cstdint>

#include "calc/common/commission_formula.h"
#include "calc/common/order_commission.h"
#include "calc/common/order_event.h"
#include "model/commission_calculator.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {

template <CommissionPair kOthersPair>
class KvtOrderEventCommissionCalculator : public KvtCommissionCalculator {
 public:
  using KvtCommissionCalculator::KvtCommissionCalculator;

  int32_t freezeCommission(KvtOrderHandle* order) override {
    return bookOrderCommission(recordOf(order), OrderEvent::kFreeze, 0, kOthersPair);
  }
  int32_t unfreezeCommission(KvtOrderHandle* order) override {
    return bookOrderCommission(recordOf(order), OrderEvent::kRelease, 0, kOthersPair);
  }
  int32_t unfreezeRemainCommission(KvtOrderHandle* order) override {
    return bookOrderCommission(recordOf(order), OrderEvent::kReleaseRemain, 0, kOthersPair);
  }
  /// 0 without a trade.
  int32_t unfreezeCommission(KVTTradeInternal* trade) override {
    if (trade == nullptr) return kModelOk;
    return bookOrderCommission(recordOf(trade->orderHandle()), OrderEvent::kReleaseTrade,
                               trade->volume, kOthersPair);
  }
};

}  // namespace kvt
