/*
 * Computes CFFEX margin under the single-side model and books it by product group. Order events
 * freeze or release margin, trades move the held margin, and yesterday's positions are booked from
 * the pre-position records. Futures are charged by a ratio of their value, short options by the
 * seller formula, and exercise orders by an amount per lot on the account. For options the
 * instrument remembers the price last used, one for frozen and one for held margin; each
 * calculation reads it and writes the new one back. The feature block belongs before the events,
 * since it selects those option prices.
 */
#include "calc/cffex/cffex_mssm_margin_calculator.h"

#include <algorithm>
#include <optional>

#include "calc/common/event_side.h"
#include "calc/common/futures_margin.h"
#include "calc/common/larger_side_booking.h"
#include "calc/common/options_repricing.h"
#include "calc/common/position_value.h"
#include "calc/common/seller_margin.h"
#include "calc/common/yesterday_holding.h"
#include "foundation/log.h"
#include "model/account.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/pre_position.h"
#include "model/trade.h"

namespace kvt {
namespace {

/// The by-money ratio of a side for a hedge flag; 0 for a flag without ratios.
double ratioOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag, Side side) {
  // The flag indexes the ratio array, so one past its end must be turned away before the read.
  if (hedgeFlag >= kHedgeIndexCount) return 0;
  return marginRatioOf(*instrument.marginRatios[hedgeFlag].publicPart(), side);
}

/// What the seller of one lot holds beyond the option's value, and an exercise lot's margin.
double sellerBasePerLot(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag) {
  return hedgeFlag < kHedgeIndexCount ? instrument.optionsMargin.shortMarginFixed[hedgeFlag] : 0;
}
double exercisePerLot(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag) {
  return hedgeFlag < kHedgeIndexCount ? instrument.optionsMargin.shortMarginPlusOtm[hedgeFlag] : 0;
}

/// Every options formula needs a call or a put.
bool hasOptionsType(const KVTInstrumentInternal& instrument) {
  // Callers take the amount as 0 when the type is refused, and carry on; the log line is the only
  // trace.
  const uint8_t type = instrument.optionsType;
  if (type == KVT_OPTIONS_TYPE_CALL || type == KVT_OPTIONS_TYPE_PUT) return true;
  KVT_LOG_ERROR("options type invalid: %u", static_cast<unsigned>(type));
  return false;
}

double shortVolumeOf(const KVTInstrumentInternal& instrument) {
  return instrument.shortPosition == nullptr ? 0.0 : double(instrument.shortPosition->position);
}
double shortFrozenOpenOf(const KVTInstrumentInternal& instrument) {
  return instrument.shortPosition == nullptr ? 0.0
                                             : double(instrument.shortPosition->frozenOpenVolume);
}

void logOrderClassError(OrderEvent event, unsigned productClass) {
  switch (event) {
    case OrderEvent::kFreeze:
      KVT_LOG_ERROR("freeze margin by order failed, order content error: product class unknown: %u",
                    productClass);
      break;
    case OrderEvent::kRelease:
      KVT_LOG_ERROR(
          "unfreeze margin by order failed, order content error: product class unknown: %u",
          productClass);
      break;
    case OrderEvent::kReleaseRemain:
      KVT_LOG_ERROR(
          "unfreeze remaining frozen margin by order failed, order instrument product class "
          "invalid: %u",
          productClass);
      break;
    case OrderEvent::kReleaseTrade:
      KVT_LOG_ERROR(
          "unfreeze frozen margin by order failed, order instrument product class invalid: %u.",
          productClass);
      break;
  }
}

void addPositionCost(KVTInstrumentInternal& instrument, Side side, double cost) {
  if (KVTPositionInternal* position = positionOf(instrument, side)) position->positionCost += cost;
}

}  // namespace

int32_t KvtCffexMssmMarginCalculator::applyMarginFeatures(const KvtMarginFeatures& features) {
  // Takes effect for amounts computed from now on; margin already booked is not valued again here.
  // Held and frozen option margin have separate price types, so one may follow the last price
  // while the other does not.
  futuresMarginFeature_ = features.futuresMarginFeature;
  positionPriceType_ = features.optionsPositionMarginPriceType;
  frozenPriceType_ = features.optionsFrozenMarginPriceType;
  return kModelOk;
}

// Lots are signed: the caller adds the result as it is, so a release has to arrive with negative
// lots. The lots already frozen and the remembered price go into the formula beside the order's
// own.
double KvtCffexMssmMarginCalculator::sellerFrozenMargin(KVTInstrumentInternal& instrument,
                                                        const KVTOrderInternal& order,
                                                        double lots) {
  if (!hasOptionsType(instrument)) return 0;
  const SellerMarginInput input{frozenPriceType_,
                                instrument.marketData.lastPrice,
                                instrument.marketData.preSettlementPrice,
                                shortFrozenOpenOf(instrument),
                                instrument.frozenMarginPrice,
                                double(instrument.volumeMultiple),
                                sellerBasePerLot(instrument, order.hedgeFlag),
                                double{order.price}};
  const SellerMargin margin = sellerMarginOf(input, lots);
  // The next order on this instrument starts from this price; without the write-back it would
  // measure against an outdated one.
  instrument.frozenMarginPrice = margin.price;
  return margin.amount;
}

double KvtCffexMssmMarginCalculator::sellerTradeMargin(KVTInstrumentInternal& instrument,
                                                       const KVTTradeInternal& trade,
                                                       bool opening) {
  if (!hasOptionsType(instrument)) return 0;
  const double preSettlement = instrument.marketData.preSettlementPrice;
  std::optional<double> ownPrice;
  if (opening && trade.orderRecord != nullptr) {
    // The order's price, not the price of the fill: an order at 50 filled at 48 hands on 50.
    ownPrice = double{trade.orderRecord->price};
  } else {
    // An opening trade without its order also comes here, as do all closing trades, whose price is
    // drawn from the position details they closed.
    ownPrice = closedOrderPriceOf(trade.closedDetails, trade.volume, preSettlement);
    // A trade without lots has no closed shares to average a price over: it books nothing
    // and leaves the remembered price alone.
    if (positionPriceType_ == kOrderPrice && !ownPrice.has_value()) return 0;
  }
  const SellerMarginInput input{positionPriceType_,
                                instrument.marketData.lastPrice,
                                preSettlement,
                                shortVolumeOf(instrument),
                                instrument.optionPositionPrice,
                                double(instrument.volumeMultiple),
                                sellerBasePerLot(instrument, trade.hedgeFlag),
                                ownPrice};
  // Closing 3 lots goes in as -3, so that the result lowers the held margin when it is added.
  const double lots = opening ? double(trade.volume) : -double(trade.volume);
  const SellerMargin margin = sellerMarginOf(input, lots);
  instrument.optionPositionPrice = margin.price;
  return margin.amount;
}

// Works out which direction and offset count, asks lotsToBook how many lots this event moves, and
// books their margin by product class. Freezing and releasing share this one path, so both take
// the price and the ratio from the same place.
int32_t KvtCffexMssmMarginCalculator::bookOrder(KvtOrderHandle* handle, OrderEvent event,
                                                KVTTradeInternal* trade) {
  KVTOrderInternal* found = recordOf(handle);
  KVTInstrumentInternal* instrument = found == nullptr ? nullptr : found->instrumentRecord;
  // An order without an instrument is no error here, unlike a trade in updateMargin.
  if (instrument == nullptr) return kModelOk;
  KVTOrderInternal& order = *found;
  const InstrumentClass kind = classOf(*instrument);
  // Futures release by the trade's own side, options by the order's.
  const bool bySide = trade != nullptr && kind == InstrumentClass::kFutures;
  const uint8_t direction = bySide ? trade->direction : order.direction;
  const uint8_t offset = bySide ? trade->offsetFlag : order.offsetFlag;
  const uint32_t tradeVolume = trade != nullptr ? trade->volume : 0;
  // Close orders of futures freeze nothing: their bit stays clear.
  if (kind == InstrumentClass::kFutures && !isOpen(offset)) return kModelOk;
  // Called after the futures check above because it works on the order's own margin bits; an empty
  // result means this event has nothing to book.
  const std::optional<int64_t> lots = lotsToBook(order, kMarginBits, event, tradeVolume);
  if (!lots.has_value()) return kModelOk;

  if (kind == InstrumentClass::kFutures) {
    const Side side = openedSide(direction);
    if (side != Side::kNone) {
      // Uses the order's price even when a trade releases the margin: frozen at 4000 and filled at
      // 3990, the lots are released at 4000, so the price difference leaves no remainder frozen.
      const double amount =
          futuresMarginOf(double(*lots), ratioOf(*instrument, order.hedgeFlag, side), order.price,
                          double(instrument->volumeMultiple));
      addLargerSideFrozenMargin<kLargerSideByGroup>(*instrument, side, amount);
      return kModelOk;
    }
  } else if (kind == InstrumentClass::kOptions) {
    // Tested before the plain buy below, which would end an exercise order without booking
    // anything.
    if (isExerciseBuy(order.orderFlag, direction)) {
      // Exercise margin is held on the account alone.
      if (exerciseBooks(event)) {
        const double amount = hasOptionsType(*instrument)
                                  ? exerciseFrozenMarginOf(
                                        double(*lots), exercisePerLot(*instrument, order.hedgeFlag))
                                  : 0.0;
        if (KvtAccount* account = instrument->account()) account->addFrozenMargin(amount);
      }
      return kModelOk;
    }
    if (isSell(direction) && isOpen(offset)) {
      addLargerSideFrozenMargin<kLargerSideByGroup>(
          *instrument, Side::kShort, sellerFrozenMargin(*instrument, order, double(*lots)));
      return kModelOk;
    }
    // Buyers freeze premium instead; sellers closing freeze nothing.
    if (isBuy(direction) || isSell(direction)) return kModelOk;
  }
  // Reached by a class that is neither futures nor options, and also by an order whose direction
  // is neither buy nor sell.
  logOrderClassError(event, productClassOf(*instrument));
  return kModelFailed;
}

int32_t KvtCffexMssmMarginCalculator::updateMargin(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) {
    KVT_LOG_ERROR("order instrument invalid.");
    return kModelFailed;
  }
  const uint8_t direction = trade->direction;
  const bool opening = isOpen(trade->offsetFlag);
  const Side side = sideOf(direction, trade->offsetFlag);

  // Comes before the class is looked at, so the cost is booked even for a trade whose margin is
  // then refused.
  bookTradeCost(*instrument, *trade);

  const double multiple = instrument->volumeMultiple;
  switch (classOf(*instrument)) {
    case InstrumentClass::kFutures: {
      if (side == Side::kNone) break;
      const double ratio = ratioOf(*instrument, trade->hedgeFlag, side);
      // Opening lots are valued at the trade's price; closing ones are valued from the position
      // details they closed, and the negation turns that into a release.
      const double margin = opening ? futuresMarginOf(trade->volume, ratio, trade->price, multiple)
                                    : -closedFuturesMarginOf(trade->closedDetails, ratio, multiple);
      // Only futures record their margin on the trade; the options branches leave the field as it
      // was.
      trade->margin = margin;
      addLargerSideMargin<kLargerSideByGroup>(*instrument, side, margin);
      return kModelOk;
    }
    case InstrumentClass::kOptions: {
      // Options are judged by the order's direction and offset, and by the trade's own where no
      // order is linked.
      const KVTOrderInternal* order = trade->orderRecord;
      const uint8_t orderDirection = order == nullptr ? direction : order->direction;
      const bool orderOpens = order == nullptr ? opening : isOpen(order->offsetFlag);
      if (isSell(orderDirection) && orderOpens) {
        addLargerSideMargin<kLargerSideByGroup>(*instrument, Side::kShort,
                                                sellerTradeMargin(*instrument, *trade, true));
        return kModelOk;
      }
      // A buy that closes reduces a short position, so the amount goes to the short side although
      // the order is a buy.
      if (isBuy(orderDirection) && !orderOpens) {
        addLargerSideMargin<kLargerSideByGroup>(*instrument, Side::kShort,
                                                sellerTradeMargin(*instrument, *trade, false));
        return kModelOk;
      }
      // Long options carry no margin.
      if (isBuy(orderDirection) || isSell(orderDirection)) return kModelOk;
      break;
    }
    case InstrumentClass::kOther:
      break;
  }
  // Stands for a missing side or direction too, not only for an unknown class.
  KVT_LOG_ERROR("update margin by order failed, order content error: product class unknown.");
  return kModelFailed;
}

int32_t KvtCffexMssmMarginCalculator::bookStartOfDay(KVTInstrumentInternal& instrument,
                                                     uint8_t hedgeFlag,
                                                     const KVTPrePositionInternal& record,
                                                     bool longSide) {
  const Side side = longSide ? Side::kLong : Side::kShort;
  const uint32_t volume = longSide ? record.longYdPosition : record.shortYdPosition;
  // The record's price values the cost and the futures margin; the options formula below reads the
  // pre-settlement price of the instrument's market data instead.
  const double preSettlement = record.preSettlementPrice;
  addPositionCost(instrument, side, openingCostOf(volume, preSettlement));
  switch (classOf(instrument)) {
    case InstrumentClass::kFutures:
      addLargerSideMargin<kLargerSideByGroup>(
          instrument, side,
          startOfDayFuturesMarginOf(double(instrument.volumeMultiple), preSettlement, volume,
                                    ratioOf(instrument, hedgeFlag, side)));
      return kModelOk;
    case InstrumentClass::kOptions: {
      // Long options stop here with their cost booked and no margin.
      if (longSide || !hasOptionsType(instrument)) return kModelOk;
      // Yesterday's short options: the order-price type has no order, so it values them at
      // the pre-settlement price.
      const SellerMarginInput input{positionPriceType_,
                                    instrument.marketData.lastPrice,
                                    instrument.marketData.preSettlementPrice,
                                    shortVolumeOf(instrument),
                                    instrument.optionPositionPrice,
                                    double(instrument.volumeMultiple),
                                    sellerBasePerLot(instrument, hedgeFlag),
                                    std::nullopt};
      const SellerMargin margin = sellerMarginOf(input, volume);
      instrument.optionPositionPrice = margin.price;
      addLargerSideMargin<kLargerSideByGroup>(instrument, Side::kShort, margin.amount);
      return kModelOk;
    }
    case InstrumentClass::kOther:
      break;
  }
  KVT_LOG_ERROR("instrument product class not supported: %u", productClassOf(instrument));
  return kModelFailed;
}

int32_t KvtCffexMssmMarginCalculator::updateMarginByPrePosition(uint8_t hedgeFlag,
                                                                KvtPrePositionGroup* group) {
  const auto [record, instrument] = yesterdayHoldingOf(group, hedgeFlag);
  if (record == nullptr) return kModelOk;
  // The sides are booked one after the other: 5 long and 0 short lots book the long side alone.
  if (record->longYdPosition > 0) bookStartOfDay(*instrument, hedgeFlag, *record, true);
  if (record->shortYdPosition > 0) bookStartOfDay(*instrument, hedgeFlag, *record, false);
  return kModelOk;
}

int32_t KvtCffexMssmMarginCalculator::updateOptionsMargin(KVTInstrumentInternal* instrument,
                                                          double price) {
  if (instrument == nullptr || instrument->product == nullptr ||
      !instrument->product->isOptions()) {
    return kModelOk;
  }
  // Held and frozen margin are flagged separately, because each has its own price type: with only
  // the position type set to the larger of last and pre-settlement price, the flags are true and
  // false.
  const ShortOptionsRepricing moved =
      repriceShortOptions(*instrument, price, positionPriceType_ == kMaxOfLastAndPreSettlement,
                          frozenPriceType_ == kMaxOfLastAndPreSettlement);
  // Re-pricing moves the position and the account only; the totals keep the booked values (an
  // option is never charged by the group's larger side: its record cannot carry that flag).
  bookOnShortPosition(*instrument, moved);
  return kModelOk;
}

}  // namespace kvt
