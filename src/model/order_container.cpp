/*
 * Keeps orders as handles in arrival order and in four ID maps, and turns requests, answers and
 * reports into changes of their records. An addOrder call takes a handle and a record from the
 * pool, fills the record, lists the handle and indexes the IDs it has; the apply calls later
 * update the record and index the IDs that arrive with an answer or report. lock_ is held only for
 * short steps on the list and maps, while findOrders reads a record under that record's own guard.
 * releaseOrder takes just the record away, so the handle stays in the list until clear() returns
 * it to the pool.
 */
#include "model/order_container.h"

#include <cstring>
#include <string>
#include <utility>

#include "foundation/log.h"
#include "model/instrument_container.h"
#include "model/model_results.h"
#include "model/order_codes.h"
#include "model/quote.h"
#include "model/record_search.h"
#include "model/record_text.h"

namespace kvt {
namespace {

// The map gives a pointer to its stored value, which may move when the map changes, so the handle
// is copied out here while the caller still holds lock_.
template <class Map, class Key>
KvtOrderHandle* lookUp(const Map& map, Key key) {
  KvtOrderHandle* const* found = map.find(key);
  return found == nullptr ? nullptr : *found;
}

/// What the order search compares, read in one step under the record's guard.
struct OrderView {
  char insertTime[9];
  uint8_t direction;
  uint8_t offsetFlag;
  uint8_t orderFlag;
  uint8_t orderType;
  uint8_t status;
  const KVTInstrumentInternal* instrument;
};

// The storage thread may be writing the record during a search. Copying all compared values under
// one hold of the guard keeps a match from mixing values of two updates, and the comparisons then
// run with the guard free.
OrderView viewOf(const KVTOrderInternal& order) {
  SpinGuard hold(order.guard);
  OrderView view{};
  std::memcpy(view.insertTime, order.insertTime, sizeof view.insertTime);
  view.direction = order.direction;
  view.offsetFlag = order.offsetFlag;
  view.orderFlag = order.orderFlag;
  view.orderType = order.orderType;
  view.status = order.orderStatus;
  view.instrument = order.instrumentRecord;
  return view;
}

// A direction filter is off for every value except buy and sell, unlike the other code filters,
// which are off only at kAnyCode.
bool isAnyDirection(uint8_t direction) {
  return direction != KVT_DIRECTION_BUY && direction != KVT_DIRECTION_SELL;
}

// A filter's offset, category or type with this value matches every order.
constexpr uint8_t kAnyCode = 255;

}  // namespace

// The first chunks are made here so that the first orders find memory ready. The result of init()
// is not needed: allocateOrder and allocateOrderInternal try for a chunk again when they find
// none.
KvtOrderContainer::KvtOrderContainer(KvtModelContext* context, KvtInstrumentContainer* instruments)
    : KvtDataContainer(context), instruments_(instruments) {
  pool_.init();
}

// Runs in the body, while the pool, list and maps are all still alive, because clear() gives the
// listed handles back to the pool.
KvtOrderContainer::~KvtOrderContainer() {
  reserved_ = 0;  // nothing fills the list again
  clear();
}

// The handle is not in the list yet, so callers must fill the record and then call list() before
// they add another order; otherwise two handles would get the same index.
KvtOrderHandle* KvtOrderContainer::newOrder() {
  KvtOrderHandle* handle = pool_.allocateOrder();
  if (handle == nullptr) return nullptr;
  KVTOrderInternal* record = pool_.allocateOrderInternal();
  if (record == nullptr) {
    // Without a record the handle is of no use, so it goes back and the pool is left with nothing
    // lost.
    pool_.releaseOrder(handle);
    return nullptr;
  }
  // A reused handle may still point at the record of its earlier order. attach() hands that one
  // back as it sets the new one, and it returns to the pool here; for a handle without an old
  // record the release gets null and does nothing.
  pool_.releaseOrderInternal(handle->attach(record));
  // Only this thread adds, so the count read here is the index the append gives.
  handle->setIndex(static_cast<uint32_t>(orders_.size()));
  return handle;
}

void KvtOrderContainer::list(KvtOrderHandle* handle) {
  SpinGuard guard(lock_);
  // Growing the vector copies it while lookups wait on the lock, which is what reserve() is there
  // to avoid.
  orders_.push_back(handle);
}

// Gives null when there is no instrument container or the ID is unknown; the order is added all
// the same. The callers ask for the warning on input fields and not on reports.
KVTInstrumentInternal* KvtOrderContainer::findInstrument(const char (&id)[31], bool warn) const {
  KVTInstrumentInternal* instrument =
      instruments_ == nullptr ? nullptr : instruments_->find(boundedText(id));
  if (instrument == nullptr && warn) {
    // The bounded view need not end in a zero byte, as %s requires, so the text is copied into a
    // string first.
    const std::string text(boundedText(id));
    KVT_LOG_WARN("instrument not found: %s", text.c_str());
  }
  return instrument;
}

// Reads the IDs from the record and not from the wire field, so the fill must be done before this
// call. Listing comes first, so an order found through a map is already at its index in the list.
KvtOrderHandle* KvtOrderContainer::listAndIndex(KvtOrderHandle* handle, bool exec) {
  list(handle);
  const KVTOrderInternal* order = handle->record();
  indexByLocalID(order->localOrderID, handle);
  indexBySysID(order->sysOrderID, handle);
  // Exec orders have a map of their own for exchange IDs, so an exec order and a normal order with
  // the same number do not hide each other.
  if (exec) {
    indexExecByExchangeOrderID(order->exchangeOrderID, handle);
  } else {
    indexByExchangeOrderID(order->exchangeOrderID, handle);
  }
  return handle;
}

KvtOrderHandle* KvtOrderContainer::addOrder(uint32_t, const FtdInputOrder& field) {
  KvtOrderHandle* handle = newOrder();
  if (handle == nullptr) return nullptr;
  handle->fillFromInputOrder(field);
  handle->setInstrument(findInstrument(field.InstrumentID, true));
  return listAndIndex(handle, false);
}

KvtOrderHandle* KvtOrderContainer::addOrder(uint32_t, const FtdOrder& field) {
  KvtOrderHandle* handle = newOrder();
  if (handle == nullptr) return nullptr;
  handle->fillFromOrder(field);
  handle->setInstrument(findInstrument(field.InstrumentID, false));
  return listAndIndex(handle, false);
}

KvtOrderHandle* KvtOrderContainer::addOrder(uint32_t, const FtdInputExecOrder& field) {
  KvtOrderHandle* handle = newOrder();
  if (handle == nullptr) return nullptr;
  handle->fillFromInputExecOrder(field);
  handle->setInstrument(findInstrument(field.instrumentID, true));
  return listAndIndex(handle, true);
}

KvtOrderHandle* KvtOrderContainer::addOrder(uint32_t, const FtdExecOrder& field) {
  KvtOrderHandle* handle = newOrder();
  if (handle == nullptr) return nullptr;
  handle->fillFromExecOrder(field);
  handle->setInstrument(findInstrument(field.instrumentID, false));
  return listAndIndex(handle, true);
}

// Only the local ID is indexed here. The system and exchange IDs are indexed by the apply calls
// when an answer or report brings them.
KvtOrderHandle* KvtOrderContainer::addOrder(uint32_t, const KVTOrderRequest& request) {
  KvtOrderHandle* handle = newOrder();
  if (handle == nullptr) return nullptr;
  handle->fillFromOrderRequest(request);
  list(handle);
  indexByLocalID(request.localOrderID, handle);
  return handle;
}

KvtOrderHandle* KvtOrderContainer::addOrder(uint32_t, const KVTExecOrderRequest& request) {
  KvtOrderHandle* handle = newOrder();
  if (handle == nullptr) return nullptr;
  handle->fillFromExecOrderRequest(request);
  list(handle);
  indexByLocalID(request.localOrderID, handle);
  return handle;
}

// The lock covers the lookup and not the use of the result: the handle may have lost its record
// through releaseOrder, so callers must check for one.
KvtOrderHandle* KvtOrderContainer::findByLocalID(int32_t localID) const {
  SpinGuard guard(lock_);
  return lookUp(byLocalID_, localID);
}
KvtOrderHandle* KvtOrderContainer::findBySysID(int32_t sysID) const {
  SpinGuard guard(lock_);
  return lookUp(bySysID_, sysID);
}
KvtOrderHandle* KvtOrderContainer::findByExchangeOrderID(int64_t exchangeOrderID) const {
  SpinGuard guard(lock_);
  return lookUp(byExchangeID_, exchangeOrderID);
}
KvtOrderHandle* KvtOrderContainer::findExecByExchangeOrderID(int64_t exchangeOrderID) const {
  SpinGuard guard(lock_);
  return lookUp(execByExchangeID_, exchangeOrderID);
}

void KvtOrderContainer::indexByLocalID(int32_t localID, KvtOrderHandle* handle) {
  if (handle == nullptr || !isIndexedLocalID(localID)) return;
  SpinGuard guard(lock_);
  // Unlike tryEmplace in the exchange ID maps, assign overwrites: if orders A and B both come with
  // local ID 12, a lookup of 12 gives B once B is indexed.
  byLocalID_.assign(localID, handle);
}

// The record remembers the ID it last offered and whether it holds the entry, so a repeated report
// can skip the lock. For example, normal order A offers 7 and gets the entry; leg B then offers 7
// and replaces A, whose holdsSysID turns false. A offering 7 again returns early, being normal; B
// returns early because it still holds the entry.
void KvtOrderContainer::indexBySysID(int32_t sysID, KvtOrderHandle* handle) {
  KVTOrderInternal* order = recordOf(handle);
  if (order == nullptr) return;
  const bool takesOver = order->orderFlag != kOrderFlagNormal;
  // Once offered, the ID is in the index for the rest of the day: offering it again changes
  // nothing for a normal order, nor for one whose entry it still is.
  KVTOrderInternal::IndexedIDs& indexed = order->indexed;
  if (indexed.hasSysID && indexed.sysID == sysID && (!takesOver || indexed.holdsSysID)) return;
  KvtOrderHandle* replaced = nullptr;
  bool holds = false;
  {
    SpinGuard guard(lock_);
    auto [entry, inserted] = bySysID_.tryEmplace(sysID, handle);
    // The replaced handle is only noted here; its record is updated after the lock is released,
    // since records are not written under it.
    if (!inserted && takesOver && *entry != handle) replaced = std::exchange(*entry, handle);
    holds = *entry == handle;
  }
  // The earlier order may have lost its record or offered another ID since. Its flag then speaks
  // of that other ID and must stay as it is.
  if (KVTOrderInternal* previous = recordOf(replaced);
      previous != nullptr && previous->indexed.sysID == sysID) {
    previous->indexed.holdsSysID = false;
  }
  indexed.sysID = sysID;
  indexed.hasSysID = true;
  indexed.holdsSysID = holds;
}

void KvtOrderContainer::indexByExchangeOrderID(int64_t exchangeOrderID, KvtOrderHandle* handle) {
  if (handle == nullptr || exchangeOrderID <= 0) return;
  KVTOrderInternal* order = handle->record();
  // Reports repeat the same ID many times over an order's life, and this check spares them the
  // lock.
  if (order != nullptr && order->indexed.exchangeID == exchangeOrderID) return;
  {
    SpinGuard guard(lock_);
    byExchangeID_.tryEmplace(exchangeOrderID, handle);
  }
  // Set even when another order already had the entry: the first order keeps it, so offering the
  // ID again could change nothing.
  if (order != nullptr) order->indexed.exchangeID = exchangeOrderID;
}

void KvtOrderContainer::indexExecByExchangeOrderID(int64_t exchangeOrderID,
                                                   KvtOrderHandle* handle) {
  if (handle == nullptr || exchangeOrderID <= 0) return;
  SpinGuard guard(lock_);
  // No mark is kept in the record for exec orders, so each call takes the lock; a repeated ID
  // leaves the entry as it was.
  execByExchangeID_.tryEmplace(exchangeOrderID, handle);
}

// The text is turned into a number first, and one that gives 0 or less is dropped by the numeric
// call.
void KvtOrderContainer::indexByExchangeOrderIDText(const IdentifierSlot& text,
                                                   KvtOrderHandle* handle) {
  indexByExchangeOrderID(identifierOf(text), handle);
}

void KvtOrderContainer::indexExecByExchangeOrderIDText(const IdentifierSlot& text,
                                                       KvtOrderHandle* handle) {
  indexExecByExchangeOrderID(identifierOf(text), handle);
}

KvtOrderHandle* KvtOrderContainer::applyInputOrderSysRsp(KvtOrderHandle* handle,
                                                         const FtdInputOrder& field,
                                                         int32_t errorID, AnswerFields fields) {
  if (handle == nullptr || !handle->hasRecord()) return handle;
  // The ID is indexed even when errorID reports a failure, so that a later error report, which
  // knows the order only by its system ID, can find it.
  indexBySysID(static_cast<int32_t>(field.OrderSystemNo.value), handle);
  return handle->applyInsertAnswer(field, errorID, KVT_ORDER_STATUS_RECEIVED,
                                   fields == AnswerFields::ToWrite);
}

// Works in the order of its data: the answer has to be applied before the exchange ID is indexed,
// because that ID is taken from the record and not from the field.
KvtOrderHandle* KvtOrderContainer::applyInputOrderRsp(KvtOrderHandle* handle,
                                                      const FtdInputOrder& field, int32_t errorID,
                                                      AnswerFields fields) {
  if (handle == nullptr || !handle->hasRecord()) return handle;
  indexBySysID(static_cast<int32_t>(field.OrderSystemNo.value), handle);
  handle->applyInsertAnswer(field, errorID, KVT_ORDER_STATUS_ACCEPTED,
                            fields == AnswerFields::ToWrite);
  // The record now holds the answer's exchange ID, read from its text once.
  indexByExchangeOrderID(handle->record()->exchangeOrderID, handle);
  return handle;
}

KvtOrderHandle* KvtOrderContainer::applyInputExecOrderSysRsp(KvtOrderHandle* handle,
                                                             const FtdInputExecOrder& field,
                                                             int32_t errorID) {
  if (handle == nullptr || !handle->hasRecord()) return handle;
  handle->setErrorID(errorID);
  indexBySysID(static_cast<int32_t>(field.systemOrderNo), handle);
  // Only a created order moves on to received. If a later answer or report came first, the order
  // keeps the status it has reached.
  if (errorID == 0 && handle->record()->orderStatus == KVT_ORDER_STATUS_CREATED) {
    handle->setStatus(KVT_ORDER_STATUS_RECEIVED);
  }
  return handle->refreshFromInputExecOrder(field);
}

KvtOrderHandle* KvtOrderContainer::applyInputExecOrderRsp(KvtOrderHandle* handle,
                                                          const FtdInputExecOrder& field,
                                                          int32_t errorID) {
  if (handle == nullptr || !handle->hasRecord()) return handle;
  handle->setErrorID(errorID);
  // The instrument is changed only when one is found, so an answer with an unknown or empty ID
  // does not wipe the link the order already has.
  if (KVTInstrumentInternal* instrument = findInstrument(field.instrumentID, false)) {
    handle->setInstrument(instrument);
  }
  indexBySysID(static_cast<int32_t>(field.systemOrderNo), handle);
  indexExecByExchangeOrderIDText(field.exchangeOrderID, handle);
  const uint8_t status = handle->record()->orderStatus;
  // Accepted may follow created directly, as the answer that sets received can be missing or late.
  // Any other status is further on and is not set back.
  if (errorID == 0 && (status == KVT_ORDER_STATUS_CREATED || status == KVT_ORDER_STATUS_RECEIVED)) {
    handle->setStatus(KVT_ORDER_STATUS_ACCEPTED);
  }
  // The status the exec result gives is the one that stays.
  return handle->updateFromInputExecOrder(field);
}

KvtOrderHandle* KvtOrderContainer::applyOrderReport(KvtOrderHandle* handle, const FtdOrder& field,
                                                    uint8_t history) {
  if (handle == nullptr || !handle->hasRecord()) return handle;
  handle->updateFromOrder(field, history);
  // The update comes first because both IDs are read back from the record. A report that brings no
  // new ID costs only the early returns of the two index calls.
  const KVTOrderInternal* order = handle->record();
  indexBySysID(order->sysOrderID, handle);
  indexByExchangeOrderID(order->exchangeOrderID, handle);
  return handle;
}

KvtOrderHandle* KvtOrderContainer::applyExecOrderReport(KvtOrderHandle* handle,
                                                        const FtdExecOrder& field) {
  if (handle == nullptr || !handle->hasRecord()) return handle;
  handle->setIDsFromExecOrder(field);
  indexBySysID(static_cast<int32_t>(field.systemOrderNo), handle);
  indexExecByExchangeOrderIDText(field.exchangeOrderID, handle);
  return handle;
}

// The rejected status is set last, so it stands whatever status the update took from the field. An
// unknown system ID gives null and a handle without a record is returned unchanged.
KvtOrderHandle* KvtOrderContainer::applyInputOrderErrorReport(const FtdInputOrder& field,
                                                              int32_t errorID) {
  KvtOrderHandle* handle = findBySysID(static_cast<int32_t>(field.OrderSystemNo.value));
  if (handle == nullptr || !handle->hasRecord()) return handle;
  handle->setErrorID(errorID);
  handle->updateFromInputOrder(field);
  return handle->setStatus(KVT_ORDER_STATUS_REJECTED);
}

KvtOrderHandle* KvtOrderContainer::applyInputExecOrderErrorReport(const FtdInputExecOrder& field,
                                                                  int32_t errorID) {
  KvtOrderHandle* handle = findBySysID(static_cast<int32_t>(field.systemOrderNo));
  if (handle == nullptr || !handle->hasRecord()) return handle;
  handle->setErrorID(errorID);
  handle->updateFromInputExecOrder(field);
  // The result character of an error report may read as queuing; the order is refused.
  return handle->setStatus(KVT_ORDER_STATUS_REJECTED);
}

int32_t KvtOrderContainer::releaseOrder(KvtOrderHandle* handle) {
  if (handle == nullptr) return kErrInvalidArgument;
  // The handle is parted from its record before the record is reset, so nobody who asks the handle
  // afterwards gets a record that is back in the pool. A second release finds null here and
  // reports success.
  KVTOrderInternal* record = handle->attach(nullptr);
  if (record == nullptr) return kModelOk;
  // Must come before the release, while the record still has its link to the quote; otherwise the
  // quote would go on pointing at a record that the pool may give to another order.
  if (record->quote != nullptr) record->quote->forgetOrder(record);
  pool_.releaseOrderInternal(record);
  return kModelOk;
}

size_t KvtOrderContainer::count() const {
  SpinGuard guard(lock_);
  return orders_.size();
}

KvtOrderHandle* KvtOrderContainer::getByIndex(uint64_t index) const {
  SpinGuard guard(lock_);
  return index < orders_.size() ? orders_[index] : nullptr;
}

// Takes the lock anew for each position, so a long search does not hold up the storage thread.
// Orders without a record are skipped, and the results point into live records, which may change
// or be released after the match.
uint32_t KvtOrderContainer::findOrders(const KVTOrderFilter& filter, uint32_t capacity,
                                       const KVTOrder** out) const {
  const RecordSearch search(filter.insertTimeFrom, filter.insertTimeTo, filter.instrument,
                            filter.product, filter.exchange);
  const uint8_t direction = filter.direction;
  const uint8_t offset = filter.offsetFlag;
  const uint8_t orderFlag = filter.orderCategory;
  const uint8_t orderType = filter.orderType;
  uint8_t statuses[4];
  std::memcpy(statuses, filter.statuses, sizeof statuses);

  const auto matchAt = [&](size_t i) -> const KVTOrder* {
    const KvtOrderHandle* handle = getByIndex(i);
    const KVTOrderInternal* order = handle == nullptr ? nullptr : handle->record();
    if (order == nullptr) return nullptr;
    const OrderView view = viewOf(*order);
    if (!search.timeMatches(view.insertTime)) return nullptr;
    if (!isAnyDirection(direction) && view.direction != direction) return nullptr;
    if (offset != kAnyCode && view.offsetFlag != offset) return nullptr;
    if (orderFlag != kAnyCode && view.orderFlag != orderFlag) return nullptr;
    if (orderType != kAnyCode && view.orderType != orderType) return nullptr;
    if (!statusMatches(statuses, view.status)) return nullptr;
    if (!search.placeMatches(view.instrument)) return nullptr;
    return order->publicPart();
  };
  // The count is read once, before the search, so orders added while it runs are left out.
  return collectMatches<KVTOrder>(count(), matchAt, capacity, out);
}

void KvtOrderContainer::reserve(size_t entries) {
  reserved_ = entries;
  // The new storage is allocated before the lock is taken. As `room` is declared before the guard,
  // whatever it holds at the end is freed after the lock is released.
  auto room = listWithRoom<std::vector<KvtOrderHandle*>>(entries);
  SpinGuard guard(lock_);
  takeRoom(orders_, room);
}

size_t KvtOrderContainer::capacity() const {
  SpinGuard guard(lock_);
  return orders_.capacity();
}

void KvtOrderContainer::clear() {
  // Unlinked under the lock, freed outside it; the empty list keeps the reserved room.
  auto dropped = listWithRoom<std::vector<KvtOrderHandle*>>(reserved_);
  FlatIdMap<int32_t, KvtOrderHandle*> droppedLocal;
  FlatIdMap<int32_t, KvtOrderHandle*> droppedSys;
  FlatIdMap<int64_t, KvtOrderHandle*> droppedExchange;
  FlatIdMap<int64_t, KvtOrderHandle*> droppedExec;
  {
    SpinGuard guard(lock_);
    // The list and all four maps are swapped under one hold of the lock, so no lookup can find an
    // ID whose handle has already left the list.
    dropped.swap(orders_);
    droppedLocal.swap(byLocalID_);
    droppedSys.swap(bySysID_);
    droppedExchange.swap(byExchangeID_);
    droppedExec.swap(execByExchangeID_);
  }
  // A handle keeps its record until it is given out again; the record goes back then. The
  // quotes go with the same reset, so no record keeps a link to one.
  for (KvtOrderHandle* handle : dropped) {
    handle->setQuote(nullptr);
    pool_.releaseOrder(handle);
  }
}

}  // namespace kvt
