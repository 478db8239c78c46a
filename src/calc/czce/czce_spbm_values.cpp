/*
 * Turns an instrument's lot totals into the money values SPBM margin is built from. spbmVolumesOf
 * comes first: it widens the totals to signed 64-bit counts, and the other functions read those
 * counts, not the instrument. Each value is then lots times contract size, weighted by a price, a
 * rate or a factor. No state is kept and nothing is rounded, so once the volumes exist the
 * valuations can run in any order.
 */
#include "calc/czce/czce_spbm_values.h"

#include <algorithm>
#include <cmath>

namespace kvt {
namespace {

int64_t signedVolume(uint32_t volume) {
  // The cast through int32_t makes a stored 0xFFFFFFFF count as -1; widening the unsigned value
  // directly would give 4294967295.
  return int64_t{static_cast<int32_t>(volume)};
}

}  // namespace

SpbmVolumes spbmVolumesOf(const KVTInstrumentInternal& instrument) {
  const Totals& t = instrument.totals;
  SpbmVolumes v;
  v.longPosition = signedVolume(t.longPosition);
  v.shortPosition = signedVolume(t.shortPosition);
  v.longFrozenOpen = signedVolume(t.longFrozenOpen);
  v.shortFrozenOpen = signedVolume(t.shortFrozenOpen);
  v.longFrozenClose = signedVolume(t.longFrozenClose);
  v.shortFrozenClose = signedVolume(t.shortFrozenClose);
  v.exerciseFrozen = signedVolume(t.execFrozen);
  v.putSellSide = signedVolume(t.putShort) + signedVolume(t.putShortFrozenOpen) +
                  signedVolume(t.putLongFrozenClose);
  v.callSellSide = signedVolume(t.callShort) + signedVolume(t.callShortFrozenOpen) +
                   signedVolume(t.callLongFrozenClose);
  return v;
}

SidedValues futuresPositionValuesOf(const SpbmVolumes& v, FuturesTerms terms, const SpbmParams& p) {
  // With 5 lots long and 3 short, 3 are locked, 2 remain on the long side and 0 on the short. A
  // holding on one side only locks nothing.
  const int64_t locked = std::min(v.longPosition, v.shortPosition);
  const int64_t m = terms.multiple;
  SidedValues out;
  out.lockedValue = double(locked * m) * terms.price * p.baseRate * p.lockedFactor;
  out.longValue = double((v.longPosition - locked) * m) * terms.price * p.baseRate;
  out.shortValue = double((v.shortPosition - locked) * m) * terms.price * p.baseRate;
  return out;
}

// Closing a short position is a purchase, so the buy side takes the lots frozen on the short side.
double buyOrderValueOf(const SpbmVolumes& v, FuturesTerms terms, const SpbmParams& p) {
  return double((v.shortFrozenClose + v.longFrozenOpen) * terms.multiple) * terms.price *
         p.baseRate;
}

double sellOrderValueOf(const SpbmVolumes& v, FuturesTerms terms, const SpbmParams& p) {
  return double((v.longFrozenClose + v.shortFrozenOpen) * terms.multiple) * terms.price *
         p.baseRate;
}

SingleSideValues singleSideValuesOf(const SpbmVolumes& v, FuturesTerms terms, const SpbmParams& p) {
  const double perLot = double(terms.multiple) * terms.price * p.baseRate;
  SingleSideValues out;
  out.longPositionValue = double(v.longPosition) * perLot;
  out.buyOrderValue = double(v.longFrozenOpen) * perLot;
  out.shortPositionValue = double(v.shortPosition) * perLot;
  out.sellOrderValue = double(v.shortFrozenOpen) * perLot;
  // Close orders enter neither sum and no lots are netted: the larger side counts whole.
  out.singleSideValue = std::max(out.shortPositionValue + out.sellOrderValue,
                                 out.longPositionValue + out.buyOrderValue);
  return out;
}

SidedValues futuresAddonValuesOf(const SpbmVolumes& v, FuturesTerms terms, const SpbmParams& p) {
  const double perLot = double(terms.multiple) * terms.price * p.addonRate;
  // Only held lots lock, while orders add to their side in full. With 5 long, 3 short and 2 in
  // buy-open orders, the long side is 5 + 2 - 3 = 4 lots, the short side 0, and 3 lots count at
  // the locked factor.
  const int64_t locked = std::min(v.longPosition, v.shortPosition);
  const double lockedLots = double(locked);
  SidedValues out;
  out.lockedValue = p.addonLockedFactor * lockedLots * perLot;
  out.longValue =
      double(v.longPosition + v.longFrozenOpen + v.shortFrozenClose) * perLot - lockedLots * perLot;
  out.shortValue = double(v.shortPosition + v.shortFrozenOpen + v.longFrozenClose) * perLot -
                   lockedLots * perLot;
  return out;
}

SidedValues optionsExposureOf(const SpbmVolumes& v, const OptionsTerms& terms, bool addon) {
  const double rate = addon ? terms.underlying.addonRate : terms.underlying.baseRate;
  // The result field already tells puts from calls, so the sign of delta is dropped; a put's
  // negative delta would make the value negative.
  const double perLot = terms.lotFactor * std::fabs(terms.delta) *
                        double(terms.underlyingMultiple) * terms.underlyingPrice * rate;
  SidedValues out;
  out.longValue = double(v.putSellSide) * perLot;
  out.shortValue = double(v.callSellSide) * perLot;
  return out;
}

FloorValues optionsFloorOf(const SpbmVolumes& v, const OptionsTerms& terms, double floorRate) {
  // The floor rate takes the place of the absolute delta in optionsExposureOf, and the base rate
  // applies without an add-on variant.
  const double perLot = terms.lotFactor * floorRate * double(terms.underlyingMultiple) *
                        terms.underlyingPrice * terms.underlying.baseRate;
  return {double(v.putSellSide) * perLot, double(v.callSellSide) * perLot};
}

OptionsValues optionsValuesOf(const SpbmVolumes& v, const OptionsTerms& terms,
                              double longOptionsFactor, double ownPrice) {
  const int64_t units = int64_t{terms.lotFactor} * terms.underlyingMultiple;
  OptionsValues out;
  // Lots frozen for exercise are taken out first: 10 held, 4 frozen and 10 units a lot leave 60
  // units. No price enters this product.
  out.longOptionsValue = double((v.longPosition - v.exerciseFrozen) * units) * longOptionsFactor;
  out.soldOptionsValue =
      double((v.shortFrozenOpen + v.shortPosition + v.longFrozenClose) * units) * ownPrice;
  return out;
}

}  // namespace kvt
