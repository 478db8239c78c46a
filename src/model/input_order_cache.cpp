#include "model/input_order_cache.h"

#include <algorithm>
#include <new>

#include "model/order_codes.h"

namespace kvt {

bool KvtInputOrderCache::configure(bool singleExchange, int32_t maxLocalID) {
  singleExchange_.store(singleExchange ? 1 : 0, std::memory_order_relaxed);
  cancelByLocalID_.store(1, std::memory_order_relaxed);
  const bool allocated = setCapacity(maxLocalID);
  maxLocalID_.store(allocated ? maxLocalID : 0, std::memory_order_relaxed);
  updateRecordLimit();
  return allocated;
}

bool KvtInputOrderCache::setCapacity(int32_t n) {
  if (n < 1 || static_cast<uint32_t>(n) == allocatedSize_) return true;
  recordLimit_.store(0, std::memory_order_relaxed);  // no record into the tables that go
  instruments_.reset();
  execFlags_.reset();
  allocatedSize_ = 0;
  // The size is a setting: one too large for this machine is refused, never thrown. The larger
  // table is asked for first, and once it is refused the other is not had and zeroed in vain.
  const size_t entries = static_cast<size_t>(n) + 1;
  instruments_.reset(new (std::nothrow) std::atomic<KVTInstrumentInternal*>[entries]);
  if (instruments_ != nullptr) execFlags_.reset(new (std::nothrow) std::atomic<uint8_t>[entries]);
  if (instruments_ == nullptr || execFlags_ == nullptr) {
    instruments_.reset();
    execFlags_.reset();
    updateRecordLimit();
    return false;
  }
  allocatedSize_ = static_cast<uint32_t>(n);
  updateRecordLimit();
  return true;
}

void KvtInputOrderCache::updateRecordLimit() {
  const int32_t highest = maxLocalID();
  const uint32_t limit = !keepsInstruments() || highest < 1
                             ? 0
                             : std::min(static_cast<uint32_t>(highest), allocatedSize_);
  recordLimit_.store(limit, std::memory_order_relaxed);
}

size_t KvtInputOrderCache::slotOf(int32_t localID) const {
  if (localID < 1 || localID > maxLocalID() || instruments_ == nullptr) return 0;
  if (static_cast<uint32_t>(localID) > allocatedSize_) return 0;
  return static_cast<size_t>(localID);
}

void KvtInputOrderCache::addOrder(const KVTOrder* order, KVTInstrumentInternal* instrument) {
  if (order == nullptr) return;
  const int32_t localID = order->localOrderID;
  recordInstrument(localID, instrument);
  const bool exercise =
      order->orderFlag == kOrderFlagExercise && order->direction == KVT_DIRECTION_BUY;
  if (exercise && cancelByLocalID()) setExecFlag(localID, kExecOrderMark);
}

void KvtInputOrderCache::addQuote(const KVTQuote* quote, KVTInstrumentInternal* instrument) {
  if (quote == nullptr) return;
  recordInstrument(quote->localOrderID, instrument);
}

KVTInstrumentInternal* KvtInputOrderCache::instrumentOf(int32_t localID) const {
  const size_t slot = slotOf(localID);
  return slot == 0 ? nullptr : instruments_[slot].load(std::memory_order_relaxed);
}

uint8_t KvtInputOrderCache::execFlagOf(int32_t localID) const {
  const size_t slot = slotOf(localID);
  return slot == 0 ? 0 : execFlags_[slot].load(std::memory_order_relaxed);
}

void KvtInputOrderCache::setExecFlag(int32_t localID, uint8_t execFlag) {
  if (const size_t slot = slotOf(localID); slot != 0) {
    execFlags_[slot].store(execFlag, std::memory_order_relaxed);
  }
}

void KvtInputOrderCache::clear() {
  // Nothing is written to the tables until they are configured, so tables not configured since
  // the last reset hold nothing to empty: a session's deletion resets the mirror twice, and
  // the second pass over millions of entries would find them all empty already.
  const bool written = cancelByLocalID();
  for (size_t slot = 0; written && instruments_ != nullptr && slot <= allocatedSize_; ++slot) {
    instruments_[slot].store(nullptr, std::memory_order_relaxed);
    execFlags_[slot].store(0, std::memory_order_relaxed);
  }
  singleExchange_.store(1, std::memory_order_relaxed);
  cancelByLocalID_.store(0, std::memory_order_relaxed);
  maxLocalID_.store(0, std::memory_order_relaxed);
  updateRecordLimit();
}

}  // namespace kvt
