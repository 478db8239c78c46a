/*
 * Keeps a position as a list of open details, one per history volume or opening trade, and tracks
 * how much of it is bound in combinations. A detail passes changes of combined volume and its
 * combination details on to the position that owns it, and the position also puts them in a queue
 * that gives the order for splitting. Frozen volume is worked out on a clone of that queue:
 * resetUncombinedFrozenVolume makes a new clone and zeroes the amounts, then
 * addUncombinedFrozenVolume uses it up from the front. The locks guard the lists, while the volume
 * counters are changed outside them.
 */
#include "model/position.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "model/model_context.h"

namespace kvt {
namespace {

// Shared by all combination details in the process; the first one built gets serial 1.
std::atomic<uint32_t> combDetailSerial{0};

template <class T>
void eraseFirst(std::vector<T*>& list, T* entry) {
  const auto it = std::find(list.begin(), list.end(), entry);
  if (it != list.end()) list.erase(it);
}

}  // namespace

KVTCombPositionDetailInternal::KVTCombPositionDetailInternal()
    : KVTCombPositionDetail{}, serial(combDetailSerial.fetch_add(1) + 1) {}

// Moves volume between the two counters and keeps their sum. With 10 uncombined, combining 4
// leaves 6 and 4 and adds 4 to the position. The counters are unsigned, so the caller must not
// pass more than is uncombined, or they wrap.
void KVTPositionDetailInternal::combineVolume(uint32_t volume) {
  uncombinedVolume -= volume;
  combinedVolume += volume;
  if (position != nullptr) position->combinedVolume += volume;
}

void KVTPositionDetailInternal::uncombineVolume(uint32_t volume) {
  uncombinedVolume += volume;
  combinedVolume -= volume;
  if (position != nullptr) position->combinedVolume -= volume;
}

void KVTPositionDetailInternal::addCombPositionDetail(KVTCombPositionDetailInternal* combDetail) {
  if (combDetail == nullptr) return;
  {
    SpinGuard guard(lock_);
    combDetails_.push_back(combDetail);
  }
  // Called after the detail's own lock is released, so the locks of the detail and the position
  // are never held together.
  if (position != nullptr) position->addCombPositionDetail(combDetail);
}

void KVTPositionDetailInternal::removeCombPositionDetail(
    KVTCombPositionDetailInternal* combDetail) {
  if (combDetail == nullptr) return;
  {
    SpinGuard guard(lock_);
    eraseFirst(combDetails_, combDetail);
  }
  if (position != nullptr) position->removeCombPositionDetail(combDetail);
}

// The first closing trade is stored in the detail itself, and the deque is made only for the
// second, so a detail closed in one trade needs no extra allocation. A deque does not move its
// elements on push_back, so pointers given out by closeTrade stay valid as more trades are added.
void KVTPositionDetailInternal::addCloseTrade(const KVTTrade* closingTrade, uint32_t volume) {
  KVTCloseTradeDetail entry{};
  entry.trade = closingTrade;
  entry.volume = volume;
  SpinGuard guard(lock_);
  if (closeTradeCount_ == 0) {
    firstCloseTrade_ = entry;
  } else {
    if (laterCloseTrades_ == nullptr) {
      laterCloseTrades_ = std::make_unique<std::deque<KVTCloseTradeDetail>>();
    }
    laterCloseTrades_->push_back(entry);
  }
  ++closeTradeCount_;
}

int KVTPositionDetailInternal::closeTradeCount() const {
  SpinGuard guard(lock_);
  return closeTradeCount_;
}

const KVTCloseTradeDetail* KVTPositionDetailInternal::closeTrade(int i) const {
  SpinGuard guard(lock_);
  if (i < 0 || i >= closeTradeCount_) return nullptr;
  // Index 0 is the inline entry and the rest are shifted by one: closeTrade(2) reads element 1 of
  // the deque.
  return i == 0 ? &firstCloseTrade_ : &(*laterCloseTrades_)[static_cast<size_t>(i - 1)];
}

int KVTPositionDetailInternal::combDetailCount() const {
  SpinGuard guard(lock_);
  return static_cast<int>(combDetails_.size());
}

KVTCombPositionDetailInternal* KVTPositionDetailInternal::combDetail(int i) const {
  SpinGuard guard(lock_);
  return i >= 0 && static_cast<size_t>(i) < combDetails_.size() ? combDetails_[i] : nullptr;
}

void KvtPositionDetailRelease::operator()(KVTPositionDetailInternal* detail) const {
  if (pool == nullptr) {
    delete detail;
    return;
  }
  // Destroyed and built again in place, so the detail frees what it owned and the pool gets it
  // back in its default state.
  std::destroy_at(detail);
  pool->giveBack(std::construct_at(detail));
}

KVTPositionInternal::KVTPositionInternal(KvtModelContext* context,
                                         KvtPositionDetailPool* detailPool)
    : KVTPosition{}, context_(context), detailPool_(detailPool) {}

KVTPositionInternal::~KVTPositionInternal() = default;

// Tries a free member, then a new chunk. The pointer's deleter carries the pool, so each detail
// goes back to where it came from, and heap details are deleted.
KvtPositionDetailPtr KVTPositionInternal::newDetail() {
  if (detailPool_ != nullptr) {
    KVTPositionDetailInternal* pooled = detailPool_->take();
    if (pooled == nullptr && detailPool_->addChunk(kDetailsPerChunk)) pooled = detailPool_->take();
    if (pooled != nullptr) return KvtPositionDetailPtr(pooled, {detailPool_});
  }
  // Without a pool, or when no chunk could be had, the heap as for any other record.
  return KvtPositionDetailPtr(new KVTPositionDetailInternal());
}

KVTPositionDetailInternal* KVTPositionInternal::addHistoryPositionDetail(uint32_t volume,
                                                                         double price) {
  KvtPositionDetailPtr detail = newDetail();
  detail->tradeID = kYesterdayTradeID;
  detail->openPrice = price;
  detail->volume = volume;
  detail->remainingVolume = volume;
  detail->uncombinedVolume = volume;
  return listDetail(std::move(detail));
}

// Keeps a pointer to the trade and not a copy, so the trade must outlive the detail. Unlike
// history volume, the volume also counts towards todayPosition.
KVTPositionDetailInternal* KVTPositionInternal::addTradePositionDetail(const KVTTrade* trade) {
  if (trade == nullptr) return nullptr;
  KvtPositionDetailPtr detail = newDetail();
  detail->trade = trade;
  detail->tradeID = trade->tradeID;
  detail->openPrice = trade->price;
  detail->volume = trade->volume;
  detail->remainingVolume = trade->volume;
  detail->uncombinedVolume = trade->volume;
  KVTPositionDetailInternal* added = listDetail(std::move(detail));
  todayPosition += trade->volume;
  return added;
}

// The owner is set before the detail is listed, so a reader who finds it in the list sees its
// position. The raw pointer is taken before the move empties the smart pointer.
KVTPositionDetailInternal* KVTPositionInternal::listDetail(KvtPositionDetailPtr detail) {
  detail->position = this;
  KVTPositionDetailInternal* listed = detail.get();
  SpinGuard guard(lock_);
  details_.push_back(std::move(detail));
  return listed;
}

bool KVTPositionInternal::hasUncombinedVolume() const {
  return static_cast<int64_t>(combinedVolume) < static_cast<int64_t>(position);
}

int32_t KVTPositionInternal::getUncombinedVolume() const {
  // Subtracted in 64 bits, so a combined volume above the position gives a negative number instead
  // of a wrapped one: 3 held and 5 combined is -2, returned as 0.
  const int64_t uncombined = int64_t{position} - int64_t{combinedVolume};
  return uncombined > 0 ? static_cast<int32_t>(uncombined) : 0;
}

uint32_t KVTPositionInternal::getTodayUncombinedVolume() const {
  uint32_t sum = 0;
  SpinGuard guard(lock_);
  for (const auto& detail : details_) {
    if (!detail->isYesterday()) sum += detail->uncombinedVolume;
  }
  return sum;
}

uint32_t KVTPositionInternal::getYesterdayUncombinedVolume() const {
  uint32_t sum = 0;
  SpinGuard guard(lock_);
  for (const auto& detail : details_) {
    if (detail->isYesterday()) sum += detail->uncombinedVolume;
  }
  return sum;
}

// The queue is made when the first combination detail arrives, so positions without any go without
// one. With no context there is no queue, and the frozen volume calls then do nothing.
void KVTPositionInternal::ensureQueues() {
  if (combQueue_ != nullptr || context_ == nullptr) return;
  combQueue_ = context_->createCombDetailQueue();
  if (combQueue_ != nullptr) combSnapshot_ = combQueue_->clone();
}

void KVTPositionInternal::addCombPositionDetail(KVTCombPositionDetailInternal* combDetail) {
  if (combDetail == nullptr) return;
  {
    SpinGuard guard(lock_);
    combDetails_.push_back(combDetail);
  }
  ensureQueues();
  if (combQueue_ != nullptr) {
    const bool ownsLeftLeg =
        combDetail->leftDetail != nullptr && combDetail->leftDetail->position == this;
    combQueue_->add(combDetail, ownsLeftLeg);
  }
}

void KVTPositionInternal::removeCombPositionDetail(KVTCombPositionDetailInternal* combDetail) {
  if (combDetail == nullptr) return;
  {
    SpinGuard guard(lock_);
    eraseFirst(combDetails_, combDetail);
  }
  if (combQueue_ != nullptr) combQueue_->remove(combDetail);
}

KVTCombPositionDetailInternal* KVTPositionInternal::getFirstCombPositionDetail() const {
  return combQueue_ == nullptr ? nullptr : combQueue_->front();
}

void KVTPositionInternal::resetUncombinedFrozenVolume() {
  if (combQueue_ == nullptr) return;
  // addUncombinedFrozenVolume pops used-up entries from the snapshot, so a new round of freezing
  // has to start from a fresh clone.
  combSnapshot_ = combQueue_->clone();
  uncombinedFrozenVolume = 0;
  SpinGuard guard(lock_);
  for (KVTCombPositionDetailInternal* combDetail : combDetails_) {
    combDetail->uncombinedFrozenVolume = 0;
  }
}

// Spreads the volume over the snapshot from the front. With room for 3 and 4 in the first two
// entries, a volume of 5 takes 3 from the first, pops it on the next pass, and takes 2 from the
// second. If the snapshot runs out, the rest is not frozen.
void KVTPositionInternal::addUncombinedFrozenVolume(int32_t volume) {
  if (volume < 1 || combSnapshot_ == nullptr) return;
  uint32_t wanted = static_cast<uint32_t>(volume);
  while (wanted > 0) {
    KVTCombPositionDetailInternal* combDetail = combSnapshot_->front();
    if (combDetail == nullptr) return;
    const int64_t room =
        int64_t{combDetail->combinedVolume} - int64_t{combDetail->uncombinedFrozenVolume};
    if (room <= 0) {
      combSnapshot_->popFront();
      continue;
    }
    const uint32_t taken = static_cast<uint32_t>(std::min<int64_t>(wanted, room));
    combDetail->uncombinedFrozenVolume += taken;
    // Both legs are reserved: splitting the pair frees volume on either side.
    for (KVTPositionDetailInternal* leg : {combDetail->leftDetail, combDetail->rightDetail}) {
      if (leg != nullptr && leg->position != nullptr)
        leg->position->uncombinedFrozenVolume += taken;
    }
    wanted -= taken;
  }
}

// Moves the start mark past used-up details at the front and stops at the first with volume left,
// so remaining volumes 0, 0, 5, 0 give index 2. The mark only goes forward, and the details stay
// in the list.
void KVTPositionInternal::skipSpentDetails() {
  SpinGuard guard(lock_);
  const int count = static_cast<int>(details_.size());
  while (firstLiveDetail_ < count && details_[firstLiveDetail_]->remainingVolume == 0) {
    ++firstLiveDetail_;
  }
}

int KVTPositionInternal::detailCount() const {
  SpinGuard guard(lock_);
  return static_cast<int>(details_.size());
}

KVTPositionDetailInternal* KVTPositionInternal::detail(int i) const {
  SpinGuard guard(lock_);
  return i >= 0 && static_cast<size_t>(i) < details_.size() ? details_[i].get() : nullptr;
}

int KVTPositionInternal::yesterdayPosition() const {
  int sum = 0;
  SpinGuard guard(lock_);
  for (const auto& detail : details_) {
    // Ends at the first detail of today, which relies on history details being listed before any
    // trade's detail.
    if (!detail->isYesterday()) break;
    sum += static_cast<int>(detail->remainingVolume);
  }
  return sum;
}

int KVTPositionInternal::combDetailCount() const {
  SpinGuard guard(lock_);
  return static_cast<int>(combDetails_.size());
}

KVTCombPositionDetailInternal* KVTPositionInternal::combDetail(int i) const {
  SpinGuard guard(lock_);
  return i >= 0 && static_cast<size_t>(i) < combDetails_.size() ? combDetails_[i] : nullptr;
}

}  // namespace kvt
