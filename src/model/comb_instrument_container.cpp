#include "model/comb_instrument_container.h"

namespace kvt {

KvtCombInstrument* KvtCombInstrumentContainer::findByRefIndex(uint32_t refIndex) const {
  SpinGuard guard(refLock_);
  const auto it = byRefIndex_.find(refIndex);
  return it == byRefIndex_.end() ? nullptr : it->second;
}

void KvtCombInstrumentContainer::addRefIndex(uint32_t refIndex, KvtCombInstrument* record) {
  if (record == nullptr) return;
  SpinGuard guard(refLock_);
  byRefIndex_.try_emplace(refIndex, record);
}

void KvtCombInstrumentContainer::clear() {
  {
    SpinGuard guard(refLock_);
    byRefIndex_.clear();
  }
  records_.clear();
}

}  // namespace kvt
