// The values SPBM builds an instrument's contribution from: the volumes it holds and has in
// orders, priced at the pre-settlement price and weighted by the rates of its block. Options
// are valued through their underlying. Volume products are formed in 64 bits, so that large
// holdings of large contracts do not wrap.
#pragma once

#include <cstdint>

#include "calc/czce/czce_spbm_params.h"
#include "model/instrument.h"

namespace kvt {

/// The instrument's volumes, each read as the signed 32-bit count it is.
struct SpbmVolumes {
  int64_t longPosition = 0;
  int64_t shortPosition = 0;
  int64_t longFrozenOpen = 0;
  int64_t shortFrozenOpen = 0;
  int64_t longFrozenClose = 0;   // frozen on the long side by sell-close orders
  int64_t shortFrozenClose = 0;  // frozen on the short side by buy-close orders
  int64_t exerciseFrozen = 0;
  int64_t putSellSide = 0;   // short puts, in sell-open orders and in sell-close orders
  int64_t callSellSide = 0;  // likewise for calls
};
SpbmVolumes spbmVolumesOf(const KVTInstrumentInternal& instrument);

/// What a futures contract's lots are worth at its price.
struct FuturesTerms {
  int64_t multiple;
  double price;  // pre-settlement
};

/// A long and a short value, and the value of what is locked between them.
struct SidedValues {
  double longValue = 0;
  double shortValue = 0;
  double lockedValue = 0;
};

/// Held futures: the smaller side is locked at the locked factor, the rest of each side is
/// valued at the base rate.
SidedValues futuresPositionValuesOf(const SpbmVolumes& v, FuturesTerms terms, const SpbmParams& p);

/// Futures in orders: buy-open and buy-close orders on the buy side, sell-open and sell-close
/// orders on the sell side, at the base rate.
double buyOrderValueOf(const SpbmVolumes& v, FuturesTerms terms, const SpbmParams& p);
double sellOrderValueOf(const SpbmVolumes& v, FuturesTerms terms, const SpbmParams& p);

/// The single-side time range: held and ordered lots of each side at the base rate, and the
/// larger side.
struct SingleSideValues {
  double longPositionValue = 0;
  double buyOrderValue = 0;
  double shortPositionValue = 0;
  double sellOrderValue = 0;
  double singleSideValue = 0;
};
SingleSideValues singleSideValuesOf(const SpbmVolumes& v, FuturesTerms terms, const SpbmParams& p);

/// Futures add-on: held and ordered lots of each side at the add-on rate, less the locked
/// lots, which count at the add-on locked factor.
SidedValues futuresAddonValuesOf(const SpbmVolumes& v, FuturesTerms terms, const SpbmParams& p);

/// An option against its underlying: the option's lot factor and delta, the underlying's
/// multiple and pre-settlement price and the rates of the underlying's block.
struct OptionsTerms {
  int32_t lotFactor;
  double delta;
  int64_t underlyingMultiple;
  double underlyingPrice;
  const SpbmParams& underlying;
};

/// Sold puts count on the long side, sold calls on the short side, at the underlying's base
/// rate (`addon` false) or add-on rate (`addon` true); no locked value.
SidedValues optionsExposureOf(const SpbmVolumes& v, const OptionsTerms& terms, bool addon);

/// The floor of sold options: puts and calls at the option's floor rate.
struct FloorValues {
  double putFloor = 0;
  double callFloor = 0;
};
FloorValues optionsFloorOf(const SpbmVolumes& v, const OptionsTerms& terms, double floorRate);

/// Long options not being exercised at the long options factor, and sold options at the
/// option's own pre-settlement price.
struct OptionsValues {
  double longOptionsValue = 0;
  double soldOptionsValue = 0;
};
OptionsValues optionsValuesOf(const SpbmVolumes& v, const OptionsTerms& terms,
                              double longOptionsFactor, double ownPrice);

}  // namespace kvt
