// The exported accessors of positions and position details.
#include "model/instrument.h"
#include "model/position.h"
#include "model/public_part.h"

namespace {

// Valid only for a record that is the base part of a KVTPositionInternal; a KVTPosition copied out
// by value has no internal fields behind it.
const kvt::KVTPositionInternal* owner(const KVTPosition* position) {
  return kvt::internalOf<kvt::KVTPositionInternal>(position);
}
const kvt::KVTPositionDetailInternal* owner(const KVTPositionDetail* detail) {
  return kvt::internalOf<kvt::KVTPositionDetailInternal>(detail);
}

}  // namespace

double KVTPosition::getOpenPrice() const {
  // Read once, so the test and the division use the same number. A flat position answers 0.0
  // instead of dividing by zero; a cost of 7000.0 over 2 lots gives 3500.0.
  const int32_t volume = position;
  return volume >= 1 ? positionCost / volume : 0.0;
}

int KVTPosition::getAvailablePosition() const {
  // Not clamped at zero: with 5 held and 2 frozen the answer is 3, with 1 held and 3 frozen the
  // subtraction wraps and the cast gives -2.
  return static_cast<int>(static_cast<uint32_t>(position) - frozenCloseVolume);
}

int KVTPosition::getYesterdayPosition() const {
  return owner(this)->yesterdayPosition();
}

int KVTPosition::getPositionDetailCount() const {
  return owner(this)->detailCount();
}

const KVTPositionDetail* KVTPosition::getPositionDetail(int i) const {
  const kvt::KVTPositionDetailInternal* detail = owner(this)->detail(i);
  return detail == nullptr ? nullptr : detail->publicPart();
}

const KVTInstrument* KVTPosition::getInstrument() const {
  // Null until setInstrument() has linked the position, so callers must test the result.
  const kvt::KVTInstrumentInternal* instrument = owner(this)->instrument;
  return instrument == nullptr ? nullptr : instrument->publicPart();
}

int KVTPositionDetail::getCloseTradeCount() const {
  return owner(this)->closeTradeCount();
}

const KVTCloseTradeDetail* KVTPositionDetail::getCloseTradeDetail(int i) const {
  return owner(this)->closeTrade(i);
}

int KVTPositionDetail::getCombPositionDetailCount() const {
  return owner(this)->combDetailCount();
}

const KVTCombPositionDetail* KVTPositionDetail::getCombPositionDetail(int i) const {
  const kvt::KVTCombPositionDetailInternal* combDetail = owner(this)->combDetail(i);
  return combDetail == nullptr ? nullptr : combDetail->publicPart();
}

uint32_t KVTPositionDetail::getCombinedVolume() const {
  return owner(this)->combinedVolume;
}
