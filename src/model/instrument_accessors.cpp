// The exported accessors of instruments and of the records they embed. The declaration-fee
// accessors live with the declaration fee.
#include "model/exchange.h"
#include "model/instrument.h"
#include "model/position.h"
#include "model/product.h"
#include "model/public_part.h"

namespace {

// Goes from the public record back to the KVTInstrumentInternal it is the base of. The accessors
// therefore need a pointer to a record of the mirror; a KVTInstrument copied by value has no
// internal record around it.
const kvt::KVTInstrumentInternal* owner(const KVTInstrument* instrument) {
  return kvt::internalOf<kvt::KVTInstrumentInternal>(instrument);
}

// Works for any embedded record with an instrument pointer, which the instrument's constructor
// sets.
template <class Record>
const KVTInstrument* instrumentOf(const Record* record) {
  return record->instrument == nullptr ? nullptr : record->instrument->publicPart();
}

}  // namespace

// Null until the instrument has a product whose group is linked to an exchange.
const KVTExchange* KVTInstrument::getExchange() const {
  const kvt::KVTExchangeInternal* exchange = owner(this)->exchange();
  return exchange == nullptr ? nullptr : exchange->publicPart();
}

const KVTProduct* KVTInstrument::getProduct() const {
  const kvt::KVTProductInternal* product = owner(this)->product;
  return product == nullptr ? nullptr : product->publicPart();
}

// The ratios are embedded, one per hedge index, so a valid index has a record even before any
// ratio has arrived; its content may then still be the initial one.
const KVTMarginRatio* KVTInstrument::getMarginRatio(uint8_t hedgeIndex) const {
  if (hedgeIndex >= kvt::kHedgeIndexCount) return nullptr;
  return owner(this)->marginRatios[hedgeIndex].publicPart();
}

const KVTCommissionRatio* KVTInstrument::getCommissionRatio(uint8_t hedgeIndex) const {
  if (hedgeIndex >= kvt::kHedgeIndexCount) return nullptr;
  return owner(this)->commissionRatios[hedgeIndex].publicPart();
}

// Unlike the ratios these are links, so a valid index still gives null until setPrePosition has
// filled it.
const KVTPrePosition* KVTInstrument::getPrePosition(uint8_t hedgeIndex) const {
  if (hedgeIndex >= kvt::kHedgeIndexCount) return nullptr;
  return owner(this)->prePositions[hedgeIndex];
}

// Null until a position is linked; a linked one is returned even when its volume is 0.
const KVTPosition* KVTInstrument::getLongPosition() const {
  const kvt::KVTPositionInternal* position = owner(this)->longPosition;
  return position == nullptr ? nullptr : position->publicPart();
}

const KVTPosition* KVTInstrument::getShortPosition() const {
  const kvt::KVTPositionInternal* position = owner(this)->shortPosition;
  return position == nullptr ? nullptr : position->publicPart();
}

const KVTMarketData* KVTInstrument::getMarketData() const {
  return owner(this)->marketData.publicPart();
}

// Follows the current link, which setInstrument clears, so callers must expect null again after a
// reload.
const KVTInstrument* KVTInstrument::getUnderlyingInstrument() const {
  const kvt::KVTInstrumentInternal* underlying = owner(this)->underlying;
  return underlying == nullptr ? nullptr : underlying->publicPart();
}

const KVTInstrument* KVTMarginRatio::getInstrument() const {
  return instrumentOf(kvt::internalOf<kvt::KVTMarginRatioInternal>(this));
}

const KVTInstrument* KVTCommissionRatio::getInstrument() const {
  return instrumentOf(kvt::internalOf<kvt::KVTCommissionRatioInternal>(this));
}

const KVTInstrument* KVTMarketData::getInstrument() const {
  return instrumentOf(kvt::internalOf<kvt::KVTMarketDataInternal>(this));
}
