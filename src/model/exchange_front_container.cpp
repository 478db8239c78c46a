/*
 * Stores one front list per descriptor in order of first arrival and finds it by a linear scan.
 */
#include "model/exchange_front_container.h"

namespace kvt {

const FtdExchangeFrontList* KvtExchangeFrontContainer::find(uint32_t key) const {
  for (const FtdExchangeFrontList& fronts : fronts_) {
    if (fronts.descriptor == key) return &fronts;
  }
  return nullptr;
}

void KvtExchangeFrontContainer::addOrUpdate(const FtdExchangeFrontList& fronts) {
  for (FtdExchangeFrontList& stored : fronts_) {
    if (stored.descriptor == fronts.descriptor) {
      stored = fronts;
      return;
    }
  }
  // Appending may move the stored records, ending pointers from find.
  fronts_.push_back(fronts);
}

}  // namespace kvt
