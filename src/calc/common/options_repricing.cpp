/*
 * Computes how far a price change moves the margin of short options, and books that move
 * separately. repriceShortOptions returns the differences and updates the two reference prices on
 * the instrument; its result must then be booked exactly once, because a second call at the same
 * price returns zero.
 */
#include "calc/common/options_repricing.h"

#include "calc/common/seller_margin.h"
#include "model/account.h"
#include "model/position.h"

namespace kvt {

ShortOptionsRepricing repriceShortOptions(KVTInstrumentInternal& instrument, double price,
                                          bool position, bool frozen) {
  ShortOptionsRepricing moved;
  KVTPositionInternal* shorts = instrument.shortPosition;
  if (shorts == nullptr) return moved;
  const double market = repricingPriceOf(price, instrument.marketData.preSettlementPrice);
  const double multiple = double(instrument.volumeMultiple);
  if (position && shorts->position > 0) {
    // With 3 lots, a multiple of 10 and a price going from 50 to 55, this is 3 * 10 * 5 = 150; a
    // fall gives a negative move.
    moved.positionMargin =
        double(shorts->position) * multiple * (market - instrument.optionPositionPrice);
    instrument.optionPositionPrice = market;
  }
  if (frozen && shorts->frozenOpenVolume > 0) {
    // Open-frozen lots have their own reference price, so either part can be re-priced without
    // disturbing the other.
    moved.frozenMargin =
        double(shorts->frozenOpenVolume) * multiple * (market - instrument.frozenMarginPrice);
    instrument.frozenMarginPrice = market;
  }
  return moved;
}

void bookOnShortPosition(KVTInstrumentInternal& instrument, const ShortOptionsRepricing& moved) {
  KVTPositionInternal* shorts = instrument.shortPosition;
  if (shorts == nullptr) return;
  shorts->margin += moved.positionMargin;
  shorts->chargedMargin += moved.positionMargin;
  shorts->frozenMargin += moved.frozenMargin;
  if (KvtAccount* account = instrument.account()) {
    account->addMargin(moved.positionMargin);
    account->addFrozenMargin(moved.frozenMargin);
  }
}

}  // namespace kvt
