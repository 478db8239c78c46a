/*
 * Charges full amounts with no netting: order events change the plain frozen margin through
 * bookOrder, while trades and yesterday's holdings change the portfolio margin. No amount is
 * stored per order; a release runs the freeze formula again with negative lots, so both directions
 * must keep using the same inputs. Sell-open orders leave their price in the instrument's
 * frozenMarginPrice, and options trades and short holdings leave theirs in optionPositionPrice.
 */
#include "calc/cffex/rcams/rcams_nsp_margin.h"

#include <optional>

#include "calc/cffex/rcams/rcams_formulas.h"
#include "calc/common/position_value.h"
#include "calc/common/yesterday_holding.h"
#include "foundation/log.h"
#include "model/model_results.h"
#include "model/order_codes.h"
#include "model/pre_position.h"

namespace kvt {
namespace {

bool isExercise(const KVTOrderInternal& order) {
  return order.orderFlag == kOrderFlagExercise;
}
bool isSellOpen(uint8_t direction, uint8_t offset) {
  return isSell(direction) && isOpen(offset);
}
// An offset other than open counts as a close.
bool isBuyClose(uint8_t direction, uint8_t offset) {
  return isBuy(direction) && !isOpen(offset);
}

/// The seller margin of options lots; a sell-open order remembers the price it froze at.
double sellerMarginOf(KVTInstrumentInternal& instrument, uint8_t hedgeFlag, double lots,
                      double* rememberedPrice) {
  // The price is stored whatever the lots are, even zero. Callers pass null when the instrument's
  // remembered price has to stay as it is, as for exercises and trade releases.
  const SellerMargin margin = optionsSellerMargin(instrument, hedgeFlag, lots);
  if (rememberedPrice != nullptr) *rememberedPrice = margin.price;
  return margin.amount;
}

/// Frozen margin of an order's `lots` (negative to release); none when the order freezes
/// nothing. Futures and options only.
std::optional<double> orderFrozenMarginOf(KVTInstrumentInternal& instrument,
                                          const KVTOrderInternal& order, double lots) {
  const uint8_t hedgeFlag = order.hedgeFlag;
  const uint8_t direction = order.direction;
  const uint8_t offset = order.offsetFlag;
  // What is not futures is treated as options from here on, so bookOrder has to turn other classes
  // away first.
  if (classOf(instrument) == InstrumentClass::kFutures) {
    // A closing futures order freezes no margin; an empty result makes the caller skip the
    // booking.
    if (!isOpen(offset)) return std::nullopt;
    return futuresOrderRisk(instrument, order, lots);
  }
  // Tested ahead of the ordinary cases: a buying exercise with a closing offset would otherwise
  // reach the buy-close line and freeze 0.
  if (isExercise(order)) {
    if (isBuy(direction)) return optionsRisk(instrument, hedgeFlag, lots);
    if (isSellOpen(direction, offset)) return sellerMarginOf(instrument, hedgeFlag, lots, nullptr);
    return std::nullopt;
  }
  if (isSellOpen(direction, offset)) {
    return sellerMarginOf(instrument, hedgeFlag, lots, &instrument.frozenMarginPrice);
  }
  // A buyer closing a short option holds nothing back here.
  if (isBuyClose(direction, offset)) return 0.0;
  // Buy opens and sell closes of options end here.
  return std::nullopt;
}

/// What a trade of the order releases of the order's frozen margin, for its `lots`.
std::optional<double> tradeFrozenMarginOf(KVTInstrumentInternal& instrument,
                                          const KVTOrderInternal& order,
                                          const KVTTradeInternal& trade, double lots) {
  if (classOf(instrument) == InstrumentClass::kFutures) {
    // The trade's own offset decides whether anything is released, but the amount is worked out
    // from the order, as it was at the freeze.
    if (!isOpen(trade.offsetFlag)) return std::nullopt;
    return futuresOrderRisk(instrument, order, lots);
  }
  // Here the order's direction and offset decide, not the trade's, so that the release follows the
  // case under which the order was frozen.
  if (isSellOpen(order.direction, order.offsetFlag)) {
    return sellerMarginOf(instrument, order.hedgeFlag, lots, nullptr);
  }
  // A buyer closing holds nothing back, and an exercise keeps no traded volume: the order's
  // own release gives back all it froze, so a trade that names it gives back nothing.
  if (isBuyClose(order.direction, order.offsetFlag)) return 0.0;
  return std::nullopt;
}

// Picks the wording by event and nothing more; the caller returns the error for every event alike.
void logClassError(OrderEvent event, unsigned productClass) {
  switch (event) {
    case OrderEvent::kFreeze:
      KVT_LOG_ERROR(
          "[rcams:nsp] freeze margin by order failed, order content error: product class "
          "unknown: %u",
          productClass);
      break;
    case OrderEvent::kRelease:
      KVT_LOG_ERROR(
          "[rcams:nsp] unfreeze margin by order failed, order instrument product class invalid: "
          "%u",
          productClass);
      break;
    case OrderEvent::kReleaseRemain:
      KVT_LOG_ERROR(
          "[rcams:nsp] unfreeze remaining frozen margin by order failed, order instrument "
          "product class invalid: %u",
          productClass);
      break;
    case OrderEvent::kReleaseTrade:
      KVT_LOG_ERROR(
          "[rcams:nsp] unfreeze frozen margin by order failed, order instrument product class "
          "invalid: %u.",
          productClass);
      break;
  }
}

bool isKnownClass(const KVTInstrumentInternal& instrument) {
  return classOf(instrument) != InstrumentClass::kOther;
}

}  // namespace

// Resolves order and instrument, rejects unknown classes, then takes one of two paths: with a
// trade, the release for the traded lots; without one, the freeze or release of the order itself.
int32_t KvtCffexRcamsNspMarginCalculator::bookOrder(KvtOrderHandle* handle, OrderEvent event,
                                                    KVTTradeInternal* trade) {
  KVTOrderInternal* order = recordOf(handle);
  KVTInstrumentInternal* instrument = order == nullptr ? nullptr : order->instrumentRecord;
  // An event without an order or instrument is passed over quietly, with no log and no error.
  if (instrument == nullptr) return kModelOk;
  if (!isKnownClass(*instrument)) {
    logClassError(event, productClassOf(*instrument));
    return kErrNotSupported;
  }
  if (trade != nullptr) {
    // The volume is the trade's, not the order's, so partial fills give back their own share.
    const double lots = double(signedLotsOf(*order, event, trade->volume));
    if (const std::optional<double> amount =
            tradeFrozenMarginOf(*instrument, *order, *trade, lots)) {
      addPlainFrozenMargin(*instrument, *amount);
    }
    return kModelOk;
  }
  int64_t lots = signedLotsOf(*order, event);
  // An exercise is released whole: its lots do not trade.
  if (event == OrderEvent::kReleaseRemain && isExercise(*order) && isBuy(order->direction)) {
    lots = signedLotsOf(*order, OrderEvent::kRelease);
  }
  if (const std::optional<double> amount = orderFrozenMarginOf(*instrument, *order, double(lots))) {
    addPlainFrozenMargin(*instrument, *amount);
  }
  return kModelOk;
}

int32_t KvtCffexRcamsNspMarginCalculator::updateMargin(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) {
    KVT_LOG_ERROR("order instrument invalid.");
    return kModelFailed;
  }
  // The cost is booked for unknown classes too, since the class is tested afterwards.
  bookTradeCost(*instrument, *trade);
  switch (classOf(*instrument)) {
    case InstrumentClass::kFutures: {
      // Opens are positive and closes negative; the trade's margin field keeps that signed amount
      // exactly as it is passed on.
      const double margin =
          isOpen(trade->offsetFlag) ? futuresOpenRisk(*trade) : -futuresCloseRisk(*trade);
      trade->margin = margin;
      addPortfolioMargin(*instrument, margin);
      return kModelOk;
    }
    case InstrumentClass::kOptions: {
      const KVTOrderInternal* order = trade->orderRecord;
      // The order's offset, or the trade's when there is no order, fixes the sign; the trade must
      // then match it as sell open or buy close to carry lots. A 3-lot buy close of a closing
      // order takes off the margin of 3 lots, while a 3-lot buy open works with 0 lots.
      const bool orderOpens = isOpen(order == nullptr ? trade->offsetFlag : order->offsetFlag);
      const bool books = orderOpens ? isSellOpen(trade->direction, trade->offsetFlag)
                                    : isBuyClose(trade->direction, trade->offsetFlag);
      const double lots = books ? double(trade->volume) : 0.0;
      // Called even for 0 lots, so optionPositionPrice is written by such trades as well.
      const double margin = sellerMarginOf(*instrument, orderHedgeFlagOf(*trade), lots,
                                           &instrument->optionPositionPrice);
      addPortfolioMargin(*instrument, orderOpens ? margin : -margin);
      return kModelOk;
    }
    case InstrumentClass::kOther:
      break;
  }
  KVT_LOG_ERROR(
      "[rcams:nsp] update margin by order failed, order content error: product class "
      "unknown.");
  return kErrNotSupported;
}

int32_t KvtCffexRcamsNspMarginCalculator::bookYesterdaySide(KVTInstrumentInternal& instrument,
                                                            uint8_t hedgeFlag,
                                                            const KVTPrePositionInternal& record,
                                                            bool longSide) {
  const Side side = longSide ? Side::kLong : Side::kShort;
  const uint32_t volume = longSide ? record.longYdPosition : record.shortYdPosition;
  // A missing position record drops the cost but not the margin that follows.
  if (KVTPositionInternal* position = positionOf(instrument, side)) {
    position->positionCost += openingCostOf(volume, record.preSettlementPrice);
  }
  // Stays 0 for long options, which then go through the booking below without effect on the
  // amount.
  double margin = 0;
  switch (classOf(instrument)) {
    case InstrumentClass::kFutures:
      margin = futuresYesterdayRisk(instrument, hedgeFlag, record, side);
      break;
    case InstrumentClass::kOptions:
      // Long options carry no margin.
      if (!longSide) {
        margin = sellerMarginOf(instrument, hedgeFlag, volume, &instrument.optionPositionPrice);
      }
      break;
    case InstrumentClass::kOther:
      KVT_LOG_ERROR("[rcams:nsp] instrument product class not supported: %u",
                    productClassOf(instrument));
      // Leaves before the margin booking, but the cost above has already been added.
      return kErrNotSupported;
  }
  addPortfolioMargin(instrument, margin);
  return kModelOk;
}

int32_t KvtCffexRcamsNspMarginCalculator::updateMarginByPrePosition(uint8_t hedgeFlag,
                                                                    KvtPrePositionGroup* group) {
  // A null record means there is nothing to book for this hedge flag.
  const auto [record, instrument] = yesterdayHoldingOf(group, hedgeFlag);
  if (record == nullptr) return kModelOk;
  // The results of both sides are dropped: an unsupported class is logged, and the caller still
  // gets kModelOk.
  if (record->longYdPosition > 0) bookYesterdaySide(*instrument, hedgeFlag, *record, true);
  if (record->shortYdPosition >= 1) bookYesterdaySide(*instrument, hedgeFlag, *record, false);
  return kModelOk;
}

// Answers with an error code and changes nothing, so a caller must not read the result as a
// completed update.
int32_t KvtCffexRcamsNspMarginCalculator::updatePositionProfit(KVTInstrumentInternal*, double) {
  return kErrNotSupported;
}

int32_t KvtCffexRcamsNspMarginCalculator::updateOptionsMargin(KVTInstrumentInternal*, double) {
  return kErrNotSupported;
}

}  // namespace kvt
