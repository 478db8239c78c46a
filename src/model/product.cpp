/*
 * Fills a product's contract terms from an instrument record, and links products to groups and
 * groups to exchanges.
 */
#include "model/product.h"

#include "model/exchange.h"
#include "model/product_group.h"

namespace kvt {

void KVTProductGroupInternal::setExchange(KVTExchangeInternal* parent) {
  // Both links must name the same parent, or totals would roll up elsewhere.
  exchange = parent;
  setTotalsParent(parent);
}

void KVTProductInternal::fillFrom(const FtdPreInstrument& instrument) {
  // The class arrives as a digit character, so '2' is stored as 2.
  productClass = static_cast<uint8_t>(instrument.productClass - '0');
  volumeMultiple = static_cast<uint32_t>(instrument.volumeMultiple);
  priceTick = instrument.priceTick;
  maxMarketOrderVolume = static_cast<uint32_t>(instrument.maxMarketOrderVolume);
  minMarketOrderVolume = static_cast<uint32_t>(instrument.minMarketOrderVolume);
  maxLimitOrderVolume = static_cast<uint32_t>(instrument.maxLimitOrderVolume);
  minLimitOrderVolume = static_cast<uint32_t>(instrument.minLimitOrderVolume);
}

void KVTProductInternal::setProductGroup(KVTProductGroupInternal* parent) {
  group = parent;
  setTotalsParent(parent);
}

}  // namespace kvt
