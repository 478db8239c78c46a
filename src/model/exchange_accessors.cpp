// The exported accessors of exchanges, product groups and products.
#include "model/exchange.h"
#include "model/instrument.h"
#include "model/product.h"
#include "model/product_group.h"
#include "model/public_part.h"

namespace {

// The owner overloads lead from a public object to the internal record behind it. The accessors
// below read through them and hand linked records back by their public part, so internal types
// stay out of the results.
const kvt::KVTExchangeInternal* owner(const KVTExchange* exchange) {
  return kvt::internalOf<kvt::KVTExchangeInternal>(exchange);
}
const kvt::KVTProductGroupInternal* owner(const KVTProductGroup* group) {
  return kvt::internalOf<kvt::KVTProductGroupInternal>(group);
}
const kvt::KVTProductInternal* owner(const KVTProduct* product) {
  return kvt::internalOf<kvt::KVTProductInternal>(product);
}

/// An address text, or null when the exchange gave none or this one is empty.
const char* addressOf(const kvt::KVTExchangeInternal* exchange,
                      const kvt::ExchangeChannel* channel) {
  // The exchange-wide flag comes first: while hasChannelIP is 0, even a filled address gives null.
  // The null test must precede the read of address[0], since callers pass lookup results
  // unchecked.
  if (exchange->hasChannelIP == 0 || channel == nullptr || channel->address[0] == 0) return nullptr;
  return channel->address;
}

}  // namespace

int KVTExchange::getChannelCount() const {
  return owner(this)->channelCount();
}

// Gives 0 when there is no channel at i, so a caller cannot tell that from a channel whose ID is
// 0; compare i with getChannelCount() first.
uint8_t KVTExchange::getChannel(int i) const {
  const kvt::ExchangeChannel* channel = owner(this)->channel(i);
  return channel == nullptr ? 0 : channel->channelID;
}

// The result points at the channel's own text, not a copy, so it lasts no longer than that text.
const char* KVTExchange::getChannelIP(int i) const {
  return addressOf(owner(this), owner(this)->channel(i));
}

const char* KVTExchange::getChannelIPByID(uint8_t channelID) const {
  return addressOf(owner(this), owner(this)->channelByID(channelID));
}

int KVTExchange::getProductGroupCount() const {
  return owner(this)->productGroupCount();
}

const KVTProductGroup* KVTExchange::getProductGroup(int i) const {
  const kvt::KVTProductGroupInternal* group = owner(this)->productGroup(i);
  // The null test comes before publicPart(), so an index without a group ends as null for the
  // caller.
  return group == nullptr ? nullptr : group->publicPart();
}

int KVTProductGroup::getProductCount() const {
  return static_cast<int>(owner(this)->products.count());
}

const KVTProduct* KVTProductGroup::getProduct(int i) const {
  const kvt::KVTProductInternal* product = owner(this)->products.at(i);
  return product == nullptr ? nullptr : product->publicPart();
}

const KVTExchange* KVTProductGroup::getExchange() const {
  // The upward link may be unset; a group without an exchange answers null.
  const kvt::KVTExchangeInternal* exchange = owner(this)->exchange;
  return exchange == nullptr ? nullptr : exchange->publicPart();
}

int KVTProduct::getInstrumentCount() const {
  return static_cast<int>(owner(this)->instruments.count());
}

const KVTInstrument* KVTProduct::getInstrument(int i) const {
  const kvt::KVTInstrumentInternal* instrument = owner(this)->instruments.at(i);
  return instrument == nullptr ? nullptr : instrument->publicPart();
}

const KVTProductGroup* KVTProduct::getProductGroup() const {
  // Same rule as for a group's exchange: no group, null.
  const kvt::KVTProductGroupInternal* group = owner(this)->group;
  return group == nullptr ? nullptr : group->publicPart();
}
