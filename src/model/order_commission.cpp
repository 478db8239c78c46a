/*
 * Turns an instrument's message and trade counts into a fee and charges the account by difference.
 * Each counted event raises one counter, then the refresh prices the totals afresh and books only
 * the change against the fee stored before. Counters and fee are relaxed atomics so that other
 * threads can read them, but the refresh is a plain read-then-write sequence and needs a single
 * writer. The exported accessors at the end reach the same object through the instrument and
 * answer with defaults when there is none.
 */
#include "model/order_commission.h"

#include <algorithm>
#include <limits>

#include "foundation/log.h"
#include "model/account.h"
#include "model/instrument.h"
#include "model/public_part.h"

namespace kvt {
namespace {

/// The order-to-trade ratio the bands are priced on: messages per traded order, less one. No
/// messages and no trades count as one each.
double orderToTradeRatioOf(uint32_t amount, uint32_t trades) {
  // The casts keep the fraction: 30 messages and 4 trades give 30 / 4 - 1 = 6.5, and with no
  // trades 29. Only the trades are raised to one here; callers pass an amount of at least 1.
  return static_cast<double>(amount) / static_cast<double>(trades == 0 ? 1 : trades) - 1.0;
}

}  // namespace

// The test and the set are separate steps on a plain integer, so calls for one order must not
// overlap. Other bits are kept: flags 0x0040 become 0x00C0 after a cancel, and a second cancel
// returns false and skips the refresh.
bool KvtOrderCommission::countOnce(uint16_t& calculationFlags, OrderCalcFlag bit,
                                   std::atomic<uint32_t>& counter) {
  if ((calculationFlags & bit) != 0) return false;
  counter.fetch_add(1, std::memory_order_relaxed);
  calculationFlags = static_cast<uint16_t>(calculationFlags | bit);
  return true;
}

void KvtOrderCommission::countInsert(uint16_t& calculationFlags) {
  if (countOnce(calculationFlags, kCalcDeclarationInsert, insertCount_)) refreshDeclaration();
}

void KvtOrderCommission::countCancel(uint16_t& calculationFlags) {
  if (countOnce(calculationFlags, kCalcDeclarationCancel, cancelCount_)) refreshDeclaration();
}

// A trade raises the divisor, so the ratio falls: 30 messages go from 14 at 2 trades to 9 at 3,
// which may select another rate cell.
void KvtOrderCommission::countTrade(uint16_t& calculationFlags) {
  if (countOnce(calculationFlags, kCalcDeclarationTrade, tradeCount_)) refreshDeclaration();
}

// There is no order flag to test here, so a repeated call counts again.
void KvtOrderCommission::countQuoteDemand() {
  quoteDemandCount_.fetch_add(1, std::memory_order_relaxed);
  refreshDeclaration();
}

int32_t KvtOrderCommission::addDeclarationRate(const FtdInstrumentDeclarationRate& field) {
  return rateTable_.addRates(field);
}

// An order inserted and then canceled weighs two. The three loads are independent, so a reader on
// another thread may see one counter already raised and another not yet.
uint32_t KvtOrderCommission::messageAmount() const {
  return insertCount_.load(std::memory_order_relaxed) +
         cancelCount_.load(std::memory_order_relaxed) +
         quoteDemandCount_.load(std::memory_order_relaxed);
}

void KvtOrderCommission::refreshDeclaration() {
  if (instrument_ != nullptr && !instrument_->declarationFeeEnabled) return;
  if (rateTable_.isEmpty()) return;
  // A refresh can run before any message was counted; the lookup then prices one message.
  uint32_t amount = messageAmount();
  if (amount == 0) amount = 1;
  const uint32_t trades = tradeAmount();
  orderToTradeRatio_ = orderToTradeRatioOf(amount, trades);
  const KVTOrderCommissionRatio* cell = rateTable_.getDeclarationRate(amount, orderToTradeRatio_);
  // Without a matching cell the previous fee and delta stay and nothing is booked, though the
  // ratio is already the new one.
  if (cell == nullptr) {
    KVT_LOG_ERROR("declaration rate not found: %u, %.2f", amount, orderToTradeRatio_);
    return;
  }
  // Unsigned subtraction, so the cell's lower bound must not exceed the amount. With amount 120,
  // lower bound 100, rate 0.5 and base fee 10, the fee is 20 * 0.5 + 10 = 20.
  const uint32_t intoBand = amount - cell->amountLower;
  const double newFee = intoBand * cell->rate + cell->baseFee;
  // Must come before the store, because fee() still returns the old value here: a fee going from
  // 19.5 to 20 books 0.5.
  lastDelta_ = newFee - fee();
  fee_.store(newFee, std::memory_order_relaxed);
  KvtAccount* account = instrument_ == nullptr ? nullptr : instrument_->account();
  if (account != nullptr) account->addDeclarationFee(lastDelta_);
}

// Leaves the fee and the account untouched.
uint32_t KvtOrderCommission::updateOrderToTradeRatio() {
  uint32_t amount = messageAmount();
  if (amount == 0) amount = 1;
  const uint32_t trades = tradeAmount();
  orderToTradeRatio_ = orderToTradeRatioOf(amount, trades);
  return std::max<uint32_t>(trades, 1);
}

double KvtOrderCommission::nextRate() const {
  // The extra message enters both the band lookup and the ratio, while trades stay as counted:
  // after 99 messages the rate is looked up for 100.
  const uint32_t amount = messageAmount() + 1;
  const KVTOrderCommissionRatio* cell =
      rateTable_.getDeclarationRate(amount, orderToTradeRatioOf(amount, tradeAmount()));
  return cell == nullptr ? std::numeric_limits<double>::max() : cell->rate;
}

// The cast gives null when the instrument holds no counter or one of another type, so callers must
// check the result.
KvtOrderCommission* orderCommissionOf(KVTInstrumentInternal* instrument) {
  return instrument == nullptr
             ? nullptr
             : dynamic_cast<KvtOrderCommission*>(instrument->declarationFee.get());
}

const KvtOrderCommission* orderCommissionOf(const KVTInstrumentInternal* instrument) {
  return instrument == nullptr
             ? nullptr
             : dynamic_cast<const KvtOrderCommission*>(instrument->declarationFee.get());
}

}  // namespace kvt

// The exported declaration-fee accessors of the instrument. An instrument without rates reads
// as an empty table and no fee.
namespace {

const kvt::KvtOrderCommission* commissionOf(const KVTInstrument* instrument) {
  return kvt::orderCommissionOf(kvt::internalOf<kvt::KVTInstrumentInternal>(instrument));
}

}  // namespace

int KVTInstrument::getOrderCommissionRatioAmountLevelCount() const {
  const kvt::KvtOrderCommission* commission = commissionOf(this);
  return commission == nullptr ? 0 : commission->rateTable().amountLevelCount();
}

int KVTInstrument::getOrderCommissionRatioOTRLevelCount() const {
  const kvt::KvtOrderCommission* commission = commissionOf(this);
  return commission == nullptr ? 0 : commission->rateTable().otrLevelCount();
}

const KVTOrderCommissionRatio* KVTInstrument::getOrderCommissionRatio(int amountLevel,
                                                                      int otrLevel) const {
  const kvt::KvtOrderCommission* commission = commissionOf(this);
  return commission == nullptr
             ? nullptr
             : commission->rateTable().getDeclarationRateByPos(amountLevel, otrLevel);
}

double KVTInstrument::getOrderCommission() const {
  const kvt::KvtOrderCommission* commission = commissionOf(this);
  return commission == nullptr ? 0 : commission->fee();
}

// Both outputs are written in either case, and the result is 0 even without a commission object.
int KVTInstrument::getMessageAmount(uint32_t& amount, uint32_t& trades) const {
  const kvt::KvtOrderCommission* commission = commissionOf(this);
  amount = commission == nullptr ? 0 : commission->messageAmount();
  trades = commission == nullptr ? 0 : commission->tradeAmount();
  return 0;
}

double KVTInstrument::getNextOrderCommissionRate() const {
  const kvt::KvtOrderCommission* commission = commissionOf(this);
  // The same value nextRate() gives when no cell matches, so callers see one marker for no rate.
  return commission == nullptr ? std::numeric_limits<double>::max() : commission->nextRate();
}
