/*
 * Both groupings hold sets of borrowed pointers, so adding a member twice leaves one entry and no
 * member is deleted through them.
 */
#include "model/comb_product.h"

namespace kvt {

void KvtCombProduct::addCombInstrument(KvtCombInstrument* combInstrument) {
  if (combInstrument != nullptr) members_.insert(combInstrument);
}

void KvtCombProduct::forEach(const std::function<void(KvtCombInstrument*)>& fn) const {
  if (!fn) return;
  for (KvtCombInstrument* member : members_) fn(member);
}

void KvtCombProductGroup::addCombProduct(KvtCombProduct* product) {
  if (product != nullptr) members_.insert(product);
}

}  // namespace kvt
