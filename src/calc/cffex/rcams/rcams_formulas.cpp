/*
 * Turns lots, prices and ratios into the risk and margin amounts that the model's calculators
 * share, and books amounts on the account. Lookups that find no family, accumulator or ratio yield
 * null or 0, and an unsuitable product yields 0, so callers can add the result without a test of
 * their own. The trade forms check the trade first and then use the same futures formula as orders
 * and positions. Booking goes through the instrument's account, mostly scaled by the portfolio
 * ratio.
 */
#include "calc/cffex/rcams/rcams_formulas.h"

#include "calc/common/futures_margin.h"
#include "foundation/log.h"
#include "model/account.h"
#include "model/pre_position.h"
#include "model/product.h"
#include "model/product_family.h"

namespace kvt {
namespace {

const KVTMarginRatio* ratioOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag) {
  // The hedge flag indexes a fixed array, so it is checked before use; the callers turn the null
  // into a risk of 0.
  return hedgeFlag < kHedgeIndexCount ? instrument.marginRatios[hedgeFlag].publicPart() : nullptr;
}

double preSettlementOf(const KVTInstrumentInternal& instrument) {
  return instrument.marketData.preSettlementPrice;
}

/// Options formulas need a call or a put of an options product.
bool pricesAsOptions(const KVTInstrumentInternal& instrument) {
  // The type is tested before the class, so an instrument failing both is logged once, for its
  // type.
  const uint8_t type = instrument.optionsType;
  if (type != KVT_OPTIONS_TYPE_CALL && type != KVT_OPTIONS_TYPE_PUT) {
    KVT_LOG_ERROR("options type invalid: %u", static_cast<unsigned>(type));
    return false;
  }
  if (classOf(instrument) != InstrumentClass::kOptions) {
    KVT_LOG_ERROR("product class is not options: %u", productClassOf(instrument));
    return false;
  }
  return true;
}

/// The instrument of a futures trade of the wanted offset; logged and null otherwise.
const KVTInstrumentInternal* futuresTradeInstrument(const KVTTradeInternal& trade, bool opening) {
  const KVTInstrumentInternal* instrument = trade.getInstrument();
  if (instrument == nullptr) {
    KVT_LOG_ERROR("order instrument invalid.");
    return nullptr;
  }
  if (classOf(*instrument) != InstrumentClass::kFutures) {
    KVT_LOG_ERROR("product class is not futures.");
    return nullptr;
  }
  // Opening and closing trades are valued by separate functions. A trade passed to the wrong one
  // is refused, since its side would be worked out from the wrong offset.
  if (isOpen(trade.offsetFlag) != opening) {
    if (opening) {
      KVT_LOG_ERROR("trade is not open.");
    } else {
      KVT_LOG_ERROR("trade is not close.");
    }
    return nullptr;
  }
  return instrument;
}

}  // namespace

RcamsRates rcamsRatesOf(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag) {
  if (hedgeFlag >= kHedgeIndexCount) return {};
  const KvtCombMarginParam& param = instrument.combMarginParams[hedgeFlag];
  // The rates are filled by position: parameter 1 is the options floor and parameter 2 the family
  // offset. Reordering the fields of RcamsRates would silently swap them.
  return {param.parameters[0], param.parameters[1], param.parameters[2]};
}

bool isNoOffsetInstrument(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag) {
  // A flag outside the array means charged with offsets.
  return hedgeFlag < kHedgeIndexCount &&
         instrument.combMarginParams[hedgeFlag].type == kRcamsNoOffsetType;
}

uint8_t orderHedgeFlagOf(const KVTTradeInternal& trade) {
  // Taking the order's flag first keeps a trade on the same ratios and parameters as the order it
  // fills.
  return trade.orderRecord != nullptr ? trade.orderRecord->hedgeFlag : trade.hedgeFlag;
}

KvtProductFamily* familyOf(const KVTInstrumentInternal& instrument) {
  return instrument.product == nullptr ? nullptr : instrument.product->family;
}

KvtRcamsAccumulator* rcamsFamilySumsOf(const KvtProductFamily* family) {
  return family == nullptr ? nullptr : rcamsAccumulatorOf(family->accumulator);
}

RcamsSums rcamsSumsOf(const KVTInstrumentInternal& instrument) {
  RcamsSums sums;
  sums.instrument = rcamsAccumulatorOf(instrument.accumulator);
  sums.family = familyOf(instrument);
  // With no family this is null too, so the sums then test as false.
  sums.familySums = rcamsFamilySumsOf(sums.family);
  return sums;
}

double futuresRisk(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag, Side side,
                   double lots) {
  const KVTMarginRatio* ratio = ratioOf(instrument, hedgeFlag);
  if (ratio == nullptr || classOf(instrument) != InstrumentClass::kFutures) return 0;
  // Two lots at a ratio of 0.1, a price of 4000 and a multiple of 300 give 240000.
  return futuresMarginOf(lots, exchangeMarginRatioOf(*ratio, side), preSettlementOf(instrument),
                         double(instrument.volumeMultiple));
}

double futuresOrderRisk(const KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                        double lots) {
  // The side follows from direction and offset together, since a buy can open a long or close a
  // short.
  return futuresRisk(instrument, order.hedgeFlag, sideOf(order.direction, order.offsetFlag), lots);
}

double futuresOpenRisk(const KVTTradeInternal& trade) {
  const KVTInstrumentInternal* instrument = futuresTradeInstrument(trade, true);
  if (instrument == nullptr) return 0;
  return futuresRisk(*instrument, orderHedgeFlagOf(trade), openedSide(trade.direction),
                     trade.volume);
}

double futuresCloseRisk(const KVTTradeInternal& trade) {
  const KVTInstrumentInternal* instrument = futuresTradeInstrument(trade, false);
  if (instrument == nullptr) return 0;
  // The ratio is that of the position being closed, not of the trade's direction.
  return futuresRisk(*instrument, orderHedgeFlagOf(trade), closedSide(trade.direction),
                     trade.volume);
}

double futuresYesterdayRisk(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                            const KVTPrePositionInternal& record, Side side) {
  const KVTMarginRatio* ratio = ratioOf(instrument, hedgeFlag);
  if (ratio == nullptr || classOf(instrument) != InstrumentClass::kFutures) return 0;
  const uint32_t volume = side == Side::kLong ? record.longYdPosition : record.shortYdPosition;
  // The price comes from the position record, not from the instrument's market data as in
  // futuresRisk.
  return startOfDayFuturesMarginOf(double(instrument.volumeMultiple), record.preSettlementPrice,
                                   volume, exchangeMarginRatioOf(*ratio, side));
}

double optionsShortMarginPerLot(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag) {
  return hedgeFlag < kHedgeIndexCount ? instrument.optionsMargin.shortMarginFixed2[hedgeFlag] : 0;
}

double optionsRisk(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag, double lots) {
  if (!pricesAsOptions(instrument)) return 0;
  return exerciseFrozenMarginOf(lots, optionsShortMarginPerLot(instrument, hedgeFlag));
}

SellerMargin optionsSellerMargin(const KVTInstrumentInternal& instrument, uint8_t hedgeFlag,
                                 double lots) {
  const double preSettlement = preSettlementOf(instrument);
  // The amount is 0 but the price is still returned, so a caller that stores it gets the
  // pre-settlement price either way.
  if (!pricesAsOptions(instrument)) return {0, preSettlement};
  return sellerMarginAt(preSettlement, double(instrument.volumeMultiple),
                        optionsShortMarginPerLot(instrument, hedgeFlag), lots);
}

Side optionsRiskSide(const KVTInstrumentInternal& instrument) {
  switch (instrument.optionsType) {
    case KVT_OPTIONS_TYPE_CALL:
      return Side::kShort;
    case KVT_OPTIONS_TYPE_PUT:
      return Side::kLong;
    // Neither side applies, so callers have to handle kNone as a third result.
    default:
      return Side::kNone;
  }
}

void addPortfolioMargin(const KVTInstrumentInternal& instrument, double amount) {
  if (KvtAccount* account = instrument.account()) {
    // An amount of 100 at a ratio of 1.2 books 120. Callers pass signed changes, so a booking and
    // its reversal cancel out only while the ratio stays the same. Without an account nothing is
    // booked.
    account->addMargin(amount * account->portfolioMarginRatio);
  }
}

void addPortfolioFrozenMargin(const KVTInstrumentInternal& instrument, double amount) {
  if (KvtAccount* account = instrument.account()) {
    account->addFrozenMargin(amount * account->portfolioMarginRatio);
  }
}

void addPlainFrozenMargin(const KVTInstrumentInternal& instrument, double amount) {
  // An amount frozen here must be taken back here too; the scaled form would return a different
  // sum whenever the ratio is not 1.
  if (KvtAccount* account = instrument.account()) account->addFrozenMargin(amount);
}

double uncombinedVolumeOf(const KVTPositionInternal* position) {
  // No position counts as 0 uncombined lots, which makes each closing long option lot count as
  // held in a combination.
  return position == nullptr ? 0.0 : double(position->getUncombinedVolume());
}

}  // namespace kvt
