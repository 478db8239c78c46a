#include "calc/shfe/shfe_mssm_margin_calculator.h"

#include "calc/common/event_side.h"
#include "calc/common/futures_margin.h"
#include "calc/common/options_repricing.h"
#include "calc/common/position_value.h"
#include "calc/common/seller_margin.h"
#include "calc/shfe/margin_failure_log.h"
#include "calc/shfe/shfe_position_cost.h"
#include "calc/shfe/shfe_single_side_booking.h"
#include "foundation/log.h"
#include "model/account.h"
#include "model/instrument.h"
#include "model/pre_position.h"
#include "model/trade.h"

namespace kvt {
namespace {

KVTOrderInternal* recordOf(KvtOrderHandle* order) {
  return order == nullptr ? nullptr : order->record();
}

/// The by-money ratios of a hedge flag; none (all 0) outside the four flags.
KVTMarginRatio ratioOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag) {
  return hedgeFlag < kHedgeIndexCount ? *instrument.marginRatios[hedgeFlag].publicPart()
                                      : KVTMarginRatio{};
}

double perLotOf(const double (&perHedge)[kHedgeIndexCount], uint8_t hedgeFlag) {
  return hedgeFlag < kHedgeIndexCount ? perHedge[hedgeFlag] : 0.0;
}

double multipleOf(const KVTInstrumentInternal& instrument) {
  return double(instrument.volumeMultiple);
}

/// Every options formula values calls and puts only.
bool hasOptionsType(const KVTInstrumentInternal& instrument) {
  const uint8_t type = instrument.optionsType;
  if (type == KVT_OPTIONS_TYPE_CALL || type == KVT_OPTIONS_TYPE_PUT) return true;
  KVT_LOG_ERROR("options type invalid: %u", static_cast<unsigned>(type));
  return false;
}

/// Margin records are booked on the product and both positions; an instrument without them
/// books nothing.
bool linkedForMargin(const KVTInstrumentInternal* instrument) {
  if (instrument == nullptr) {
    KVT_LOG_ERROR("order instrument invalid.");
    return false;
  }
  if (canBookSingleSide(*instrument)) return true;
  KVT_LOG_ERROR("margin not booked, instrument %s has no product or position.",
                instrument->instrumentID);
  return false;
}

/// Futures margin of `lots` of an order, at its own price with the ratio of its side.
double futuresOrderMarginOf(const KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                            double lots) {
  const double ratio = marginRatioOf(ratioOf(instrument, order.hedgeFlag),
                                     sideOf(order.direction, order.offsetFlag));
  return futuresMarginOf(lots, ratio, order.price, multipleOf(instrument));
}

/// Futures margin an open trade adds at its price, or a close trade releases at the open
/// prices of the details it closed.
double futuresTradeMarginOf(const KVTInstrumentInternal& instrument, const KVTTradeInternal& trade,
                            bool opening) {
  const KVTMarginRatio ratios = ratioOf(instrument, trade.hedgeFlag);
  if (opening) {
    return futuresMarginOf(double(trade.volume), marginRatioOf(ratios, openedSide(trade.direction)),
                           trade.price, multipleOf(instrument));
  }
  return closedFuturesMarginOf(trade.closedDetails,
                               marginRatioOf(ratios, closedSide(trade.direction)),
                               multipleOf(instrument));
}

}  // namespace

int32_t KvtShfeMssmMarginCalculator::applyMarginFeatures(const KvtMarginFeatures& features) {
  futuresMarginFeature_ = features.futuresMarginFeature;
  optionsPositionPriceType_ = features.optionsPositionMarginPriceType;
  optionsFrozenPriceType_ = features.optionsFrozenMarginPriceType;
  return 0;
}

double KvtShfeMssmMarginCalculator::optionsFrozenMarginOf(KVTInstrumentInternal& instrument,
                                                          const KVTOrderInternal& order,
                                                          double lots) const {
  if (!hasOptionsType(instrument)) return 0;
  // The position calculator has applied this event to the open-frozen volume already.
  const SellerMarginInput in{optionsFrozenPriceType_,
                             instrument.marketData.lastPrice,
                             instrument.marketData.preSettlementPrice,
                             double(instrument.shortPosition->frozenOpenVolume),
                             instrument.frozenMarginPrice,
                             multipleOf(instrument),
                             perLotOf(instrument.optionsMargin.shortMarginFixed, order.hedgeFlag),
                             double{order.price}};
  const SellerMargin margin = sellerMarginOf(in, lots);
  instrument.frozenMarginPrice = margin.price;
  return margin.amount;
}

double KvtShfeMssmMarginCalculator::optionsTradeMarginOf(KVTInstrumentInternal& instrument,
                                                         const KVTTradeInternal& trade,
                                                         bool opening) const {
  // A trade without lots has no margin (and no closed shares to average over).
  const int32_t volume = static_cast<int32_t>(trade.volume);
  if (volume < 1 || !hasOptionsType(instrument)) return 0;
  const double preSettlement = instrument.marketData.preSettlementPrice;
  std::optional<double> ownPrice;
  if (optionsPositionPriceType_ == kOrderPrice) {
    const KVTOrderInternal* order = recordOf(trade.orderHandle());
    ownPrice = opening && order != nullptr
                   ? std::optional<double>(double{order->price})
                   : closedOrderPriceOf(trade.closedDetails, trade.volume, preSettlement);
  }
  // The position calculator has applied the trade to the short volume already.
  const SellerMarginInput in{optionsPositionPriceType_,
                             instrument.marketData.lastPrice,
                             preSettlement,
                             double(instrument.shortPosition->position),
                             instrument.optionPositionPrice,
                             multipleOf(instrument),
                             perLotOf(instrument.optionsMargin.shortMarginFixed, trade.hedgeFlag),
                             ownPrice};
  const SellerMargin margin = sellerMarginOf(in, opening ? double(volume) : -double(volume));
  instrument.optionPositionPrice = margin.price;
  return margin.amount;
}

double KvtShfeMssmMarginCalculator::optionsYesterdayMarginOf(KVTInstrumentInternal& instrument,
                                                             uint8_t hedgeFlag,
                                                             const KVTPrePosition& record) const {
  if (!hasOptionsType(instrument)) return 0;
  // Only the re-pricing type differs from the pre-settlement valuation here.
  const SellerMarginInput in{optionsPositionPriceType_ == kMaxOfLastAndPreSettlement
                                 ? uint8_t{kMaxOfLastAndPreSettlement}
                                 : uint8_t{kPreSettlementPrice},
                             instrument.marketData.lastPrice,
                             instrument.marketData.preSettlementPrice,
                             double(instrument.shortPosition->position),
                             instrument.optionPositionPrice,
                             multipleOf(instrument),
                             perLotOf(instrument.optionsMargin.shortMarginFixed, hedgeFlag),
                             std::nullopt};
  const SellerMargin margin = sellerMarginOf(in, double(record.shortYdPosition));
  instrument.optionPositionPrice = margin.price;
  return margin.amount;
}

bool KvtShfeMssmMarginCalculator::bookOptionsOrder(KVTInstrumentInternal& instrument,
                                                   const KVTOrderInternal& order, OrderEvent event,
                                                   int64_t lots) {
  const uint8_t direction = order.direction;
  if (!isBuy(direction) && !isSell(direction)) return false;
  if (isExerciseBuy(order.orderFlag, direction)) {
    // Exercise holds a fixed amount on the account alone; it is released only with the whole
    // order.
    if (event != OrderEvent::kFreeze && event != OrderEvent::kRelease) return true;
    if (!hasOptionsType(instrument)) return true;
    const double amount = exerciseFrozenMarginOf(
        double(lots), perLotOf(instrument.optionsMargin.shortMarginPlusOtm, order.hedgeFlag));
    if (KvtAccount* account = instrument.account()) account->addFrozenMargin(amount);
    return true;
  }
  // Buyers hold premium instead, and closing sellers hold nothing.
  if (isSell(direction) && isOpen(order.offsetFlag)) {
    addSingleSideFrozenMargin(instrument, Side::kShort,
                              optionsFrozenMarginOf(instrument, order, double(lots)));
  }
  return true;
}

int32_t KvtShfeMssmMarginCalculator::bookOrder(KvtOrderHandle* handle, OrderEvent event,
                                               const KVTTradeInternal* trade) {
  KVTOrderInternal* order = recordOf(handle);
  if (order == nullptr) return 0;
  KVTInstrumentInternal* instrument = order->instrumentRecord;
  if (!linkedForMargin(instrument)) return -1;
  // A trade releases by its own direction and offset.
  const uint8_t direction = trade != nullptr ? trade->direction : order->direction;
  const uint8_t offset = trade != nullptr ? trade->offsetFlag : order->offsetFlag;
  const InstrumentClass kind = classOf(*instrument);
  // Futures close orders freeze nothing; their bits stay clear.
  if (kind == InstrumentClass::kFutures && !isOpen(offset)) return 0;
  const std::optional<int64_t> lots =
      lotsToBook(*order, kMarginBits, event, trade != nullptr ? trade->volume : 0);
  if (!lots.has_value()) return 0;

  if (kind == InstrumentClass::kFutures) {
    const Side side = openedSide(direction);
    if (side != Side::kNone) {
      addSingleSideFrozenMargin(*instrument, side,
                                futuresOrderMarginOf(*instrument, *order, double(*lots)));
      return 0;
    }
  } else if (kind == InstrumentClass::kOptions &&
             bookOptionsOrder(*instrument, *order, event, *lots)) {
    return 0;
  }
  logOrderMarginFailure("", event, productClassOf(*instrument));
  return -1;
}

int32_t KvtShfeMssmMarginCalculator::freezeMargin(KvtOrderHandle* order) {
  return bookOrder(order, OrderEvent::kFreeze, nullptr);
}

int32_t KvtShfeMssmMarginCalculator::unfreezeMargin(KvtOrderHandle* order) {
  return bookOrder(order, OrderEvent::kRelease, nullptr);
}

int32_t KvtShfeMssmMarginCalculator::unfreezeRemainMargin(KvtOrderHandle* order) {
  return bookOrder(order, OrderEvent::kReleaseRemain, nullptr);
}

int32_t KvtShfeMssmMarginCalculator::unfreezeMargin(KVTTradeInternal* trade) {
  if (trade == nullptr) return 0;
  return bookOrder(trade->orderHandle(), OrderEvent::kReleaseTrade, trade);
}

int32_t KvtShfeMssmMarginCalculator::updateMargin(KVTTradeInternal* trade) {
  if (trade == nullptr) return 0;
  KVTInstrumentInternal* instrument = trade->getInstrument();
  if (!linkedForMargin(instrument)) return -1;
  bookTradeCost(*instrument, *trade);

  switch (classOf(*instrument)) {
    case InstrumentClass::kFutures: {
      const bool opening = isOpen(trade->offsetFlag);
      const Side side = sideOf(trade->direction, trade->offsetFlag);
      if (side == Side::kNone) break;
      const double margin = futuresTradeMarginOf(*instrument, *trade, opening);
      const double booked = opening ? margin : -margin;
      trade->margin = booked;
      addSingleSideMargin(*instrument, side, booked);
      return 0;
    }
    case InstrumentClass::kOptions: {
      // Only the seller's side carries margin: opened by a sell-open, closed by a buy-close.
      const KVTOrderInternal* order = recordOf(trade->orderHandle());
      const uint8_t direction = order != nullptr ? order->direction : trade->direction;
      const uint8_t offset = order != nullptr ? order->offsetFlag : trade->offsetFlag;
      if (!isBuy(direction) && !isSell(direction)) break;
      if (sideOf(direction, offset) == Side::kShort) {
        addSingleSideMargin(*instrument, Side::kShort,
                            optionsTradeMarginOf(*instrument, *trade, isOpen(offset)));
      }
      return 0;
    }
    case InstrumentClass::kOther:
      break;
  }
  KVT_LOG_ERROR("update margin by order failed, order content error: product class unknown.");
  return -1;
}

int32_t KvtShfeMssmMarginCalculator::updateMarginByPrePosition(uint8_t hedgeFlag,
                                                               KvtPrePositionGroup* group) {
  KVTPrePositionInternal* record = group == nullptr ? nullptr : group->getRecord(hedgeFlag);
  if (record == nullptr) return 0;
  KVTInstrumentInternal* instrument = group->instrument();
  if (!linkedForMargin(instrument)) return -1;
  bookYesterdayCost(*instrument, *record);

  const InstrumentClass kind = classOf(*instrument);
  const KVTMarginRatio ratios = ratioOf(*instrument, hedgeFlag);
  const double multiple = multipleOf(*instrument);
  const double preSettlement = record->preSettlementPrice;
  // Each side on its own; the result is 0 whatever they give.
  for (const Side side : {Side::kLong, Side::kShort}) {
    const uint32_t held = side == Side::kLong ? record->longYdPosition : record->shortYdPosition;
    if (held == 0) continue;
    if (kind == InstrumentClass::kFutures) {
      addSingleSideMargin(*instrument, side,
                          startOfDayFuturesMarginOf(multiple, preSettlement, double(held),
                                                    marginRatioOf(ratios, side)));
    } else if (kind == InstrumentClass::kOptions) {
      // Long options holdings carry no margin.
      if (side == Side::kShort) {
        addSingleSideMargin(*instrument, side,
                            optionsYesterdayMarginOf(*instrument, hedgeFlag, *record));
      }
    } else {
      logYesterdayMarginFailure("", productClassOf(*instrument));
    }
  }
  return 0;
}

int32_t KvtShfeMssmMarginCalculator::updatePositionProfit(KVTInstrumentInternal* instrument,
                                                          double price) {
  if (instrument != nullptr) revaluePositionProfit(*instrument, price);
  return 0;
}

int32_t KvtShfeMssmMarginCalculator::updateOptionsMargin(KVTInstrumentInternal* instrument,
                                                         double price) {
  if (instrument == nullptr || instrument->product == nullptr ||
      !instrument->product->isOptions()) {
    return 0;
  }
  // Re-pricing moves the position and the account only, not the totals in between.
  const ShortOptionsRepricing moved = repriceShortOptions(
      *instrument, price, optionsPositionPriceType_ == kMaxOfLastAndPreSettlement,
      optionsFrozenPriceType_ == kMaxOfLastAndPreSettlement);
  bookOnShortPosition(*instrument, moved);
  if (KvtAccount* account = instrument->account()) {
    account->addMargin(moved.positionMargin);
    account->addFrozenMargin(moved.frozenMargin);
  }
  return 0;
}

}  // namespace kvt
