// What one order, trade, start-of-day holding or combination leg costs in margin under the
// single-side models (SHFE, GFEX, DCE single-side and DSM, CZCE), for futures and for options. The
// formulas book nothing; the options formulas advance the instrument's price memories, so
// that the seller margin is always valued from the price it was last booked at.
#pragma once

#include <cstdint>

#include "calc/common/event_side.h"
#include "model/margin_features.h"

namespace kvt {

struct KVTInstrumentInternal;
struct KVTOrderInternal;
struct KVTPrePositionInternal;
struct KVTPreSinglePositionInternal;
struct KVTTradeInternal;

/// The three amounts of a combination leg.
struct LegMargins {
  double exchange = 0;      // the exchange's ratios at the pre-settlement price
  double atPrice = 0;       // the member's ratios at the given price (options: the position price)
  double atSettlement = 0;  // the member's ratios at the pre-settlement price
};

/// Futures by money: at the order or trade price, released at the closed details' open prices,
/// yesterday's holdings at their settlement price. Lots may be negative, giving the release.
struct FuturesMarginFormulas {
  uint8_t futuresMarginFeature = 0;  // kept; no formula reads it

  /// `lots` of an order at its own price (market orders too), with the ratio of its side;
  /// 0 for an order that is not of futures or has no side.
  double calculateFuturesFrozenMargin(const KVTOrderInternal& order, double lots) const;
  /// An open trade's volume at its price.
  double calculateOpenMargin(const KVTTradeInternal& trade) const;
  /// What a close trade releases: each closed share at its detail's open price.
  double calculateCloseMargin(const KVTTradeInternal& trade) const;
  /// A leg of `lots` opened at `price`. Always 0.
  int32_t calculateOpenMargins(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                               uint8_t direction, double price, double lots, LegMargins& out) const;
  /// A side's holding of `lots` carried over from yesterday, at yesterday's settlement price,
  /// with the ratio of its side and hedge flag; 0 for an instrument that is not of futures.
  double calculateFuturesStartOfDayMargin(const KVTInstrumentInternal* instrument,
                                          uint8_t hedgeFlag, Side side, double settlementPrice,
                                          double lots) const;
};

/// The options seller's margin: a base per lot plus the option's value at the price its price
/// type chooses; exercise orders hold a fixed amount per lot. Buyers hold no margin.
struct OptionsMarginFormulas {
  uint8_t positionMarginPriceType = kPreSettlementPrice;
  uint8_t frozenMarginPriceType = kPreSettlementPrice;

  /// What freezing `lots` of an exercise buy or a sell-open order holds, or releasing them
  /// gives back (to be subtracted); 0 for other orders.
  double calculateOrderFrozenMargin(const KVTOrderInternal& order, double lots,
                                    bool freezing) const;
  /// Seller frozen margin of `lots` being frozen or released; the open-frozen volume already
  /// counts the event.
  double calculateOptionsFrozenMargin(KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                                      const KVTOrderInternal* order, double lots,
                                      bool freezing) const;
  double calculateOptionsExecFrozenMargin(const KVTInstrumentInternal& instrument,
                                          uint8_t hedgeFlag, double lots) const;
  /// Seller margin of a sell-open trade; 0 for any other trade.
  double calculateOpenMargin(const KVTTradeInternal& trade) const;
  /// Seller margin a buy-close trade releases (to be subtracted); 0 for any other trade.
  double calculateCloseMargin(const KVTTradeInternal& trade) const;
  /// Seller margin of `lots` opened or closed by `trade` (may be null); the short volume
  /// already counts the trade.
  double calculateOptionsMargin(KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                                const KVTTradeInternal* trade, double lots, bool opening) const;
  double calculatePreSinglePositionShortMargin(uint8_t hedgeFlag,
                                               const KVTPreSinglePositionInternal& record) const;
  double calculatePrePositionShortMargin(uint8_t hedgeFlag,
                                         const KVTPrePositionInternal& record) const;
  /// A written leg of `lots`; a bought leg has none. The price is not used. Always 0.
  int32_t calculateOpenMargins(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                               uint8_t direction, double price, double lots, LegMargins& out) const;

 private:
  /// Yesterday's short holding of `lots`: re-priced at the market or at the pre-settlement.
  double startOfDayShortMargin(KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                               double lots) const;
};

/// The formula sets a single-side calculator embeds, and its combination factors.
struct SingleSideFormulas {
  FuturesMarginFormulas futures;
  OptionsMarginFormulas options;
  double combShortLegFactor = 0.2;    // comb types 1 and 4
  double combFuturesLegFactor = 0.8;  // comb type 9

  /// Takes over byte 1 and the two options price types.
  void apply(const KvtMarginFeatures& features) {
    futures.futuresMarginFeature = features.futuresMarginFeature;
    options.positionMarginPriceType = features.optionsPositionMarginPriceType;
    options.frozenMarginPriceType = features.optionsFrozenMarginPriceType;
  }
};

}  // namespace kvt
