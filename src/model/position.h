// One side of an instrument's position: the public record, its details and its comb details.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <kvt/kvt_records.h>

#include "foundation/spin_lock.h"
#include "model/chunk_pool.h"
#include "model/comb_detail_queue.h"
#include "model/comb_position_detail.h"
#include "model/position_detail.h"

namespace kvt {

class KvtModelContext;
struct KVTInstrumentInternal;
struct KVTTradeInternal;

/// Where a position's details come from: the positions of one container share one pool.
using KvtPositionDetailPool = ChunkPool<KVTPositionDetailInternal>;

/// Frees a detail: back to its pool as a fresh record, or to the heap when it came from there.
struct KvtPositionDetailRelease {
  KvtPositionDetailPool* pool = nullptr;
  void operator()(KVTPositionDetailInternal* detail) const;
};
using KvtPositionDetailPtr = std::unique_ptr<KVTPositionDetailInternal, KvtPositionDetailRelease>;

/// The volume `position` is signed. `openedVolume` is the commission calculators' today
/// volume: raised for opening trades by the position calculators, lowered by the commission
/// calculators' close-today split; `todayPosition` is the public volume of today's details.
struct KVTPositionInternal : KVTPosition {
  /// Details a pool adds when it runs out.
  static constexpr size_t kDetailsPerChunk = 4096;

  /// Details are taken from `detailPool` when one is given, which must outlive the position;
  /// else from the heap.
  explicit KVTPositionInternal(KvtModelContext* context = nullptr,
                               KvtPositionDetailPool* detailPool = nullptr);
  ~KVTPositionInternal();
  KVTPositionInternal(const KVTPositionInternal&) = delete;
  KVTPositionInternal& operator=(const KVTPositionInternal&) = delete;

  const KVTPosition* publicPart() const { return this; }

  void setIndex(uint32_t i) { index = i; }
  void setDirection(uint8_t d) { direction = d; }
  void setInstrument(KVTInstrumentInternal* i) { instrument = i; }

  /// A yesterday holding; the position's volumes are not changed.
  KVTPositionDetailInternal* addHistoryPositionDetail(uint32_t volume, double price);
  /// A holding of an opening trade (its public part); today's position grows by its volume.
  KVTPositionDetailInternal* addTradePositionDetail(const KVTTrade* trade);
  bool hasUncombinedVolume() const;
  int32_t getUncombinedVolume() const;
  uint32_t getTodayUncombinedVolume() const;
  uint32_t getYesterdayUncombinedVolume() const;

  void addCombPositionDetail(KVTCombPositionDetailInternal* combDetail);
  void removeCombPositionDetail(KVTCombPositionDetailInternal* combDetail);
  /// The first comb detail to split; null without any.
  KVTCombPositionDetailInternal* getFirstCombPositionDetail() const;
  /// Before a series of freezes: the snapshot is refreshed from the queue and every
  /// uncombined-frozen volume cleared.
  void resetUncombinedFrozenVolume();
  /// Reserves `volume` of comb details for splitting by a close order, front first.
  void addUncombinedFrozenVolume(int32_t volume);
  /// Called for both leg positions after volume was uncombined.
  void onUncombined() {}

  /// The first detail that still holds volume. Those before it are spent, and a spent detail
  /// stays spent, so a closing walk starts here instead of rescanning the day's details.
  int firstLiveDetail() const { return firstLiveDetail_; }
  /// Moves the first live detail past the spent ones at the front; the mirror's thread only.
  void skipSpentDetails();

  // Readers for the exported accessors, each step under the lock.
  int detailCount() const;
  KVTPositionDetailInternal* detail(int i) const;
  /// Remaining volume of the leading yesterday holdings.
  int yesterdayPosition() const;
  int combDetailCount() const;
  KVTCombPositionDetailInternal* combDetail(int i) const;

  uint32_t index = 0;
  uint32_t state = 1;
  int32_t openedVolume = 0;
  uint32_t uncombinedFrozenVolume = 0;
  KVTInstrumentInternal* instrument = nullptr;
  /// Whether the account lists the position, so that a trade that leaves it held or flat asks
  /// nothing of the account's list. The account writes it, on the storage thread.
  bool listedInAccount = false;

 private:
  void ensureQueues();
  /// A fresh detail, not listed yet.
  KvtPositionDetailPtr newDetail();
  /// Lists a detail whose fields are set, last.
  KVTPositionDetailInternal* listDetail(KvtPositionDetailPtr detail);

  KvtModelContext* context_;
  KvtPositionDetailPool* detailPool_;
  mutable SpinLock lock_;
  std::vector<KvtPositionDetailPtr> details_;
  int firstLiveDetail_ = 0;
  std::vector<KVTCombPositionDetailInternal*> combDetails_;
  std::unique_ptr<KvtCombDetailQueue> combQueue_;
  std::unique_ptr<KvtCombDetailQueue> combSnapshot_;
};

}  // namespace kvt
