/*
 * Routes margin events to the model's five parts. Orders, trades and start-of-day positions of an
 * instrument charged without offsets go to the nsp part alone; the others go to mss and the two
 * frozen parts. Combination events reach comb, mss and both frozen parts. The parts share the
 * family and instrument sums, so mss has to move the net risks before the frozen parts measure
 * against them. Most routes drop the parts' result codes and return kModelOk.
 */
#include "calc/cffex/rcams/rcams_margin.h"

#include "calc/cffex/rcams/rcams_formulas.h"
#include "model/model_results.h"
#include "model/pre_position.h"

namespace kvt {
namespace {

// An order without an instrument record counts as charged with offsets and goes to the open and
// close frozen parts.
bool chargedWithoutOffsets(const KVTOrderInternal& order) {
  return order.instrumentRecord != nullptr &&
         isNoOffsetInstrument(*order.instrumentRecord, order.hedgeFlag);
}

}  // namespace

template <class Fn>
void KvtCffexRcamsMarginCalculator::forEachPart(Fn&& fn) {
  // The element type is spelled out because the members' addresses have different pointer types,
  // from which no common list type could be deduced.
  for (KvtMarginCalculator* part : std::initializer_list<KvtMarginCalculator*>{
           &comb_, &nsp_, &mss_, &openFrozen_, &closeFrozen_}) {
    fn(*part);
  }
}

int32_t KvtCffexRcamsMarginCalculator::applyMarginFeatures(const KvtMarginFeatures& features) {
  // Reaches the parts only; setMarginFeatures also updates this calculator's own base.
  forEachPart([&](KvtMarginCalculator& part) { part.setMarginFeatures(features); });
  return kModelOk;
}

int32_t KvtCffexRcamsMarginCalculator::setMarginFeatures(const KvtMarginFeatures& features) {
  KvtMarginCalculator::setMarginFeatures(features);
  forEachPart([&](KvtMarginCalculator& part) { part.setMarginFeatures(features); });
  return kModelOk;
}

int32_t KvtCffexRcamsMarginCalculator::updateMarginByPrePosition(uint8_t hedgeFlag,
                                                                 KvtPrePositionGroup* group) {
  KVTInstrumentInternal* instrument = group == nullptr ? nullptr : group->instrument();
  // The choice is made per hedge flag, so one instrument may go to nsp for one flag and to mss for
  // another. A null group goes to mss.
  if (instrument != nullptr && isNoOffsetInstrument(*instrument, hedgeFlag)) {
    return nsp_.updateMarginByPrePosition(hedgeFlag, group);
  }
  return mss_.updateMarginByPrePosition(hedgeFlag, group);
}

int32_t KvtCffexRcamsMarginCalculator::bookOrder(KvtOrderHandle* orderHandle, OrderEvent event,
                                                 KVTTradeInternal* trade) {
  KVTOrderInternal* order = recordOf(orderHandle);
  if (order == nullptr) return kModelOk;
  // Comes before the choice of part, so an event with no lots to book changes nothing in either
  // branch. Without a trade the volume passed is 0.
  if (!lotsToBook(*order, kMarginBits, event, trade == nullptr ? 0 : trade->volume))
    return kModelOk;
  KvtOrderHandle* handle = order->handle;
  const bool noOffsets = chargedWithoutOffsets(*order);
  switch (event) {
    case OrderEvent::kFreeze:
      // nsp handles opening and closing orders itself, so the frozen parts must not see the order
      // as well, or its margin would be frozen twice.
      if (noOffsets) return nsp_.freezeMargin(handle);
      openFrozen_.freezeMargin(handle);
      // Called for each order with offsets; the close part returns at once for an opening order.
      // Its codes, such as nothing left to freeze, are not passed on.
      closeFrozen_.freezeMargin(handle);
      return kModelOk;
    case OrderEvent::kRelease:
      if (noOffsets) return nsp_.unfreezeMargin(handle);
      openFrozen_.unfreezeMargin(handle);
      closeFrozen_.unfreezeMargin(handle);
      return kModelOk;
    case OrderEvent::kReleaseRemain:
      if (noOffsets) return nsp_.unfreezeRemainMargin(handle);
      openFrozen_.unfreezeRemainMargin(handle);
      // A close order's instrument is simply measured again.
      closeFrozen_.unfreezeMargin(handle);
      return kModelOk;
    case OrderEvent::kReleaseTrade:
      // The trade is passed on instead of the order handle, so that the part can see how much was
      // filled.
      if (noOffsets) return nsp_.unfreezeMargin(trade);
      openFrozen_.unfreezeMargin(trade);
      closeFrozen_.unfreezeMargin(trade);
      return kModelOk;
  }
  return kModelOk;
}

int32_t KvtCffexRcamsMarginCalculator::updateMargin(KVTTradeInternal* trade) {
  if (trade == nullptr) return kModelOk;
  const KVTInstrumentInternal* instrument = trade->getInstrument();
  // Uses the order's hedge flag, as bookOrder does, so a fill is booked by the part that froze its
  // order. The trade's own flag serves only when it has no order record.
  if (instrument != nullptr && isNoOffsetInstrument(*instrument, orderHedgeFlagOf(*trade))) {
    return nsp_.updateMargin(trade);
  }
  // The frozen parts measure against the net risks that mss has just moved.
  mss_.updateMargin(trade);
  openFrozen_.updateMargin(trade);
  closeFrozen_.updateMargin(trade);
  return kModelOk;
}

int32_t KvtCffexRcamsMarginCalculator::updateOptionsMargin(KVTInstrumentInternal* instrument,
                                                           double price) {
  // Only mss takes the new price; the frozen parts are not measured again here.
  return mss_.updateOptionsMargin(instrument, price);
}

int32_t KvtCffexRcamsMarginCalculator::updateCombinedMargin(KVTCombPositionDetailInternal* detail,
                                                            int32_t volume) {
  comb_.updateCombinedMargin(detail, volume);
  // Moves the legs' risk before the frozen parts run; in the reverse order they would measure
  // against the net risks from before the combination.
  mss_.updateCombinedMargin(detail, volume);
  openFrozen_.updateCombinedMargin(detail, volume);
  closeFrozen_.updateCombinedMargin(detail, volume);
  return kModelOk;
}

int32_t KvtCffexRcamsMarginCalculator::updateUncombinedMargin(KVTCombPositionDetailInternal* detail,
                                                              int32_t volume) {
  comb_.updateUncombinedMargin(detail, volume);
  // Splitting legs follows the same order as combining them, with the net risks moved ahead of the
  // frozen amounts.
  mss_.updateUncombinedMargin(detail, volume);
  openFrozen_.updateUncombinedMargin(detail, volume);
  closeFrozen_.updateUncombinedMargin(detail, volume);
  return kModelOk;
}

}  // namespace kvt
