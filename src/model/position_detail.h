// One holding inside a position: a yesterday holding or the volume of one opening trade, with
// the trades that closed it and the comb details it is a leg of.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <kvt/kvt_records.h>

#include "foundation/spin_lock.h"

namespace kvt {

struct KVTPositionInternal;
struct KVTCombPositionDetailInternal;

/// The trade ID of a yesterday holding.
inline constexpr int64_t kYesterdayTradeID = -1;

struct KVTPositionDetailInternal : KVTPositionDetail {
  KVTPositionDetailInternal() : KVTPositionDetail{} {}

  const KVTPositionDetail* publicPart() const { return this; }
  bool isYesterday() const { return trade == nullptr; }

  /// Moves `volume` from uncombined to combined, here and on the owning position.
  void combineVolume(uint32_t volume);
  void uncombineVolume(uint32_t volume);
  /// Lists the comb detail here and registers it with the owning position; null ignored.
  void addCombPositionDetail(KVTCombPositionDetailInternal* combDetail);
  void removeCombPositionDetail(KVTCombPositionDetailInternal* combDetail);
  /// A closing trade's share of this holding, appended by the closing calculators.
  void addCloseTrade(const KVTTrade* closingTrade, uint32_t volume);

  // Readers for the exported accessors, each step under the lock; null outside the lists.
  int closeTradeCount() const;
  const KVTCloseTradeDetail* closeTrade(int i) const;
  int combDetailCount() const;
  KVTCombPositionDetailInternal* combDetail(int i) const;

  uint32_t uncombinedVolume = 0;
  uint32_t combinedVolume = 0;
  KVTPositionInternal* position = nullptr;

 private:
  mutable SpinLock lock_;
  // The closing trades, in order; entries keep their address. Most holdings close in one
  // trade, so the first is kept in place and the list of later ones is made only for a second.
  int closeTradeCount_ = 0;
  KVTCloseTradeDetail firstCloseTrade_{};
  std::unique_ptr<std::deque<KVTCloseTradeDetail>> laterCloseTrades_;
  std::vector<KVTCombPositionDetailInternal*> combDetails_;
};

}  // namespace kvt
