/*
 * Supplies the options side of the single-side model: order freezes, trade premium and re-pricing
 * at the market. Lots arrive signed, positive to freeze and negative to release, and one path
 * serves both. Exercise orders go to the account, other buys to frozen premium and opening sells
 * to the short side's frozen margin. The formulas work from their own copies of the feature bytes,
 * so a changed feature takes effect once the matching change hook has run.
 */
#include "calc/czce/czce_mssm_margin_calculator.h"

#include "calc/common/event_side.h"
#include "calc/common/larger_side_booking.h"
#include "calc/common/money_booking.h"
#include "calc/common/options_repricing.h"
#include "calc/common/position_value.h"
#include "calc/common/premium_formula.h"
#include "calc/common/seller_margin.h"
#include "calc/czce/czce_spbm_params.h"
#include "foundation/log.h"
#include "model/account.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/pre_position.h"
#include "model/product.h"
#include "model/trade.h"

namespace kvt {
namespace {

double multipleOf(const KVTInstrumentInternal& instrument) {
  return double(instrument.volumeMultiple);
}

/// Only calls and puts are exercised.
bool hasOptionsType(const KVTInstrumentInternal& instrument) {
  const uint8_t type = instrument.optionsType;
  if (type == KVT_OPTIONS_TYPE_CALL || type == KVT_OPTIONS_TYPE_PUT) return true;
  KVT_LOG_ERROR("options type invalid: %u", static_cast<unsigned>(type));
  return false;
}

/// What exercising `lots` holds on the account: the investor's amount per lot, or under an
/// enabled portfolio block the exchange's amount scaled by the portfolio ratio.
double exerciseMarginOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag, double lots) {
  // Binds a reference to one of the two whole arrays, so nothing is copied and the hedge flag is
  // not used as an index until it has been range-checked.
  const double(&perLot)[kHedgeIndexCount] = isSpbmEnabled(instrument, hedgeFlag)
                                                ? instrument.optionsMargin.shortMarginPlusOtm2
                                                : instrument.optionsMargin.shortMarginPlusOtm;
  // A hedge flag of kHedgeIndexCount or above prices the lot at 0 instead of reading past the
  // array.
  const double amount =
      exerciseFrozenMarginOf(lots, hedgeFlag < kHedgeIndexCount ? perLot[hedgeFlag] : 0.0);
  if (!isSpbmEnabled(instrument, hedgeFlag)) return amount;
  const KvtAccount* account = instrument.account();
  // An amount of 1000 under a ratio of 1.2 holds 1200; without an account the ratio counts as 1
  // and the amount stays 1000.
  return amount * (account == nullptr ? 1.0 : account->portfolioMarginRatio);
}

}  // namespace

int32_t KvtCzceMssmMarginCalculator::onFuturesMarginFeatureChanged() {
  formulas_.futures.futuresMarginFeature = features_.futuresMarginFeature;
  return kModelOk;
}

int32_t KvtCzceMssmMarginCalculator::onOptionsMarginFeatureChanged() {
  formulas_.options.positionMarginPriceType = features_.optionsPositionMarginPriceType;
  formulas_.options.frozenMarginPriceType = features_.optionsFrozenMarginPriceType;
  return kModelOk;
}

void KvtCzceMssmMarginCalculator::bookTradePremium(KVTInstrumentInternal& instrument,
                                                   uint8_t direction,
                                                   const KVTTradeInternal& trade) {
  bookPremium(instrument,
              tradePremiumOf(direction, double(trade.volume), trade.price, multipleOf(instrument)));
}

bool KvtCzceMssmMarginCalculator::bookOptionsOrder(KVTInstrumentInternal& instrument,
                                                   const KVTOrderInternal& order, OrderEvent event,
                                                   int64_t lots) {
  const uint8_t direction = order.direction;
  // False means a refused direction, which bookSingleSideOrderEvent logs and answers as a failure.
  // The cases below that book nothing still return true, because they count as handled.
  if (!isBuy(direction) && !isSell(direction)) return false;
  // Must come before the plain buy test: an exercise order has a buy direction as well and would
  // otherwise freeze a premium.
  if (isExerciseBuy(order.orderFlag, direction)) {
    // Exercise holds a fixed amount on the account alone and no premium.
    if (!exerciseBooks(event)) return true;
    // An options type that is neither call nor put is logged, yet the event does not fail.
    if (!hasOptionsType(instrument)) return true;
    if (KvtAccount* account = instrument.account()) {
      // The lots keep their sign here. A release is priced from the rates and ratio in force at
      // that moment, as this step keeps no record of the amount frozen.
      account->addFrozenMargin(exerciseMarginOf(instrument, order.hedgeFlag, double(lots)));
    }
    return true;
  }
  if (isBuy(direction)) {
    // Buyers hold their premium at the order price.
    bookFrozenPremium(instrument,
                      frozenPremiumOf(double(lots), order.price, multipleOf(instrument)));
    return true;
  }
  // Closing sellers hold nothing.
  if (isOpen(order.offsetFlag)) {
    const bool freezing = lots > 0;
    // The formula gets a positive count and the sign is put back when booking: lots of -3 are
    // priced as 3 and booked as minus that amount. The last argument tells the formula which of
    // the two it is pricing.
    const double amount = formulas_.options.calculateOptionsFrozenMargin(
        instrument, order.hedgeFlag, &order, double(freezing ? lots : -lots), freezing);
    addFrozenMargin(instrument, Side::kShort, freezing ? amount : -amount);
  }
  return true;
}

int32_t KvtCzceMssmMarginCalculator::updateOptionsMargin(KVTInstrumentInternal* instrument,
                                                         double price) {
  // The product is tested for null before it is asked for its kind. Futures and instruments
  // without the links that larger-side booking needs are passed over with a success answer.
  if (instrument == nullptr || instrument->product == nullptr ||
      !instrument->product->isOptions() || !hasLargerSideLinks(*instrument)) {
    return kModelOk;
  }
  const OptionsMarginFormulas& options = formulas_.options;
  // Each flag switches one half on: the first the margin of the held position, the second that of
  // the open-frozen lots. The two price types are set separately, so one half can move while the
  // other stays.
  const ShortOptionsRepricing moved = repriceShortOptions(
      *instrument, price, options.positionMarginPriceType == kMaxOfLastAndPreSettlement,
      options.frozenMarginPriceType == kMaxOfLastAndPreSettlement);
  // Booked like any other margin of the short side, so that closing or canceling the lots
  // leaves none behind.
  addMargin(*instrument, Side::kShort, moved.positionMargin);
  addFrozenMargin(*instrument, Side::kShort, moved.frozenMargin);
  return kModelOk;
}

}  // namespace kvt
