/*
 * Keeps the account's money fields in step as amounts arrive, and holds the lists of orders,
 * trades, positions and cash movements that users read. Margin and frozen amounts move the
 * available money directly, while changes to the balance end in refreshAvailable, which works it
 * out afresh. Start-of-day records pass through syncFunds, which books just the difference from
 * the record before. The lists hold pointers to records owned elsewhere, so those must stay alive
 * while listed. The spin lock taken here covers list steps, not the money fields.
 */
#include "model/account.h"

#include <algorithm>
#include <cstring>

#include "foundation/log.h"
#include "model/exchange_code.h"
#include "model/model_context.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/position.h"
#include "model/record_text.h"
#include "model/seq_deposit.h"
#include "model/system_info.h"

namespace kvt {
namespace {

// The investor features carry the available ratio in 1/10000.
constexpr uint16_t kRatioScale = 10000;
constexpr uint8_t kFlagEnabled = 1;

}  // namespace

KvtAccount::KvtAccount(KvtModelContext* context) : KvtDataContainer(context), KVTAccount{} {}

// Margin is a plain subtraction in refreshAvailable's formula, so moving available by the same
// delta gives the same result more cheaply. With 1000 available, a delta of 200 leaves 800, and a
// later -200 brings it back to 1000. Any gap between available and the formula, as after
// updateFunds, is carried along until the next full refresh.
void KvtAccount::addMargin(double delta) {
  margin += delta;
  available -= delta;
}

void KvtAccount::addFrozenMargin(double delta) {
  frozenMargin += delta;
  available -= delta;
}

void KvtAccount::addFrozenPremium(double delta) {
  frozenPremium += delta;
  available -= delta;
}

void KvtAccount::addFrozenCommission(double delta) {
  frozenCommission += delta;
  available -= delta;
}

// The delta is signed from the account's side: a positive premium raises the balance, a negative
// one lowers it. Commission and declaration fee below are costs, so there a positive delta lowers
// it.
void KvtAccount::addPremium(double delta) {
  premium += delta;
  balance += delta;
  refreshAvailable();
}

void KvtAccount::addCommission(double delta) {
  commission += delta;
  balance -= delta;
  refreshAvailable();
}

void KvtAccount::addDeclarationFee(double delta) {
  declarationFee += delta;
  balance -= delta;
  refreshAvailable();
}

void KvtAccount::addCloseProfit(double delta) {
  closeProfit += delta;
  balance += delta;
  refreshAvailable();
}

// Available cannot simply move by the delta, because only a loss counts in it. Going from -50 to
// 30 is a delta of 80: the balance rises by 80 but available by just 50, as the 30 of floating
// profit is held back.
void KvtAccount::addPositionProfit(double delta) {
  positionProfit += delta;
  balance += delta;
  refreshAvailable();
}

// The previous balance takes the whole delta, the static balance and balance only the investor's
// share. At a ratio of 0.6, a delta of 1000 adds 1000 to the first and 600 to the other two.
void KvtAccount::addPreBalance(double delta) {
  const double scaled = availableRatio * delta;
  preBalance += delta;
  staticBalance += scaled;
  balance += scaled;
  refreshAvailable();
}

void KvtAccount::addStaticBalance(double delta) {
  staticBalance += delta;
  balance += delta;
  refreshAvailable();
}

void KvtAccount::addBalance(double delta) {
  balance += delta;
  refreshAvailable();
}

// Premium, commission, declaration fee and close profit are absent from the formula because their
// adders have already moved the balance; subtracting them here would count them twice. The result
// is not clamped and may be negative.
void KvtAccount::refreshAvailable() {
  // A floating profit is not yet money to use; a floating loss is already in the balance.
  available = balance - margin - frozenMargin - deliveryMargin - frozenPremium - frozenCommission -
              std::max(static_cast<double>(positionProfit), 0.0);
}

double KvtAccount::sumPositionProfit() const {
  double sum = 0;
  positions_.forEach(
      [&sum](const KVTPositionInternal* position) { sum += position->positionProfit; });
  return sum;
}

void KvtAccount::refreshPositionProfit() {
  const double sum = sumPositionProfit();
  // Must come before positionProfit is overwritten, as the balance moves by the new sum less the
  // old one: from 100 to 130 it gains 30.
  balance += sum - positionProfit;
  positionProfit = sum;
  refreshAvailable();
}

// Overwrites the fields instead of adding to them, and leaves commission, frozenCommission,
// deliveryMargin and the ratio as they were. The available amount sent holds until the next
// refreshAvailable replaces it with the formula's result.
void KvtAccount::updateFunds(const FtdTradingAccount& funds) {
  preBalance = funds.PreBalance;
  staticBalance = funds.staticBalance;
  deposit = funds.Deposit;
  withdraw = funds.Withdraw;
  margin = funds.CurrMargin;
  frozenMargin = funds.FrozenMargin;
  premium = funds.Premium;
  frozenPremium = funds.FrozenPremium;
  balance = funds.Balance;
  available = funds.Available;
  positionProfit = funds.floatProfitAndLoss;
  closeProfit = funds.CloseProfit;
  declarationFee = funds.declarationFee;
}

void KvtAccount::setFunds(const FtdTradingAccount& funds) {
  updateFunds(funds);
  copyBytes(accountID, funds.AccountID);
  commission = 0;
}

FundsDifference KvtAccount::diffFundsSnapshot(const FtdPreFund& later, const FtdPreFund& earlier) {
  return FundsDifference{later.preMargin - earlier.preMargin,
                         later.deliveryMargin - earlier.deliveryMargin,
                         later.preBalance - earlier.preBalance};
}

// With the copy zeroed, the next syncFunds books its whole record as a difference. That suits an
// account whose funds are reset too, as in clear(); on its own it would add the previous balance a
// second time.
void KvtAccount::clearFundsSnapshot() {
  preFund_ = FtdPreFund{};
  preMarginDelta = deliveryMarginDelta = preBalanceDelta = 0;
}

double KvtAccount::getMarginToBalance(const FtdTradingAccount& funds) {
  return 100 * funds.CurrMargin / funds.Balance;
}

// A first record of 1000 adds 1000 to the previous balance, a later one of 1200 adds 200, and a
// repeat of it adds nothing. The pre-margin difference is only recorded here; it does not change
// margin.
int32_t KvtAccount::syncFunds(const FtdPreFund& funds) {
  const FundsDifference difference = diffFundsSnapshot(funds, preFund_);
  preMarginDelta = difference.preMargin;
  deliveryMarginDelta = difference.deliveryMargin;
  preBalanceDelta = difference.preBalance;
  // The copy is replaced only after the differences are taken, or they would all be 0.
  preFund_ = funds;
  // Set before addPreBalance, whose refresh subtracts it from available.
  deliveryMargin = funds.deliveryMargin;
  copyBytes(accountID, funds.subInvestorID);
  addPreBalance(preBalanceDelta);
  return kModelOk;
}

void KvtAccount::setLoginInfo(const FtdRspUserLogin& login) {
  loginInfo[0] = login.loginInfo[0];
  loginInfo[1] = login.loginInfo[1];
}

void KvtAccount::setInvestorFeatures(const FtdInvestorFeatures& features) {
  cancelOrderByLocalID = features.cancelOrderByLocalID == kFlagEnabled;
  // With cancelling by local ID off, the limit is forced to 0 whatever the record carries.
  maxAllowedLocalOrderID = cancelOrderByLocalID ? features.maxAllowedLocalOrderID : 0;
  const uint16_t ratio = features.availableRatio;
  // A ratio of 8000 becomes 0.8; 0 or anything above 10000 keeps the old ratio. Unlike
  // onAvailableRatioUpdated, this leaves the balances alone, so the new ratio applies to amounts
  // booked afterwards.
  if (ratio >= 1 && ratio <= kRatioScale) availableRatio = double(ratio) / kRatioScale;
  portfolioMarginRatio = features.portfolioMarginRatio;
  KVT_LOG_INFO(
      "investor features: cancelOrderByLocalIDEnabled=%s, maxAllowedLocalOrderID=%d, "
      "availableRatio=%f, portfolioMarginRatio=%f",
      cancelOrderByLocalID ? "true" : "false", static_cast<int>(maxAllowedLocalOrderID),
      static_cast<double>(availableRatio), portfolioMarginRatio);
}

void KvtAccount::onAvailableRatioUpdated(double ratio) {
  const double old = availableRatio;
  KVT_LOG_INFO("available ratio updated from %f to %f", old, ratio);
  // The static balance is the ratio's share of the day's own money; with no old share to
  // divide by, it is worked out from that money directly.
  const double rescaled =
      old != 0 ? staticBalance / old * ratio : ratio * (preBalance + deposit - withdraw);
  // The balance also holds profits, premium and fees, which the ratio does not scale, so it moves
  // by the change alone. A static balance of 600 at 0.6 becomes 800 at 0.8, and the balance gains
  // 200.
  const double change = rescaled - staticBalance;
  staticBalance += change;
  balance += change;
  availableRatio = ratio;
  refreshAvailable();
}

int32_t KvtAccount::addSeqDeposit(const KVTSeqDepositInternal& record) {
  {
    // Guards the list alone; the amounts below are changed after it is released.
    SpinGuard guard(lock_);
    cashInOuts_.push_back(record.publicPart());
  }
  const double amount = record.cashInOut.amount;
  const double scaled = availableRatio * amount;
  switch (record.cashInOut.type) {
    case KVT_CASH_DIRECTION_IN:
      deposit += amount;
      staticBalance += scaled;
      balance += scaled;
      refreshAvailable();
      break;
    case KVT_CASH_DIRECTION_OUT:
      withdraw += amount;
      staticBalance -= scaled;
      balance -= scaled;
      refreshAvailable();
      break;
    default:
      // The record is already listed by now, so an unknown type still shows among the cash
      // movements, moves no money and returns kModelOk.
      KVT_LOG_ERROR("deposit type not supported.");
      break;
  }
  return kModelOk;
}

int32_t KvtAccount::addPosition(KVTPositionInternal* position) {
  if (position == nullptr) return kErrPositionNull;
  // The flag refuses a listed position without asking the list. It is set only once the list has
  // accepted the position, so flag and list agree.
  if (position->listedInAccount || !positions_.add(position)) return kErrPositionListed;
  position->listedInAccount = true;
  return kModelOk;
}

int32_t KvtAccount::removePosition(KVTPositionInternal* position) {
  if (position == nullptr) return kErrPositionNull;
  if (!position->listedInAccount || !positions_.remove(position)) return kErrPositionNotListed;
  position->listedInAccount = false;
  return kModelOk;
}

int32_t KvtAccount::addCombPosition(const KVTCombPosition* combPosition) {
  if (combPosition == nullptr) return kErrCombPositionNull;
  // Combined positions carry no listed flag here, so the list's own refusal is what detects a
  // duplicate.
  if (!combPositions_.add(combPosition)) {
    KVT_LOG_WARN("comb-position existed.");
    return kErrCombPositionListed;
  }
  return kModelOk;
}

int32_t KvtAccount::removeCombPosition(const KVTCombPosition* combPosition) {
  if (combPosition == nullptr) return kErrCombPositionNull;
  if (!combPositions_.remove(combPosition)) {
    KVT_LOG_WARN("comb-position not found.");
    return kErrCombPositionNotListed;
  }
  return kModelOk;
}

// Reuses a slot emptied by removeOrder before growing the vector, so its size follows the highest
// number of orders live at once. There is no check for an order already listed; it must be added
// once, since accountSlot can remember just one place.
void KvtAccount::addOrder(KVTOrderInternal* order) {
  if (order == nullptr) return;
  SpinGuard guard(lock_);
  const auto slot = static_cast<size_t>(liveCount_);
  if (slot < liveOrders_.size()) {
    liveOrders_[slot] = order;
  } else {
    liveOrders_.push_back(order);
  }
  order->accountSlot = static_cast<int32_t>(slot);
  ++liveCount_;
}

int32_t KvtAccount::removeOrder(KVTOrderInternal* order) {
  if (order == nullptr) return kModelOk;
  SpinGuard guard(lock_);
  // A record's place is its own only while the list still holds it there.
  const int32_t slot = order->accountSlot;
  // clear() does not reset accountSlot in the orders it drops, so an old slot may now be out of
  // range or hold another order. Comparing the pointer keeps that other order in place.
  if (slot < 0 || slot >= liveCount_ || liveOrders_[slot] != order) return kModelOk;
  // The live orders stay packed at the front: the last one moves into the freed slot.
  const int32_t last = liveCount_ - 1;
  liveOrders_[slot] = liveOrders_[last];
  liveOrders_[slot]->accountSlot = slot;
  liveOrders_[last] = nullptr;
  // Has to follow the move above: when the removed order is itself the last, that move has just
  // written its slot back.
  order->accountSlot = KVTOrderInternal::kNotListed;
  --liveCount_;
  return kModelOk;
}

int32_t KvtAccount::addTrade(const KVTTrade* trade) {
  if (trade == nullptr) return kErrTradeNull;
  SpinGuard guard(lock_);
  trades_.push_back(trade);
  return kModelOk;
}

int32_t KvtAccount::addPrePosition(uint8_t hedgeIndex, const KVTPrePosition* prePosition) {
  // Checked before the null test, so a bad index is an error even without a record. The index is
  // not stored.
  if (hedgeIndex >= kHedgeIndexCount) return kErrHedgeIndexInvalid;
  if (prePosition == nullptr) return kModelOk;
  SpinGuard guard(lock_);
  prePositions_.push_back(prePosition);
  return kModelOk;
}

void KvtAccount::clear() {
  const double keptDeliveryMargin = deliveryMargin;
  preBalance = staticBalance = deposit = withdraw = margin = frozenMargin = 0;
  premium = frozenPremium = commission = frozenCommission = declarationFee = 0;
  balance = available = positionProfit = closeProfit = 0;
  deliveryMargin = keptDeliveryMargin;
  availableRatio = 1.0;
  {
    SpinGuard guard(lock_);
    liveCount_ = 0;
    cashInOuts_.clear();
    prePositions_.clear();
    liveOrders_.clear();
    trades_.clear();
  }
  // The flags are reset while the list can still reach its positions; one left set would make
  // addPosition refuse that position later.
  positions_.forEach([](KVTPositionInternal* position) { position->listedInAccount = false; });
  positions_.clear();
  combPositions_.clear();
  clearFundsSnapshot();
}

int KvtAccount::liveOrderCount() const {
  SpinGuard guard(lock_);
  return liveCount_;
}

// The count and each entry are read under separate locks, so an order may be removed in between.
// An index below a count just read can then give null, or the order that moved into the freed
// slot.
const KVTOrder* KvtAccount::liveOrder(int i) const {
  SpinGuard guard(lock_);
  return i >= 0 && i < liveCount_ ? liveOrders_[i] : nullptr;
}

int KvtAccount::prePositionCount() const {
  SpinGuard guard(lock_);
  return static_cast<int>(prePositions_.size());
}

const KVTPrePosition* KvtAccount::prePosition(int i) const {
  SpinGuard guard(lock_);
  return entryAt(prePositions_, i);
}

int KvtAccount::positionCount() const {
  return static_cast<int>(positions_.count());
}

const KVTPosition* KvtAccount::position(int i) const {
  const KVTPositionInternal* p = positions_.at(i);
  return p == nullptr ? nullptr : p->publicPart();
}

int KvtAccount::tradeCount() const {
  SpinGuard guard(lock_);
  return static_cast<int>(trades_.size());
}

const KVTTrade* KvtAccount::trade(int i) const {
  SpinGuard guard(lock_);
  return entryAt(trades_, i);
}

int KvtAccount::cashInOutCount() const {
  SpinGuard guard(lock_);
  return static_cast<int>(cashInOuts_.size());
}

const KVTCashInOut* KvtAccount::cashInOut(int i) const {
  SpinGuard guard(lock_);
  return entryAt(cashInOuts_, i);
}

int KvtAccount::combPositionCount() const {
  return static_cast<int>(combPositions_.count());
}

const KVTCombPosition* KvtAccount::combPosition(int i) const {
  return combPositions_.at(i);
}

// Gives 0 when there is no context or no system info yet.
uint8_t KvtAccount::getMarginType() const {
  const KvtSystemInfo* info = context_ == nullptr ? nullptr : context_->systemInfo();
  return info == nullptr ? 0 : info->getCombMarginType();
}

}  // namespace kvt
