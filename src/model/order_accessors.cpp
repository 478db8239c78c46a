// The exported accessors of orders, trades and quotes.
#include "model/instrument.h"
#include "model/order.h"
#include "model/public_part.h"
#include "model/quote.h"
#include "model/trade.h"

namespace {

// The public order is the base of KVTOrderInternal, and the fields read below live in that derived
// record. So these accessors need an order that sits inside its record; a KVTOrder copied out by
// value has none around it.
const kvt::KVTOrderInternal* owner(const KVTOrder* order) {
  return kvt::internalOf<kvt::KVTOrderInternal>(order);
}
const kvt::KVTTradeInternal* owner(const KVTTrade* trade) {
  return kvt::internalOf<kvt::KVTTradeInternal>(trade);
}
const kvt::KVTQuoteInternal* owner(const KVTQuote* quote) {
  return kvt::internalOf<kvt::KVTQuoteInternal>(quote);
}

// A null order stays null, so a quote without a bid or ask order reads as a null pointer.
const KVTOrder* publicOf(const kvt::KVTOrderInternal* order) {
  return order == nullptr ? nullptr : order->publicPart();
}

}  // namespace

int KVTOrder::getTradeCount() const {
  return owner(this)->tradeCount();
}
// The count and the trade are fetched by two separately guarded calls, so a trade may be added
// between them.
const KVTTrade* KVTOrder::getTrade(int i) const {
  return owner(this)->trade(i);
}
// Read straight from the record without taking the guard, as are the two exec fields below.
uint8_t KVTOrder::getHedgeFlag() const {
  return owner(this)->hedgeFlag;
}
double KVTOrder::getOptionsExecMinProfit() const {
  return owner(this)->execMinProfit;
}
uint8_t KVTOrder::getOptionsExecResult() const {
  return owner(this)->execResult;
}

uint32_t KVTTrade::getLocalOrderID() const {
  return owner(this)->localOrderID;
}
uint32_t KVTTrade::getSysOrderID() const {
  return owner(this)->sysOrderID;
}

const KVTInstrument* KVTQuote::getInstrument() const {
  const kvt::KVTInstrumentInternal* instrument = owner(this)->instrument();
  return instrument == nullptr ? nullptr : instrument->publicPart();
}
const KVTOrder* KVTQuote::getBidOrder() const {
  return publicOf(owner(this)->bidOrder());
}
const KVTOrder* KVTQuote::getAskOrder() const {
  return publicOf(owner(this)->askOrder());
}
