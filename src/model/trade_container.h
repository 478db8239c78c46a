// The trades of the trading day: listed in arrival order, found by trade ID, paired as the two
// sides of a self-trade, searched with the trade filter; trades ahead of their order wait
// here until it arrives.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <kvt/kvt_requests.h>

#include "foundation/spin_lock.h"
#include "model/chunk_pool.h"
#include "model/data_container.h"
#include "model/flat_id_map.h"
#include "model/trade.h"

namespace kvt {

/// A trade report whose order was not known yet, with the place it had in its flow.
struct KvtParkedTrade {
  FtdTrade field;
  uint32_t seqSeries;
  uint32_t seqNo;
  uint32_t replayCount;
};

/// Written by the storage thread; user threads search it and follow the orders' trade lists.
/// The spin lock guards the list and the trade-ID map for each step; the parked trades are
/// used on the storage thread only.
class KvtTradeContainer : public KvtDataContainer {
 public:
  /// Records taken from the pool when a chunk runs out; the first chunk is made with the
  /// container.
  static constexpr size_t kTradesPerChunk = 16384;

  explicit KvtTradeContainer(KvtModelContext* context = nullptr);
  ~KvtTradeContainer() override;

  /// A new trade at the next index. When a trade of the same ID is stored, the two are the
  /// sides of a self-trade and point at each other; the ID keeps its first trade. Null when
  /// no memory could be had for it.
  KVTTradeInternal* addTrade(const FtdTrade& field);
  KVTTradeInternal* findByTradeID(int64_t tradeID) const;
  /// The trade at arrival position `index`; null outside the list.
  KVTTradeInternal* getByIndex(uint64_t index) const;
  size_t count() const;
  bool isEmpty() const { return count() == 0; }

  /// Matches in arrival order; the place criteria go through the trade's order.
  uint32_t findTrades(const KVTTradeFilter& filter, uint32_t capacity, const KVTTrade** out) const;

  /// Keeps a copy of the report under its system order ID, after the ones parked before.
  void parkTrade(const FtdTrade& field, uint32_t seqSeries, uint32_t seqNo, uint32_t replayCount);
  /// Runs every report parked under the ID through the storage again, in the order they
  /// came, each with its replay count raised by one, and forgets them.
  void replayParkedTrades(int32_t sysOrderID);
  size_t parkedCount(int32_t sysOrderID) const;

  void clear() override;
  /// Room for `entries` trades in the list, kept across resets, so that the day's growth does
  /// not copy the list under the lock.
  void reserve(size_t entries);
  /// The trades the list holds before it grows.
  size_t capacity() const;

 private:
  /// A fresh record from the pool, or null.
  KVTTradeInternal* newTrade();

  ChunkPool<KVTTradeInternal> pool_;  // owns every trade, listed or given back
  mutable SpinLock lock_;
  std::vector<KVTTradeInternal*> trades_;
  std::atomic<size_t> reserved_{0};
  FlatIdMap<int64_t, KVTTradeInternal*> byTradeID_;
  std::unordered_map<int32_t, std::vector<KvtParkedTrade>> parked_;
};

}  // namespace kvt
