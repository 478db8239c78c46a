/*
 * Computes the margin and the risk amount of futures and options for the portfolio margin models,
 * for orders, trades and yesterday's holdings. In every calculation `type` decides which set of
 * ratios or per-lot values applies. The futures functions and the risk functions leave the
 * instrument as it is. The options margin functions also move a price remembered in the
 * instrument, so they depend on the order of events: the position calculator books the volume
 * first, then each event is priced once.
 */
#include "calc/shfe/portfolio_pricing.h"

#include <algorithm>

#include "calc/common/futures_margin.h"
#include "calc/common/seller_margin.h"
#include "foundation/log.h"
#include "model/position.h"

namespace kvt {
namespace {

/// The options values of one lot a portfolio model prices with.
struct OptionsLotValues {
  double shortMargin;     // the seller's per-lot margin
  double cappedMargin;    // the same, at most the underlying's value at the option's price
  double exerciseMargin;  // held by an exercise order
};

OptionsLotValues lotValuesOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                             uint8_t type) {
  // A hedge flag beyond the per-flag arrays gives zero values instead of an out-of-range read, so
  // every amount scaled by them becomes 0 as well.
  if (hedgeFlag >= kHedgeIndexCount) return {0, 0, 0};
  const OptionsMarginPerLot& perLot = instrument.optionsMargin;
  // Both branches fill the same three values in the same order; types without the investor's terms
  // read the fields ending in 2. A new value has to be added to both.
  if (pricesWithInvestorTerms(type)) {
    return {perLot.shortMarginFixed[hedgeFlag], perLot.shortMarginCapped[hedgeFlag],
            perLot.shortMarginPlusOtm[hedgeFlag]};
  }
  return {perLot.shortMarginFixed2[hedgeFlag], perLot.shortMarginCapped2[hedgeFlag],
          perLot.shortMarginPlusOtm2[hedgeFlag]};
}

double multipleOf(const KVTInstrumentInternal& instrument) {
  return double(instrument.volumeMultiple);
}

double preSettlementOf(const KVTInstrumentInternal& instrument) {
  return instrument.marketData.preSettlementPrice;
}

/// Every options formula values calls and puts only.
bool hasOptionsType(const KVTInstrumentInternal& instrument) {
  // Callers answer 0 when this is false, so an instrument with another options type carries no
  // amount and leaves an error line.
  const uint8_t type = instrument.optionsType;
  if (type == KVT_OPTIONS_TYPE_CALL || type == KVT_OPTIONS_TYPE_PUT) return true;
  KVT_LOG_ERROR("options type invalid: %u", static_cast<unsigned>(type));
  return false;
}

/// The portfolio models value options at the market: `held` lots move from the remembered
/// price to the larger of last and pre-settlement price, and the event's lots are booked at
/// the remembered price. Answers the amount and leaves the new price in `remembered`.
double repricedOptionsMarginOf(const KVTInstrumentInternal& instrument, double held,
                               double& remembered, double basePerLot, double lots) {
  // `held` must already include the event's lots. With 8 lots at 50, 2 more sold and a market
  // price of 60, the 2 are booked at 50 and all 10 then move up by 10, which leaves 10 lots at 60.
  // Passing 8 would leave the new 2 behind at 50.
  const SellerMarginInput in{kMaxOfLastAndPreSettlement,
                             instrument.marketData.lastPrice,
                             preSettlementOf(instrument),
                             held,
                             remembered,
                             multipleOf(instrument),
                             basePerLot,
                             std::nullopt};
  const SellerMargin margin = sellerMarginOf(in, lots);
  // The next event starts from this price. Without the update it would charge the same price move
  // a second time.
  remembered = margin.price;
  return margin.amount;
}

}  // namespace

double portfolioRatioOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag, Side side,
                        uint8_t type) {
  if (hedgeFlag >= kHedgeIndexCount) return 0;
  const KVTMarginRatioInternal& ratios = instrument.marginRatios[hedgeFlag];
  // Investor terms read the public part of the ratio record; other types read the exchange ratios,
  // where a side of kNone gives 0 and with it no margin.
  if (pricesWithInvestorTerms(type)) return marginRatioOf(*ratios.publicPart(), side);
  return side == Side::kLong    ? double{ratios.exchangeLongMarginRatio}
         : side == Side::kShort ? double{ratios.exchangeShortMarginRatio}
                                : 0.0;
}

double optionsRiskRateOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag) {
  // The rate is the first comb margin parameter of the hedge flag; a flag out of range gives rate
  // 0 and so no options risk.
  return hedgeFlag < kHedgeIndexCount ? instrument.combMarginParams[hedgeFlag].parameters[0] : 0.0;
}

double futuresOrderMarginOf(const KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                            double lots, uint8_t type) {
  // A close order freezes no futures margin, since it adds no position. For an open order the
  // ratio is that of the side being opened.
  if (!isOpen(order.offsetFlag)) return 0;
  const double ratio =
      portfolioRatioOf(instrument, order.hedgeFlag, openedSide(order.direction), type);
  return futuresMarginOf(lots, ratio,
                         portfolioPriceOf(order.price, preSettlementOf(instrument), type),
                         multipleOf(instrument));
}

double futuresOrderRiskOf(const KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                          double lots, uint8_t type) {
  // Risk differs from the frozen margin in two ways: closing orders count too, on the side sideOf
  // names for direction and offset, and the price is the pre-settlement price, so the order's own
  // price has no influence.
  const double ratio = portfolioRatioOf(instrument, order.hedgeFlag,
                                        sideOf(order.direction, order.offsetFlag), type);
  return futuresMarginOf(lots, ratio, preSettlementOf(instrument), multipleOf(instrument));
}

double futuresTradeMarginOf(const KVTInstrumentInternal& instrument, const KVTTradeInternal& trade,
                            bool opening, uint8_t type) {
  const double preSettlement = preSettlementOf(instrument);
  if (opening) {
    const double ratio =
        portfolioRatioOf(instrument, trade.hedgeFlag, openedSide(trade.direction), type);
    return futuresMarginOf(double(trade.volume), ratio,
                           portfolioPriceOf(trade.price, preSettlement, type),
                           multipleOf(instrument));
  }
  // The closed margin is summed from trade.closedDetails, not from the trade's volume, so the
  // details must have been matched before this call. Each detail is priced from its own open
  // price, as it was when opened. The ratio is that of the closed side: a buy closes short.
  const double ratio =
      portfolioRatioOf(instrument, trade.hedgeFlag, closedSide(trade.direction), type);
  return closedFuturesMarginOf(
      trade.closedDetails, ratio, multipleOf(instrument),
      [&](double openPrice) { return portfolioPriceOf(openPrice, preSettlement, type); });
}

double futuresTradeRiskOf(const KVTInstrumentInternal& instrument, const KVTTradeInternal& trade,
                          uint8_t type) {
  const double ratio = portfolioRatioOf(instrument, trade.hedgeFlag,
                                        sideOf(trade.direction, trade.offsetFlag), type);
  // The volume goes in positive for opens and closes alike; nothing in the result tells a caller
  // which of the two it was.
  return futuresMarginOf(double(trade.volume), ratio, preSettlementOf(instrument),
                         multipleOf(instrument));
}

double futuresYesterdayMarginOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                                const KVTPrePosition& record, Side side, uint8_t type) {
  // A side other than long reads the short volume. The price is the record's own pre-settlement
  // price, not the one in the instrument's market data.
  const uint32_t held = side == Side::kLong ? record.longYdPosition : record.shortYdPosition;
  return startOfDayFuturesMarginOf(multipleOf(instrument), record.preSettlementPrice, double(held),
                                   portfolioRatioOf(instrument, hedgeFlag, side, type));
}

double optionsOrderMarginOf(KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                            double lots, uint8_t type) {
  if (!hasOptionsType(instrument)) return 0;
  const OptionsLotValues values = lotValuesOf(instrument, order.hedgeFlag, type);
  // Exercise orders are tested first because they are buys: the sell-open test below would answer
  // 0 for them. They are priced by lots and the exercise value alone and leave the remembered
  // price untouched.
  if (isExerciseBuy(order.orderFlag, order.direction)) {
    return exerciseFrozenMarginOf(lots, values.exerciseMargin);
  }
  if (!isSell(order.direction) || !isOpen(order.offsetFlag)) return 0;
  // The position calculator has applied this event to the open-frozen volume already.
  return repricedOptionsMarginOf(instrument, double(instrument.shortPosition->frozenOpenVolume),
                                 instrument.frozenMarginPrice, values.shortMargin, lots);
}

double optionsOrderRiskOf(const KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                          double lots, uint8_t type) {
  if (!hasOptionsType(instrument)) return 0;
  const OptionsLotValues values = lotValuesOf(instrument, order.hedgeFlag, type);
  // The seller's margin is the starting value and stays for sells of either offset; the branches
  // below replace it for buys.
  double perLot = values.shortMargin;
  if (isExerciseBuy(order.orderFlag, order.direction)) {
    perLot = values.cappedMargin;
  } else if (isBuy(order.direction)) {
    // A buyer risks no more than the premium it pays.
    perLot = isOpen(order.offsetFlag)
                 ? std::min(multipleOf(instrument) * order.price, values.cappedMargin)
                 : values.cappedMargin;
  }
  // A buy-open of 2 lots at 30 with multiple 10, a capped margin of 450 and a rate of 0.5 takes
  // min(300, 450) = 300 per lot, so the risk is 2 * 0.5 * 300 = 300. At a price of 50 the cap
  // applies and the risk is 450.
  return lots * optionsRiskRateOf(instrument, order.hedgeFlag) * perLot;
}

double optionsTradeMarginOf(KVTInstrumentInternal& instrument, const KVTTradeInternal& trade,
                            bool opening, uint8_t type) {
  // Only the seller's side carries margin: opened by a sell-open, closed by a buy-close.
  const bool sellsOpen = isSell(trade.direction) && isOpen(trade.offsetFlag);
  const bool buysClose = isBuy(trade.direction) && !isOpen(trade.offsetFlag);
  // `opening` chooses which test applies, so a buy-open or a sell-close, which change the long
  // side, answer 0 and leave the remembered price alone.
  if (opening ? !sellsOpen : !buysClose) return 0;
  if (!hasOptionsType(instrument)) return 0;
  const double base = lotValuesOf(instrument, trade.hedgeFlag, type).shortMargin;
  // Closing lots are negative. Closing 3 of 10 finds a short volume of 7: the 3 go out at the
  // remembered price and the remaining 7 move to the new one.
  const double lots = opening ? double(trade.volume) : -double(trade.volume);
  // The position calculator has applied the trade to the short volume already.
  return repricedOptionsMarginOf(instrument, double(instrument.shortPosition->position),
                                 instrument.optionPositionPrice, base, lots);
}

double optionsTradeRiskOf(const KVTInstrumentInternal& instrument, const KVTTradeInternal& trade,
                          uint8_t type) {
  if (!hasOptionsType(instrument)) return 0;
  const OptionsLotValues values = lotValuesOf(instrument, trade.hedgeFlag, type);
  const Side side = sideOf(trade.direction, trade.offsetFlag);
  // The short side risks the seller's margin, the long side the capped one, and a trade without a
  // side nothing. No remembered price is read or written.
  const double perLot = side == Side::kShort  ? values.shortMargin
                        : side == Side::kLong ? values.cappedMargin
                                              : 0.0;
  return double(trade.volume) * optionsRiskRateOf(instrument, trade.hedgeFlag) * perLot;
}

double optionsYesterdayMarginOf(KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                                const KVTPrePosition& record, Side side, uint8_t type) {
  // A long options holding carries no margin, so it returns before the type check and logs
  // nothing.
  if (side != Side::kShort || !hasOptionsType(instrument)) return 0;
  const double base = lotValuesOf(instrument, hedgeFlag, type).shortMargin;
  // The held volume is the current short position while the lots booked come from the record, so
  // yesterday's lots must already be in the position for both to agree.
  return repricedOptionsMarginOf(instrument, double(instrument.shortPosition->position),
                                 instrument.optionPositionPrice, base,
                                 double(record.shortYdPosition));
}

double optionsYesterdayRiskOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                              const KVTPrePosition& record, Side side, uint8_t type) {
  if (!hasOptionsType(instrument)) return 0;
  const OptionsLotValues values = lotValuesOf(instrument, hedgeFlag, type);
  const double rate = optionsRiskRateOf(instrument, hedgeFlag);
  // A side other than long is valued as short. Unlike the margin above, long holdings count here,
  // at the capped value: 4 lots at rate 0.5 and 450 give 900.
  return side == Side::kLong ? double(record.longYdPosition) * rate * values.cappedMargin
                             : double(record.shortYdPosition) * rate * values.shortMargin;
}

}  // namespace kvt
