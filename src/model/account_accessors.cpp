// The exported accessors of the account record.
#include "model/account.h"
#include "model/public_part.h"

namespace kvt {
namespace {

// Recovers the record behind an exported account. The accessors below use the result without a
// check, so they must be called on an account that belongs to a KvtAccount record.
const KvtAccount* owner(const KVTAccount* account) {
  return internalOf<KvtAccount>(account);
}

}  // namespace
}  // namespace kvt

using kvt::owner;

int KVTAccount::getOrderCount() const {
  return owner(this)->liveOrderCount();
}
// Reads the same live orders that getOrderCount counts, so `i` belongs with that count and not
// with a count of other orders.
const KVTOrder* KVTAccount::getOrder(int i) const {
  return owner(this)->liveOrder(i);
}
int KVTAccount::getPrePositionCount() const {
  return owner(this)->prePositionCount();
}
const KVTPrePosition* KVTAccount::getPrePosition(int i) const {
  return owner(this)->prePosition(i);
}
int KVTAccount::getPositionCount() const {
  return owner(this)->positionCount();
}
const KVTPosition* KVTAccount::getPosition(int i) const {
  return owner(this)->position(i);
}
int KVTAccount::getTradeCount() const {
  return owner(this)->tradeCount();
}
// No range check here: `i` goes to the record as it is, and the record decides what an index
// outside the count gives.
const KVTTrade* KVTAccount::getTrade(int i) const {
  return owner(this)->trade(i);
}
int KVTAccount::getCashInOutCount() const {
  return owner(this)->cashInOutCount();
}
const KVTCashInOut* KVTAccount::getCashInOut(int i) const {
  return owner(this)->cashInOut(i);
}
int KVTAccount::getCombPositionCount() const {
  return owner(this)->combPositionCount();
}
const KVTCombPosition* KVTAccount::getCombPosition(int i) const {
  return owner(this)->combPosition(i);
}
// A nonzero field of any value reads as true.
bool KVTAccount::isSupportCancelOrderByLocalID() const {
  return owner(this)->cancelOrderByLocalID != 0;
}
uint32_t KVTAccount::getMaxAllowedLocalOrderID() const {
  return owner(this)->maxAllowedLocalOrderID;
}
int KVTAccount::getMarginType() const {
  return owner(this)->getMarginType();
}
