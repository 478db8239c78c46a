/*
 * Owns the comb instruments through one store by ID and keeps a separate, locked map from
 * exchange-side index to plain pointers, which listing a record does not fill.
 */
#include "model/comb_instrument_container.h"

#include "foundation/log.h"
#include "model/model_results.h"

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
    // The pointers go before the records they point to, so no entry is left pointing to a deleted
    // comb instrument.
    SpinGuard guard(refLock_);
    byRefIndex_.clear();
  }
  records_.clear();
}

int32_t KvtCombInstrumentContainer::pushBack(std::string_view id,
                                             std::unique_ptr<KvtCombInstrument> record) {
  if (record == nullptr) {
    const std::string text(id);
    KVT_LOG_ERROR("instrument object invalid: %s", text.c_str());
    return kModelFailed;
  }
  records_.adopt(id, std::move(record));
  return kModelOk;
}

}  // namespace kvt
