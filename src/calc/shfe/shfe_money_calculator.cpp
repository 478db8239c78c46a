/*
 * Passes the model context on to the commission gate it is built on.
 */
#include "calc/shfe/shfe_money_calculator.h"

namespace kvt {

KvtShfeMoneyCalculator::KvtShfeMoneyCalculator(KvtModelContext* context)
    : KvtCommissionGate(context) {}

}  // namespace kvt
