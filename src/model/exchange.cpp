/*
 * Keeps an exchange's identity, order channels, product groupings and margin features, and ties
 * its calculators together. Whichever of the money calculator and the combinator is installed
 * later, the combinator ends up borrowing the current money calculator. Features reach the money
 * calculator both when they are set and when a new one is installed, so either order works. The
 * channels and the group lists are guarded by one lock.
 */
#include "model/exchange.h"

#include <cstring>

#include "model/exchange_code.h"
#include "model/record_text.h"

namespace kvt {

KVTExchangeInternal::KVTExchangeInternal() : KVTExchange{} {}

KVTExchangeInternal::~KVTExchangeInternal() = default;

void KVTExchangeInternal::setTradingDay(std::string_view day) {
  copyText(tradingDay, day);
}

void KVTExchangeInternal::setDescriptor(uint8_t code) {
  descriptor = code;
  copyText(exchangeID, exchangeName(code));
}

void KVTExchangeInternal::giveFeaturesTo(KvtMoneyCalculator* calculator) const {
  // Features may arrive before a money calculator is installed; they then wait in the exchange
  // until setMoneyCalculator passes them on.
  if (calculator == nullptr) return;
  calculator->setFuturesMarginFeature(futuresMarginFeature);
  calculator->setOptionsPositionMarginPriceType(optionsPositionMarginPriceType);
  calculator->setOptionsFrozenMarginPriceType(optionsFrozenMarginPriceType);
}

void KVTExchangeInternal::setPositionCalculator(std::unique_ptr<KvtPositionCalculator> calculator) {
  // The argument already names the object held here. Releasing it keeps the argument's destructor
  // from deleting an object the exchange still uses.
  if (calculator.get() == positionCalculator_.get()) {
    (void)calculator.release();
    return;
  }
  positionCalculator_ = std::move(calculator);
}

void KVTExchangeInternal::setMoneyCalculator(std::unique_ptr<KvtMoneyCalculator> calculator) {
  if (calculator.get() == moneyCalculator_.get()) {
    (void)calculator.release();
    return;
  }
  // A calculator installed at a re-login starts with the features the exchange already has.
  giveFeaturesTo(calculator.get());
  // The combinator must never hold the calculator that is deleted here.
  if (positionCombinator_ != nullptr) positionCombinator_->setMoneyCalculator(calculator.get());
  moneyCalculator_ = std::move(calculator);
}

void KVTExchangeInternal::setPositionCombinator(std::unique_ptr<KvtPositionCombinator> combinator) {
  if (combinator.get() == positionCombinator_.get()) {
    (void)combinator.release();
    return;
  }
  positionCombinator_ = std::move(combinator);
  if (positionCombinator_ != nullptr) {
    positionCombinator_->setMoneyCalculator(moneyCalculator_.get());
  }
}

// Stores a borrowed pointer with no check for null or repeats, so each call adds an entry.
void KVTExchangeInternal::addProductGroup(KVTProductGroupInternal* group) {
  SpinGuard guard(lock_);
  productGroups_.push_back(group);
}

void KVTExchangeInternal::addProductCluster(KvtProductCluster* cluster) {
  SpinGuard guard(lock_);
  productClusters_.push_back(cluster);
}

void KVTExchangeInternal::addCombProductGroup(KvtCombProductGroup* group) {
  SpinGuard guard(lock_);
  combProductGroups_.push_back(group);
}

void KVTExchangeInternal::setFeatures(const FtdExchangeFeatures& features) {
  // The futures feature is a fixed constant; only the two options price types come from the field.
  futuresMarginFeature = kFuturesMarginFeature;
  optionsPositionMarginPriceType = optionsPriceTypeOf(features.optionsPositionMarginPriceType);
  optionsFrozenMarginPriceType = optionsPriceTypeOf(features.optionsFrozenMarginPriceType);
  giveFeaturesTo(moneyCalculator_.get());
}

void KVTExchangeInternal::setFronts(const FtdExchangeFrontList& fronts) {
  const size_t count = fronts.frontCount < FtdExchangeFrontList::kMaxFronts
                           ? fronts.frontCount
                           : FtdExchangeFrontList::kMaxFronts;
  bool anyAddress = false;
  SpinGuard guard(lock_);
  hasChannelIP = 0;
  while (channels_.size() < count) channels_.emplace_back();
  for (size_t i = 0; i < count; ++i) {
    ExchangeChannel& entry = channels_[i];
    const uint8_t seat = fronts.seatID[i];
    // The subtraction wraps in a byte: with the first seat at 10, seat 12 is channel 2 and reads
    // frontIP[2], while seat 9 becomes 255 and fails the slot check below. The address is picked
    // by channel, not by the entry's position in the list.
    entry.channelID = static_cast<uint8_t>(seat - FtdExchangeFrontList::kFirstSeat);
    const size_t slot = entry.channelID;
    if (slot < FtdExchangeFrontList::kMaxFronts) {
      copyText(entry.address, fronts.frontIP[slot]);
    } else {
      copyText(entry.address, std::string_view());
    }
    anyAddress = anyAddress || entry.address[0] != 0;
  }
  // Entries past the count stay allocated but hidden from the readers.
  channelCount_ = count;
  hasChannelIP = anyAddress ? 1 : 0;
}

void KVTExchangeInternal::setChannelIP(uint8_t channelID, const char* address) {
  // An empty address is ignored and does not erase the stored one.
  if (address == nullptr || address[0] == 0) return;
  // The scan stops after 16 characters, leaving room for the terminator in the 17-byte entry.
  const std::string_view text(address, strnlen(address, sizeof(ExchangeChannel::address) - 1));
  SpinGuard guard(lock_);
  for (size_t i = 0; i < channelCount_; ++i) {
    if (channels_[i].channelID == channelID) {
      copyText(channels_[i].address, text);
      return;
    }
  }
  // A longer front list may have left spare entries, which are reused: with 4 entries and 2 in
  // use, the new channel takes entry 2.
  if (channels_.size() <= channelCount_) channels_.emplace_back();
  channels_[channelCount_].channelID = channelID;
  copyText(channels_[channelCount_].address, text);
  ++channelCount_;
}

int KVTExchangeInternal::channelCount() const {
  SpinGuard guard(lock_);
  return static_cast<int>(channelCount_);
}

// The pointer stays valid after the lock is released, as the deque only grows at its end; a later
// setFronts may rewrite the entry behind it.
const ExchangeChannel* KVTExchangeInternal::channel(int i) const {
  SpinGuard guard(lock_);
  return i >= 0 && static_cast<size_t>(i) < channelCount_ ? &channels_[i] : nullptr;
}

const ExchangeChannel* KVTExchangeInternal::channelByID(uint8_t channelID) const {
  SpinGuard guard(lock_);
  for (size_t i = 0; i < channelCount_; ++i) {
    if (channels_[i].channelID == channelID) return &channels_[i];
  }
  return nullptr;
}

namespace {

// The caller must hold the lock that guards the list; an index outside it gives null.
template <class T>
T* entryAt(const std::vector<T*>& list, int i) {
  return i >= 0 && static_cast<size_t>(i) < list.size() ? list[i] : nullptr;
}

}  // namespace

int KVTExchangeInternal::productGroupCount() const {
  SpinGuard guard(lock_);
  return static_cast<int>(productGroups_.size());
}

KVTProductGroupInternal* KVTExchangeInternal::productGroup(int i) const {
  SpinGuard guard(lock_);
  return entryAt(productGroups_, i);
}

int KVTExchangeInternal::productClusterCount() const {
  SpinGuard guard(lock_);
  return static_cast<int>(productClusters_.size());
}

KvtProductCluster* KVTExchangeInternal::productCluster(int i) const {
  SpinGuard guard(lock_);
  return entryAt(productClusters_, i);
}

int KVTExchangeInternal::combProductGroupCount() const {
  SpinGuard guard(lock_);
  return static_cast<int>(combProductGroups_.size());
}

KvtCombProductGroup* KVTExchangeInternal::combProductGroup(int i) const {
  SpinGuard guard(lock_);
  return entryAt(combProductGroups_, i);
}

}  // namespace kvt
