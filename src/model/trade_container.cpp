#include "model/trade_container.h"

#include <cstring>
#include <memory>

#include "model/instrument.h"
#include "model/model_context.h"
#include "model/order.h"
#include "model/order_codes.h"
#include "model/record_search.h"
#include "wire/storage_event.h"

namespace kvt {
namespace {

/// What the trade search compares. The trade's own fields are set before it is listed; its
/// order link is atomic, and the order's instrument is read under the order's guard.
struct TradeView {
  uint8_t direction;
  uint8_t offsetFlag;
  const KVTInstrumentInternal* instrument;
};

TradeView viewOf(const KVTTradeInternal& trade) {
  TradeView view{trade.direction, trade.offsetFlag, nullptr};
  const KvtOrderHandle* handle = trade.orderHandle();
  const KVTOrderInternal* order = handle == nullptr ? nullptr : handle->record();
  if (order != nullptr) {
    SpinGuard hold(order->guard);
    view.instrument = order->instrumentRecord;
  }
  return view;
}

constexpr uint8_t kAnyOffset = 255;

}  // namespace

KvtTradeContainer::KvtTradeContainer(KvtModelContext* context) : KvtDataContainer(context) {
  pool_.addChunk(kTradesPerChunk, ChunkTouch::Now);
}

KVTTradeInternal* KvtTradeContainer::newTrade() {
  if (KVTTradeInternal* trade = pool_.take()) return trade;
  return pool_.addChunk(kTradesPerChunk) ? pool_.take() : nullptr;
}

KVTTradeInternal* KvtTradeContainer::addTrade(const FtdTrade& field) {
  KVTTradeInternal* trade = newTrade();
  if (trade == nullptr) return nullptr;
  // Only this thread adds, so the count read here is the index the append gives.
  trade->setIndex(static_cast<uint32_t>(trades_.size()));
  trade->setFromTradeField(field);
  // One probe finds the trade of the same ID or indexes this one: a trade found by its ID is
  // complete, and one that matches another is listed only once the two are matched.
  KVTTradeInternal* sameID = nullptr;
  {
    SpinGuard guard(lock_);
    const auto [entry, added] = byTradeID_.tryEmplace(trade->tradeID, trade);
    if (!added) sameID = *entry;
  }
  if (sameID != nullptr) {
    trade->matchTrade(sameID);
    sameID->matchTrade(trade);
  }
  SpinGuard guard(lock_);
  trades_.push_back(trade);
  return trade;
}

KVTTradeInternal* KvtTradeContainer::findByTradeID(int64_t tradeID) const {
  SpinGuard guard(lock_);
  KVTTradeInternal* const* found = byTradeID_.find(tradeID);
  return found == nullptr ? nullptr : *found;
}

KVTTradeInternal* KvtTradeContainer::getByIndex(uint64_t index) const {
  SpinGuard guard(lock_);
  return index < trades_.size() ? trades_[index] : nullptr;
}

size_t KvtTradeContainer::count() const {
  SpinGuard guard(lock_);
  return trades_.size();
}

uint32_t KvtTradeContainer::findTrades(const KVTTradeFilter& filter, uint32_t capacity,
                                       const KVTTrade** out) const {
  const RecordSearch search(filter.tradeTimeFrom, filter.tradeTimeTo, filter.instrument,
                            filter.product, filter.exchange);
  const uint8_t direction = filter.direction;
  const uint8_t offset = filter.offsetFlag;
  const bool anyDirection = direction != KVT_DIRECTION_BUY && direction != KVT_DIRECTION_SELL;

  const auto matchAt = [&](size_t i) -> const KVTTrade* {
    const KVTTradeInternal* trade = getByIndex(i);
    if (trade == nullptr) return nullptr;
    if (!search.timeMatches(trade->tradeTime)) return nullptr;
    const TradeView view = viewOf(*trade);
    if (!anyDirection && view.direction != direction) return nullptr;
    if (offset != kAnyOffset && view.offsetFlag != offset) return nullptr;
    if (!search.placeMatches(view.instrument)) return nullptr;
    return trade->publicPart();
  };
  return collectMatches<KVTTrade>(count(), matchAt, capacity, out);
}

void KvtTradeContainer::parkTrade(const FtdTrade& field, uint32_t seqSeries, uint32_t seqNo,
                                  uint32_t replayCount) {
  parked_[static_cast<int32_t>(field.OrderSystemNo.value)].push_back(
      KvtParkedTrade{field, seqSeries, seqNo, replayCount});
}

void KvtTradeContainer::replayParkedTrades(int32_t sysOrderID) {
  if (context_ == nullptr || parked_.empty()) return;
  const auto it = parked_.find(sysOrderID);
  if (it == parked_.end()) return;
  // Taken out first: a replayed report that misses its order again must not run twice.
  const std::vector<KvtParkedTrade> waiting = std::move(it->second);
  parked_.erase(it);
  for (const KvtParkedTrade& entry : waiting) {
    KvtStorageEvent event{};
    event.eventID = storage_event::kTradeReport;
    event.requestID = 0;
    event.seqSeries = entry.seqSeries;
    event.seqNo = entry.seqNo;
    event.replayCount = entry.replayCount + 1;
    event.data = reinterpret_cast<const uint8_t*>(&entry.field);
    event.length = sizeof entry.field;
    event.errorInfo = nullptr;
    context_->storeEventSync(event);
  }
}

size_t KvtTradeContainer::parkedCount(int32_t sysOrderID) const {
  const auto it = parked_.find(sysOrderID);
  return it == parked_.end() ? 0 : it->second.size();
}

KvtTradeContainer::~KvtTradeContainer() {
  reserved_ = 0;  // nothing fills the list again
  clear();
}

void KvtTradeContainer::reserve(size_t entries) {
  reserved_ = entries;
  auto room = listWithRoom<std::vector<KVTTradeInternal*>>(entries);
  SpinGuard guard(lock_);
  takeRoom(trades_, room);
}

size_t KvtTradeContainer::capacity() const {
  SpinGuard guard(lock_);
  return trades_.capacity();
}

void KvtTradeContainer::clear() {
  // The empty list keeps the reserved room.
  auto dropped = listWithRoom<std::vector<KVTTradeInternal*>>(reserved_);
  FlatIdMap<int64_t, KVTTradeInternal*> droppedMap;
  {
    SpinGuard guard(lock_);
    dropped.swap(trades_);
    droppedMap.swap(byTradeID_);
  }
  // Unlisted, each goes back to the pool as a fresh record.
  for (KVTTradeInternal* trade : dropped) {
    std::destroy_at(trade);
    pool_.giveBack(std::construct_at(trade));
  }
  parked_.clear();
}

}  // namespace kvt
