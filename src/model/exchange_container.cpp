/*
 * Builds the exchange list from a login answer, equips each exchange with calculators and answers
 * lookups by descriptor, ID text or position. initExchanges adds missing records, refills them by
 * position and then retires the surplus. Fronts and features are attached to a record found by
 * descriptor, so the login has to be processed before them. The two lists are touched only under
 * lock_, while the login's values are set on the records outside it.
 */
#include "model/exchange_container.h"

#include <algorithm>

#include "foundation/log.h"
#include "model/exchange_code.h"
#include "model/model_context.h"
#include "model/model_results.h"
#include "model/record_text.h"

namespace kvt {

KvtExchangeContainer::~KvtExchangeContainer() {
  clear();
}

int32_t KvtExchangeContainer::initExchanges(const FtdRspUserLogin& login) {
  // The cap keeps i within the login's per-exchange arrays read below.
  const size_t exchangeCount = std::min<size_t>(login.ExchangeNum, FtdRspUserLogin::kMaxExchanges);
  KvtAccount* account = context_ == nullptr ? nullptr : context_->account();
  {
    SpinGuard guard(lock_);
    // Only the shortfall is created: with one record held and two exchanges named, one is added
    // and the first keeps its address.
    while (exchanges_.size() < exchangeCount) {
      auto exchange = std::make_unique<KVTExchangeInternal>();
      exchange->setParent(account);
      exchanges_.push_back(std::move(exchange));
    }
  }
  for (size_t i = 0; i < exchangeCount; ++i) {
    // Records are matched by position, not by descriptor, so a reused one may take on another
    // exchange's identity. The list now holds at least exchangeCount records, so each i finds one.
    KVTExchangeInternal* exchange = getByIndex(i);
    exchange->setIndex(static_cast<uint32_t>(i));
    exchange->setClientIndex(login.ClientIndex[i]);
    exchange->setToken(login.Token[i]);
    // Must precede the three init calls, which choose what to create by exchange->descriptor.
    exchange->setDescriptor(login.exchangeDescriptor[i]);
    exchange->setTradingDay(boundedText(login.TradingDay));
    initExchangePositionCalculator(exchange);
    initExchangeMoneyCalculator(exchange);
    initExchangePositionCombinator(exchange);
    KVT_LOG_INFO("init exchange: %d", static_cast<int>(exchange->descriptor));
  }
  SpinGuard guard(lock_);
  while (exchanges_.size() > exchangeCount) {
    // With two records held and one exchange named, the record at index 1 moves here; moving the
    // owner leaves the record's address unchanged.
    retired_.push_back(std::move(exchanges_.back()));
    exchanges_.pop_back();
  }
  return kModelOk;
}

void KvtExchangeContainer::initExchangePositionCalculator(KVTExchangeInternal* exchange) {
  // Money calculation alone also brings a position calculator; it is skipped only when both
  // switches are off.
  if (context_ == nullptr || (!context_->positionCalcEnabled() && !context_->moneyCalcEnabled()))
    return;
  auto calculator = context_->createPositionCalculator(exchange->descriptor);
  // A failed creation is logged but not reported: the record keeps what it had, and initExchanges
  // still returns kModelOk.
  if (calculator == nullptr) {
    KVT_LOG_ERROR("position calculator init failed: descriptor=%u, exchange=%p",
                  static_cast<unsigned>(exchange->descriptor), static_cast<void*>(exchange));
    return;
  }
  exchange->setPositionCalculator(std::move(calculator));
}

void KvtExchangeContainer::initExchangeMoneyCalculator(KVTExchangeInternal* exchange) {
  if (context_ == nullptr || !context_->moneyCalcEnabled()) return;
  auto calculator = context_->createMoneyCalculator(exchange->descriptor);
  if (calculator == nullptr) {
    KVT_LOG_ERROR("money calculator init failed: descriptor=%u, exchange=%p",
                  static_cast<unsigned>(exchange->descriptor), static_cast<void*>(exchange));
    return;
  }
  // Set and announced before the exchange receives the calculator, so it never holds one with this
  // step half done.
  calculator->setCloseCommissionEnabled(1);
  calculator->onCloseCommissionFeatureChanged();
  exchange->setMoneyCalculator(std::move(calculator));
}

void KvtExchangeContainer::initExchangePositionCombinator(KVTExchangeInternal* exchange) {
  // No switch guards the combinator, and a missing context is logged like a failed creation.
  auto combinator =
      context_ == nullptr ? nullptr : context_->createPositionCombinator(exchange->descriptor);
  if (combinator == nullptr) {
    KVT_LOG_ERROR("position combinator init failed: descriptor=%u, exchange=%p",
                  static_cast<unsigned>(exchange->descriptor), static_cast<void*>(exchange));
    return;
  }
  exchange->setPositionCombinator(std::move(combinator));
}

int32_t KvtExchangeContainer::setExchangeFronts(const FtdExchangeFrontList& fronts) {
  // The cast keeps the low eight bits: a descriptor of 259 would look up 3.
  const uint8_t code = static_cast<uint8_t>(fronts.descriptor);
  KVTExchangeInternal* exchange = withDescriptor(code);
  if (exchange == nullptr) {
    KVT_LOG_INFO("set exchange fronts failed, not found exchange, descriptor: %d",
                 static_cast<int>(fronts.descriptor));
    return kErrExchangeNotFound;
  }
  exchange->setFronts(fronts);
  return kModelOk;
}

int32_t KvtExchangeContainer::setExchangeFeatures(const FtdExchangeFeatures& features) {
  KVTExchangeInternal* exchange = withDescriptor(features.descriptor);
  if (exchange == nullptr) {
    KVT_LOG_INFO("set exchange features failed, not found exchange, descriptor: %u",
                 static_cast<unsigned>(features.descriptor));
    return kErrExchangeNotFound;
  }
  exchange->setFeatures(features);
  return kModelOk;
}

KVTExchangeInternal* KvtExchangeContainer::findByDescriptor(uint8_t code) const {
  // Code 7 gives null even if a login listed it, while 0 passes and can match a record whose
  // descriptor is 0.
  return code > kMaxExchangeCode ? nullptr : withDescriptor(code);
}

KVTExchangeInternal* KvtExchangeContainer::withDescriptor(uint8_t code) const {
  SpinGuard guard(lock_);
  for (const auto& exchange : exchanges_) {
    // The first match in login order wins. The pointer is used after the lock is released and
    // holds until clear().
    if (exchange->descriptor == code) return exchange.get();
  }
  return nullptr;
}

KVTExchangeInternal* KvtExchangeContainer::find(std::string_view exchangeID) const {
  SpinGuard guard(lock_);
  for (const auto& exchange : exchanges_) {
    // The comparison uses the text within the member, which may fill it without a terminator.
    if (boundedText(exchange->exchangeID) == exchangeID) return exchange.get();
  }
  return nullptr;
}

KVTExchangeInternal* KvtExchangeContainer::getByIndex(uint64_t index) const {
  SpinGuard guard(lock_);
  return index < exchanges_.size() ? exchanges_[index].get() : nullptr;
}

size_t KvtExchangeContainer::count() const {
  SpinGuard guard(lock_);
  return exchanges_.size();
}

void KvtExchangeContainer::clear() {
  // The swap empties both lists under the lock; the records are deleted after its release, when
  // these locals go. Pointers handed out earlier, including those to retired records, are then
  // invalid.
  std::vector<std::unique_ptr<KVTExchangeInternal>> dropped;
  std::vector<std::unique_ptr<KVTExchangeInternal>> droppedRetired;
  {
    SpinGuard guard(lock_);
    dropped.swap(exchanges_);
    droppedRetired.swap(retired_);
  }
}

}  // namespace kvt
