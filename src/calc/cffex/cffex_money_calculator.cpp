/*
 * Picks the margin model at construction and keeps the margin and premium fronts on the same one.
 */
#include "calc/cffex/cffex_money_calculator.h"

#include "calc/cffex/rcams_algorithms.h"
#include "calc/common/event_side.h"
#include "calc/common/order_commission.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {
KvtCffexMoneyCalculator::KvtCffexMoneyCalculator(KvtModelContext* context)
    : KvtCommissionGate(context) {
  // Both fronts are constructed by now, so the switch can reach them.
  enableRcams(sessionAnnouncesRcams(context));
}

void KvtCffexMoneyCalculator::enableRcams(bool enable) {
  margin_.enableRcams(enable);
  premium_.enableRcams(enable);
}

}  // namespace kvt
