// How the two SHFE portfolio models price orders, trades and yesterday's holdings. They differ
// from the single-side prices in three ways: a type chooses the investor's own ratios and
// per-lot values (type 4) or the exchange's (any other type); exchange prices never fall
// below the pre-settlement price; and every amount has a risk twin that values the same lots
// at the pre-settlement price (options: at the exchange's risk rate). Options are always
// valued at the larger of the last and the pre-settlement price, remembered on the
// instrument.
//
// The order and start-of-day functions take signed lots (negative to release) and answer the
// signed amount to book; a closing trade's seller margin comes out negative, its futures
// margin and every trade's risk positive, for the model to sign.
#pragma once

#include <cstdint>

#include <kvt/kvt_records.h>

#include "calc/common/event_side.h"
#include "calc/shfe/shfe_comb_margin_type.h"
#include "model/instrument.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {

/// Type 4 prices with the investor's own terms; every other type with the exchange's.
constexpr bool pricesWithInvestorTerms(uint8_t type) {
  return type == kShfeSpmmNormalType4;
}

/// The investor's prices stand as they are; the exchange's never fall below pre-settlement.
constexpr double portfolioPriceOf(double price, double preSettlementPrice, uint8_t type) {
  return pricesWithInvestorTerms(type) || price > preSettlementPrice ? price : preSettlementPrice;
}

/// The by-money ratio of a side: the investor's or the exchange's.
double portfolioRatioOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag, Side side,
                        uint8_t type);

/// The options risk rate: the first rate of the combination-margin parameter of the flag.
double optionsRiskRateOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag);

// Futures.

/// Frozen margin of an open order's lots at its price (0 for a close order).
double futuresOrderMarginOf(const KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                            double lots, uint8_t type);
/// Risk of an order's lots on the side it opens or closes, at the pre-settlement price.
double futuresOrderRiskOf(const KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                          double lots, uint8_t type);
/// Margin an open trade adds at its price, or a close trade releases (positive) at the open
/// prices of the details it closed.
double futuresTradeMarginOf(const KVTInstrumentInternal& instrument, const KVTTradeInternal& trade,
                            bool opening, uint8_t type);
/// Risk of a trade's lots on the side it opens or closes (positive).
double futuresTradeRiskOf(const KVTInstrumentInternal& instrument, const KVTTradeInternal& trade,
                          uint8_t type);
/// Margin of yesterday's holding of one side, at the record's pre-settlement price; the
/// portfolio model takes it as its risk too.
double futuresYesterdayMarginOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                                const KVTPrePosition& record, Side side, uint8_t type);

// Options. Each logs and answers 0 for a type other than call or put.

/// Frozen margin of an order's lots: the exercise margin of an exercise order, the seller
/// margin of a sell-open order (re-pricing the open-frozen lots), 0 for any other order.
double optionsOrderMarginOf(KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                            double lots, uint8_t type);
/// Frozen risk of an order's lots: an exercise order at the capped value, a buy-open at its
/// premium up to the capped value, another buy at the capped value, a sell at the seller's
/// per-lot margin; all at the risk rate.
double optionsOrderRiskOf(const KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                          double lots, uint8_t type);
/// Seller margin a sell-open trade adds (opening) or a buy-close trade takes out (closing,
/// negative), re-pricing the short position; 0 for any other trade.
double optionsTradeMarginOf(KVTInstrumentInternal& instrument, const KVTTradeInternal& trade,
                            bool opening, uint8_t type);
/// Risk of a trade's lots (positive), buyers included: the seller's per-lot margin on the
/// short side, the capped value on the long side, at the risk rate.
double optionsTradeRiskOf(const KVTInstrumentInternal& instrument, const KVTTradeInternal& trade,
                          uint8_t type);
/// Seller margin of yesterday's short holding, re-pricing the short position; long options
/// holdings carry none.
double optionsYesterdayMarginOf(KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                                const KVTPrePosition& record, Side side, uint8_t type);
/// Risk of yesterday's holding of one side.
double optionsYesterdayRiskOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                              const KVTPrePosition& record, Side side, uint8_t type);

}  // namespace kvt
