/*
 * Computes the margin of single orders, trades and start-of-day holdings: futures by ratio, sold
 * options by a per-lot base plus the option's value. After checking the product or options type, a
 * calculation looks up the ratio or per-lot amount of the hedge flag and hands the numbers to the
 * shared formulas. Futures calculations leave the instrument unchanged, whereas booking an option
 * valuation overwrites a price remembered on the instrument, one for frozen and one for position
 * margin. The volumes on the short position must therefore already include the event, and an event
 * must be valued once only.
 */
#include "calc/common/single_side_formulas.h"

#include <optional>

#include "calc/common/event_side.h"
#include "calc/common/futures_margin.h"
#include "calc/common/seller_margin.h"
#include "foundation/log.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/pre_position.h"
#include "model/pre_single_position.h"
#include "model/trade.h"

namespace kvt {
namespace {

/// The ratios of a hedge flag; all 0 outside the four flags.
KVTMarginRatio ratioOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag) {
  // The bound is tested before the index is used, since the hedge flag comes straight from orders,
  // trades and callers.
  return hedgeFlag < kHedgeIndexCount ? *instrument.marginRatios[hedgeFlag].publicPart()
                                      : KVTMarginRatio{};
}

// An unknown hedge flag gives a base of 0, so a seller margin built on it still holds the option's
// value part.
double perLotOf(const double (&perHedge)[kHedgeIndexCount], uint8_t hedgeFlag) {
  return hedgeFlag < kHedgeIndexCount ? perHedge[hedgeFlag] : 0.0;
}

double multipleOf(const KVTInstrumentInternal& instrument) {
  return double(instrument.volumeMultiple);
}

// Without a short position the held lots are 0, which drops the re-pricing term and leaves only
// the event's own lots to be booked.
double shortVolumeOf(const KVTInstrumentInternal& instrument) {
  return instrument.shortPosition == nullptr ? 0.0 : double(instrument.shortPosition->position);
}

double shortFrozenOpenOf(const KVTInstrumentInternal& instrument) {
  return instrument.shortPosition == nullptr ? 0.0
                                             : double(instrument.shortPosition->frozenOpenVolume);
}

/// The instrument of a trade, through its order; logged when missing.
KVTInstrumentInternal* tradedInstrument(const KVTTradeInternal& trade) {
  KVTInstrumentInternal* instrument = trade.getInstrument();
  if (instrument == nullptr) KVT_LOG_ERROR("order instrument invalid.");
  return instrument;
}

bool isFuturesInstrument(const KVTInstrumentInternal& instrument) {
  if (classOf(instrument) == InstrumentClass::kFutures) return true;
  KVT_LOG_ERROR("product class is not futures.");
  return false;
}

bool isOptionsInstrument(const KVTInstrumentInternal& instrument) {
  if (classOf(instrument) == InstrumentClass::kOptions) return true;
  KVT_LOG_ERROR("product class is not options: %u", productClassOf(instrument));
  return false;
}

/// Every seller formula values calls and puts only.
bool hasOptionsType(const KVTInstrumentInternal& instrument) {
  const uint8_t type = instrument.optionsType;
  if (type == KVT_OPTIONS_TYPE_CALL || type == KVT_OPTIONS_TYPE_PUT) return true;
  KVT_LOG_ERROR("options type invalid: %u", static_cast<unsigned>(type));
  return false;
}

/// The by-money ratio and the exchange's ratio of a leg's direction.
struct LegRatios {
  double member = 0;
  double exchange = 0;
};
// A direction that is neither buy nor sell gets two zero ratios, which turns the leg's amounts
// into 0 instead of picking a side by default.
LegRatios legRatiosOf(const KVTMarginRatio& ratio, uint8_t direction) {
  if (isBuy(direction)) return {ratio.longMarginRatioByMoney, ratio.exchangeLongMarginRatio};
  if (isSell(direction)) return {ratio.shortMarginRatioByMoney, ratio.exchangeShortMarginRatio};
  return {};
}

}  // namespace

double FuturesMarginFormulas::calculateFuturesFrozenMargin(const KVTOrderInternal& order,
                                                           double lots) const {
  const KVTInstrumentInternal* instrument = order.instrumentRecord;
  // Orders of other product classes answer 0 without a log entry, unlike the trade calculations
  // below.
  if (instrument == nullptr || classOf(*instrument) != InstrumentClass::kFutures) return 0;
  // Direction alone does not name the side: the offset decides whether the order opens one side or
  // closes the other.
  const double ratio = marginRatioOf(ratioOf(*instrument, order.hedgeFlag),
                                     sideOf(order.direction, order.offsetFlag));
  return futuresMarginOf(lots, ratio, order.price, multipleOf(*instrument));
}

double FuturesMarginFormulas::calculateOpenMargin(const KVTTradeInternal& trade) const {
  const KVTInstrumentInternal* instrument = tradedInstrument(trade);
  if (instrument == nullptr || !isFuturesInstrument(*instrument)) return 0;
  // A trade of the wrong kind answers 0, because a closing trade has to be valued from its closed
  // details and not from its own price.
  if (!isOpen(trade.offsetFlag)) {
    KVT_LOG_ERROR("trade is not open.");
    return 0;
  }
  const double ratio =
      marginRatioOf(ratioOf(*instrument, trade.hedgeFlag), openedSide(trade.direction));
  return futuresMarginOf(double(trade.volume), ratio, trade.price, multipleOf(*instrument));
}

double FuturesMarginFormulas::calculateCloseMargin(const KVTTradeInternal& trade) const {
  const KVTInstrumentInternal* instrument = tradedInstrument(trade);
  if (instrument == nullptr || !isFuturesInstrument(*instrument)) return 0;
  if (isOpen(trade.offsetFlag)) {
    KVT_LOG_ERROR("trade is not close.");
    return 0;
  }
  // The ratio is that of the side the trade reduces. The amount comes from the closed details, so
  // the price of the closing trade plays no part.
  const double ratio =
      marginRatioOf(ratioOf(*instrument, trade.hedgeFlag), closedSide(trade.direction));
  return closedFuturesMarginOf(trade.closedDetails, ratio, multipleOf(*instrument));
}

int32_t FuturesMarginFormulas::calculateOpenMargins(const KVTInstrumentInternal& instrument,
                                                    uint8_t hedgeFlag, uint8_t direction,
                                                    double price, double lots,
                                                    LegMargins& out) const {
  // Cleared first, so that an early return leaves zeros and no amounts of an earlier call. The
  // answer is kModelOk even then, so a caller cannot tell a refused instrument by the code.
  out = {};
  if (!isFuturesInstrument(instrument)) return kModelOk;
  const LegRatios ratios = legRatiosOf(ratioOf(instrument, hedgeFlag), direction);
  const double preSettlement = instrument.marketData.preSettlementPrice;
  const double multiple = multipleOf(instrument);
  // Three views of the same lots. With 2 lots, multiple 10, price 3100, pre-settlement price 3000,
  // member ratio 0.1 and exchange ratio 0.08, exchange is 4800, atPrice 6200 and atSettlement
  // 6000.
  out.exchange = ratios.exchange * lots * preSettlement * multiple;
  out.atPrice = price * lots * ratios.member * multiple;
  out.atSettlement = lots * ratios.member * preSettlement * multiple;
  return kModelOk;
}

double FuturesMarginFormulas::calculateFuturesStartOfDayMargin(
    const KVTInstrumentInternal* instrument, uint8_t hedgeFlag, Side side, double settlementPrice,
    double lots) const {
  if (instrument == nullptr || classOf(*instrument) != InstrumentClass::kFutures) return 0;
  // The price is the caller's settlement price, not the one in the instrument's market data.
  return startOfDayFuturesMarginOf(multipleOf(*instrument), settlementPrice, lots,
                                   marginRatioOf(ratioOf(*instrument, hedgeFlag), side));
}

double OptionsMarginFormulas::calculateOptionsFrozenMargin(KVTInstrumentInternal& instrument,
                                                           uint8_t hedgeFlag,
                                                           const KVTOrderInternal* order,
                                                           double lots, bool freezing) const {
  // This return comes before the price memory is touched, so a refused instrument keeps its
  // remembered price.
  if (!hasOptionsType(instrument)) return 0;
  // The frozen open volume must already contain the lots being frozen, or no longer contain those
  // being released. Without an order there is no own price, and the order-price type falls back to
  // the pre-settlement price.
  const SellerMarginInput in{
      frozenMarginPriceType,
      instrument.marketData.lastPrice,
      instrument.marketData.preSettlementPrice,
      shortFrozenOpenOf(instrument),
      instrument.frozenMarginPrice,
      multipleOf(instrument),
      perLotOf(instrument.optionsMargin.shortMarginFixed, hedgeFlag),
      order == nullptr ? std::nullopt : std::optional<double>(double{order->price})};
  // A release is the freeze of the negated lots, handed back as the amount to subtract.
  const SellerMargin margin = sellerMarginOf(in, freezing ? lots : -lots);
  // The next re-pricing starts from this price, so skipping the store would book the same price
  // move again. Freezing 2 lots to reach 5, with the price going from 10 to 12, multiple 100 and
  // base 500, gives 5 x 2 x 100 + 1500 x 2 = 4000, which is 5 x 1700 less the 3 x 1500 held
  // before.
  instrument.frozenMarginPrice = margin.price;
  // Both directions hand back an amount for the caller to add or subtract. Releasing 2 lots down
  // to 3 in the same price move gives 600 - 3000 = -2400, returned as 2400.
  return freezing ? margin.amount : -margin.amount;
}

double OptionsMarginFormulas::calculateOptionsExecFrozenMargin(
    const KVTInstrumentInternal& instrument, uint8_t hedgeFlag, double lots) const {
  if (!hasOptionsType(instrument)) return 0;
  // No price enters, so freezing and releasing the same lots give the same amount and no price
  // memory is involved.
  return exerciseFrozenMarginOf(lots,
                                perLotOf(instrument.optionsMargin.shortMarginPlusOtm, hedgeFlag));
}

double OptionsMarginFormulas::calculateOrderFrozenMargin(const KVTOrderInternal& order, double lots,
                                                         bool freezing) const {
  KVTInstrumentInternal* instrument = order.instrumentRecord;
  if (instrument == nullptr || !isOptionsInstrument(*instrument)) return 0;
  // Exercise is tested first and whatever the offset flag says. The freezing flag is not passed
  // on, as the fixed amount is the same both ways.
  if (isExerciseBuy(order.orderFlag, order.direction)) {
    return calculateOptionsExecFrozenMargin(*instrument, order.hedgeFlag, lots);
  }
  // Of the remaining orders only a sell that opens creates a seller's obligation; the others
  // freeze no margin here.
  if (isSell(order.direction) && isOpen(order.offsetFlag)) {
    return calculateOptionsFrozenMargin(*instrument, order.hedgeFlag, &order, lots, freezing);
  }
  return 0;
}

double OptionsMarginFormulas::calculateOptionsMargin(KVTInstrumentInternal& instrument,
                                                     uint8_t hedgeFlag,
                                                     const KVTTradeInternal* trade, double lots,
                                                     bool opening) const {
  if (!hasOptionsType(instrument)) return 0;
  const double preSettlement = instrument.marketData.preSettlementPrice;
  std::optional<double> ownPrice;
  // Only the order-price type needs the order. The start of day has no trade and takes its own
  // path in startOfDayShortMargin.
  if (positionMarginPriceType == kOrderPrice && trade != nullptr) {
    const KvtOrderHandle* handle = trade->orderHandle();
    const KVTOrderInternal* order = handle == nullptr ? nullptr : handle->record();
    // A close must release what its lots were opened at, so it averages over the closed details.
    // Closing 2 lots opened by an order at 10 and 1 yesterday lot, with a pre-settlement price of
    // 13, gives (20 + 13) / 3 = 11.
    ownPrice = opening && order != nullptr
                   ? std::optional<double>(double{order->price})
                   : closedOrderPriceOf(trade->closedDetails, trade->volume, preSettlement);
    // A trade without lots has no closed shares to average a price over: it books nothing
    // and leaves the remembered price alone.
    if (!ownPrice.has_value()) return 0;
  }
  // The short volume has to be updated by this trade before the call, because the re-pricing term
  // covers the lots held afterwards.
  const SellerMarginInput in{positionMarginPriceType,
                             instrument.marketData.lastPrice,
                             preSettlement,
                             shortVolumeOf(instrument),
                             instrument.optionPositionPrice,
                             multipleOf(instrument),
                             perLotOf(instrument.optionsMargin.shortMarginFixed, hedgeFlag),
                             ownPrice};
  // A close is the open of the negated lots, handed back as the amount to subtract.
  const SellerMargin margin = sellerMarginOf(in, opening ? lots : -lots);
  // Stored for every price type, since calculateOpenMargins reads this price whichever type is
  // set.
  instrument.optionPositionPrice = margin.price;
  return opening ? margin.amount : -margin.amount;
}

double OptionsMarginFormulas::calculateOpenMargin(const KVTTradeInternal& trade) const {
  KVTInstrumentInternal* instrument = trade.getInstrument();
  if (instrument == nullptr || !isOptionsInstrument(*instrument)) return 0;
  // Only a sell that opens adds to the short side; a bought option carries no margin.
  if (!isSell(trade.direction) || !isOpen(trade.offsetFlag)) return 0;
  return calculateOptionsMargin(*instrument, trade.hedgeFlag, &trade, double(trade.volume), true);
}

double OptionsMarginFormulas::calculateCloseMargin(const KVTTradeInternal& trade) const {
  KVTInstrumentInternal* instrument = trade.getInstrument();
  if (instrument == nullptr || !isOptionsInstrument(*instrument)) return 0;
  // Only a buy that closes gives short lots back, so closing a long position releases nothing.
  if (!isBuy(trade.direction) || isOpen(trade.offsetFlag)) return 0;
  return calculateOptionsMargin(*instrument, trade.hedgeFlag, &trade, double(trade.volume), false);
}

double OptionsMarginFormulas::startOfDayShortMargin(KVTInstrumentInternal& instrument,
                                                    uint8_t hedgeFlag, double lots) const {
  if (!hasOptionsType(instrument)) return 0;
  // Only the re-pricing type differs from the pre-settlement valuation here.
  const SellerMarginInput in{positionMarginPriceType == kMaxOfLastAndPreSettlement
                                 ? uint8_t{kMaxOfLastAndPreSettlement}
                                 : uint8_t{kPreSettlementPrice},
                             instrument.marketData.lastPrice,
                             instrument.marketData.preSettlementPrice,
                             shortVolumeOf(instrument),
                             instrument.optionPositionPrice,
                             multipleOf(instrument),
                             perLotOf(instrument.optionsMargin.shortMarginFixed, hedgeFlag),
                             std::nullopt};
  // Held lots must include this record and those booked before it. From a remembered price of 0, a
  // first record of 4 lots at 12, multiple 100 and base 500 gives 4800 + 2000 = 6800; a second of
  // 1 lot then finds 12 remembered and adds 1700.
  const SellerMargin margin = sellerMarginOf(in, lots);
  instrument.optionPositionPrice = margin.price;
  return margin.amount;
}

double OptionsMarginFormulas::calculatePreSinglePositionShortMargin(
    uint8_t hedgeFlag, const KVTPreSinglePositionInternal& record) const {
  KVTInstrumentInternal* instrument = record.instrument;
  if (instrument == nullptr || !isOptionsInstrument(*instrument)) return 0;
  // The volume is booked as short lots with no check of the side here, so the caller must pass
  // short holdings only.
  return startOfDayShortMargin(*instrument, hedgeFlag, double(record.volume));
}

double OptionsMarginFormulas::calculatePrePositionShortMargin(
    uint8_t hedgeFlag, const KVTPrePositionInternal& record) const {
  KVTInstrumentInternal* instrument = record.instrument;
  if (instrument == nullptr || !isOptionsInstrument(*instrument)) return 0;
  // Only the short side of the record counts, and the hedge flag is the caller's.
  return startOfDayShortMargin(*instrument, hedgeFlag, double(record.shortYdPosition));
}

int32_t OptionsMarginFormulas::calculateOpenMargins(const KVTInstrumentInternal& instrument,
                                                    uint8_t hedgeFlag, uint8_t direction,
                                                    double price, double lots,
                                                    LegMargins& out) const {
  (void)price;
  out = {};
  if (!isOptionsInstrument(instrument) || !hasOptionsType(instrument)) return kModelOk;
  // A bought leg needs no margin, so its amounts stay 0.
  if (!isSell(direction)) return kModelOk;
  const double preSettlement = instrument.marketData.preSettlementPrice;
  const double multiple = multipleOf(instrument);
  const double base = perLotOf(instrument.optionsMargin.shortMarginFixed, hedgeFlag);
  const double exchangeBase = perLotOf(instrument.optionsMargin.shortMarginFixed2, hedgeFlag);
  out.exchange = (exchangeBase + preSettlement * multiple) * lots;
  // The price used here is the remembered one, not the caller's, and it is read without being
  // changed. With 2 lots, multiple 100, pre-settlement price 10, remembered price 12, base 500 and
  // exchange base 400, the amounts are 2800 for exchange, 3400 here and 3000 at settlement.
  out.atPrice = (multiple * instrument.optionPositionPrice + base) * lots;
  out.atSettlement = (preSettlement * multiple + base) * lots;
  return kModelOk;
}

}  // namespace kvt
