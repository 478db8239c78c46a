// The exported accessors of comb instruments and comb positions.
#include "model/comb_instrument.h"
#include "model/exchange.h"
#include "model/instrument.h"
#include "model/public_part.h"

namespace {

// The two `owner` overloads let the accessors below write the same call for either record type;
// the type of `this` picks the conversion. The result is used unchecked.
const kvt::KvtCombInstrument* owner(const KVTCombInstrument* combInstrument) {
  return kvt::internalOf<kvt::KvtCombInstrument>(combInstrument);
}

const kvt::KVTCombPositionInternal* owner(const KVTCombPosition* combPosition) {
  return kvt::internalOf<kvt::KVTCombPositionInternal>(combPosition);
}

// Passes null through, so a comb instrument whose leg is not set yields null to the caller instead
// of a call on a null record.
const KVTInstrument* publicOf(const kvt::KVTInstrumentInternal* instrument) {
  return instrument == nullptr ? nullptr : instrument->publicPart();
}

}  // namespace

const KVTInstrument* KVTCombInstrument::getLeftInstrument() const {
  return publicOf(owner(this)->leftInstrument);
}

const KVTInstrument* KVTCombInstrument::getRightInstrument() const {
  return publicOf(owner(this)->rightInstrument);
}

// The lookup can come back null for a hedge flag without a position, so the public part is taken
// only after the check.
const KVTCombPosition* KVTCombInstrument::getCombPosition(uint8_t combHedgeFlag) const {
  const kvt::KVTCombPositionInternal* position = owner(this)->combPositionOf(combHedgeFlag);
  return position == nullptr ? nullptr : position->publicPart();
}

// The cast makes the result unsigned: a priority of -1 would reach the caller as 4294967295.
uint32_t KVTCombInstrument::getCombPriority(uint8_t combHedgeFlag) const {
  return static_cast<uint32_t>(owner(this)->priorityOf(combHedgeFlag));
}

const KVTExchange* KVTCombInstrument::getExchange() const {
  const kvt::KVTExchangeInternal* exchange = owner(this)->exchange();
  return exchange == nullptr ? nullptr : exchange->publicPart();
}

// The link back to the comb instrument may be null, and the caller then gets null.
const KVTCombInstrument* KVTCombPosition::getCombInstrument() const {
  const kvt::KvtCombInstrument* combInstrument = owner(this)->combInstrument;
  return combInstrument == nullptr ? nullptr : combInstrument->publicPart();
}

int KVTCombPosition::getCombPositionDetailCount() const {
  return owner(this)->getCombPositionDetailCount();
}

// The index is checked by the record, if at all; a null detail from there is returned as null.
const KVTCombPositionDetail* KVTCombPosition::getCombPositionDetail(int i) const {
  const kvt::KVTCombPositionDetailInternal* detail = owner(this)->getCombPositionDetail(i);
  return detail == nullptr ? nullptr : detail->publicPart();
}
