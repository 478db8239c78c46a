#include "calc/shfe/shfe_mssm_margin_calculator.h"

#include "calc/common/event_side.h"
#include "calc/common/larger_side_booking.h"
#include "calc/common/margin_failure_log.h"
#include "calc/common/options_repricing.h"
#include "calc/common/position_value.h"
#include "foundation/log.h"
#include "model/account.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/pre_position.h"
#include "model/trade.h"

namespace kvt {

int32_t KvtShfeMssmMarginCalculator::applyMarginFeatures(const KvtMarginFeatures& features) {
  formulas_.apply(features);
  return kModelOk;
}

bool KvtShfeMssmMarginCalculator::bookOptionsOrder(KVTInstrumentInternal& instrument,
                                                   const KVTOrderInternal& order, OrderEvent event,
                                                   int64_t lots) {
  const uint8_t direction = order.direction;
  if (!isBuy(direction) && !isSell(direction)) return false;
  if (isExerciseBuy(order.orderFlag, direction)) {
    // Exercise holds a fixed amount on the account alone.
    if (!exerciseBooks(event)) return true;
    const double amount = formulas_.options.calculateOptionsExecFrozenMargin(
        instrument, order.hedgeFlag, double(lots));
    if (KvtAccount* account = instrument.account()) account->addFrozenMargin(amount);
    return true;
  }
  // Buyers hold premium instead, and closing sellers hold nothing.
  if (isSell(direction) && isOpen(order.offsetFlag)) {
    // The position calculator has applied this event to the open-frozen volume already.
    addFrozenMargin(instrument, Side::kShort,
                    formulas_.options.calculateOptionsFrozenMargin(instrument, order.hedgeFlag,
                                                                   &order, double(lots), true));
  }
  return true;
}

int32_t KvtShfeMssmMarginCalculator::updatePositionProfit(KVTInstrumentInternal* instrument,
                                                          double price) {
  return revaluePositionProfit(instrument, price);
}

int32_t KvtShfeMssmMarginCalculator::updateOptionsMargin(KVTInstrumentInternal* instrument,
                                                         double price) {
  if (instrument == nullptr || instrument->product == nullptr ||
      !instrument->product->isOptions()) {
    return kModelOk;
  }
  const ShortOptionsRepricing moved = repriceShortOptions(
      *instrument, price, formulas_.options.positionMarginPriceType == kMaxOfLastAndPreSettlement,
      formulas_.options.frozenMarginPriceType == kMaxOfLastAndPreSettlement);
  // Re-pricing moves the position and the account only, not the totals in between (an option
  // is never charged by the product's larger side: its record cannot carry that flag).
  bookOnShortPosition(*instrument, moved);
  return kModelOk;
}

}  // namespace kvt
