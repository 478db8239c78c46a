// The formulas every part of the portfolio (RCAMS) model shares: the risk of futures lots at
// the exchange's ratios and the pre-settlement price, the risk and seller margin of options
// lots, which instruments are charged without offsets, and the account's portfolio ratio.
#pragma once

#include <cstdint>

#include "calc/cffex/rcams/rcams_accumulator.h"
#include "calc/common/event_side.h"
#include "calc/common/seller_margin.h"
#include "model/instrument.h"
#include "model/instrument_ratios.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {

struct KVTPrePositionInternal;

/// Offsets of one stage in the model are compared with this, not with 0: the sums run up
/// and down all day.
inline constexpr double kRcamsEpsilon = 1e-8;

/// The parameter type of an instrument charged in full, without any offset (NSP).
inline constexpr uint8_t kRcamsNoOffsetType = 2;

/// Combination legs and re-pricing use the ratios and parameters of this hedge flag.
inline constexpr uint8_t kRcamsLegHedgeFlag = 1;

/// The three rates of an instrument's combination-margin parameters for one hedge flag.
struct RcamsRates {
  double intraInstrumentOffset = 0;
  double optionsFloor = 0;
  double intraFamilyOffset = 0;
};
RcamsRates rcamsRatesOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag);

/// Whether the instrument's parameters of `hedgeFlag` say it is charged without offsets.
bool isNoOffsetInstrument(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag);

/// The hedge flag of a trade's order (the trade's own without one).
uint8_t orderHedgeFlagOf(const KVTTradeInternal& trade);

/// The accumulators one instrument works on: its own and its family's.
struct RcamsSums {
  KvtRcamsAccumulator* instrument = nullptr;
  KvtProductFamily* family = nullptr;
  KvtRcamsAccumulator* familySums = nullptr;
  explicit operator bool() const { return instrument != nullptr && familySums != nullptr; }
};
RcamsSums rcamsSumsOf(const KVTInstrumentInternal& instrument);
/// The family's accumulator; null without a family or one.
KvtRcamsAccumulator* rcamsFamilySumsOf(const KvtProductFamily* family);
KvtProductFamily* familyOf(const KVTInstrumentInternal& instrument);

// Futures: lots x the exchange ratio of the side x pre-settlement price x multiple. Every
// form is 0 for an instrument that is not futures.

/// Lots of an order, at the ratio of the side it concerns and its hedge flag.
double futuresOrderRisk(const KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                        double lots);
/// Lots of a hedge flag and side.
double futuresRisk(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag, Side side,
                   double lots);
/// An opening trade at the ratio of the side it opens; a closing trade at that of the side it
/// closes. Logged and 0 for a trade without instrument, not futures, or of the other offset.
double futuresOpenRisk(const KVTTradeInternal& trade);
double futuresCloseRisk(const KVTTradeInternal& trade);
/// Yesterday's lots of one side, at the record's pre-settlement price.
double futuresYesterdayRisk(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                            const KVTPrePositionInternal& record, Side side);

// Options: the type is checked first (logged and 0 for neither call nor put), then the class.

/// The fixed margin of one short lot at the exchange's ratio.
double optionsShortMarginPerLot(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag);
/// Risk of short lots (or of a sell-open order, or an exercise): lots x the fixed margin.
double optionsRisk(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag, double lots);
/// Seller margin of short lots, always at the pre-settlement price: the amount and the price
/// for the instrument to remember.
SellerMargin optionsSellerMargin(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                                 double lots);
/// A short call is short risk, a short put long risk; none for another type.
Side optionsRiskSide(const KVTInstrumentInternal& instrument);

/// Books on the account, times its portfolio margin ratio.
void addPortfolioMargin(const KVTInstrumentInternal& instrument, double amount);
void addPortfolioFrozenMargin(const KVTInstrumentInternal& instrument, double amount);
/// Frozen margin on the account as it stands, without the ratio.
void addPlainFrozenMargin(const KVTInstrumentInternal& instrument, double amount);

/// Uncombined volume of a position: volume less combined volume, never below 0.
double uncombinedVolumeOf(const KVTPositionInternal* position);

}  // namespace kvt
