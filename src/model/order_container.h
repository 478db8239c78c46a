// The orders of the trading day: added from requests, answers and reports, found by local,
// system and exchange order ID, searched with the order filter, and released to the pool
// when finished.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <kvt/kvt_requests.h>

#include "foundation/spin_lock.h"
#include "model/data_container.h"
#include "model/flat_id_map.h"
#include "model/order.h"
#include "model/order_pool.h"

namespace kvt {

class KvtInstrumentContainer;

/// Written by the storage thread; user threads look orders up and search them. The spin lock
/// guards the list and the maps for each single step; records are written outside it. Every
/// lookup, insert and removal is a hash step, so the millionth order costs what the first did.
class KvtOrderContainer : public KvtDataContainer {
 public:
  explicit KvtOrderContainer(KvtModelContext* context = nullptr,
                             KvtInstrumentContainer* instruments = nullptr);
  ~KvtOrderContainer() override;

  void setInstrumentContainer(KvtInstrumentContainer* instruments) { instruments_ = instruments; }

  // A new order, listed and indexed; null when the pool gives nothing. The request ID is not
  // kept.
  KvtOrderHandle* addOrder(uint32_t requestID, const FtdInputOrder& field);
  KvtOrderHandle* addOrder(uint32_t requestID, const FtdOrder& field);
  KvtOrderHandle* addOrder(uint32_t requestID, const FtdInputExecOrder& field);
  KvtOrderHandle* addOrder(uint32_t requestID, const FtdExecOrder& field);
  KvtOrderHandle* addOrder(uint32_t requestID, const KVTOrderRequest& request);
  KvtOrderHandle* addOrder(uint32_t requestID, const KVTExecOrderRequest& request);

  KvtOrderHandle* findByLocalID(int32_t localID) const;
  KvtOrderHandle* findBySysID(int32_t sysID) const;
  KvtOrderHandle* findByExchangeOrderID(int64_t exchangeOrderID) const;
  KvtOrderHandle* findExecByExchangeOrderID(int64_t exchangeOrderID) const;

  /// Shared placeholder numbers are never indexed; otherwise the newest order takes the ID.
  void indexByLocalID(int32_t localID, KvtOrderHandle* handle);
  /// A normal order keeps the ID it had first; a quote's leg or an exec order takes it over.
  void indexBySysID(int32_t sysID, KvtOrderHandle* handle);
  /// Only IDs above 0; the first order keeps the ID.
  void indexByExchangeOrderID(int64_t exchangeOrderID, KvtOrderHandle* handle);
  void indexExecByExchangeOrderID(int64_t exchangeOrderID, KvtOrderHandle* handle);
  void indexByExchangeOrderIDText(const IdentifierSlot& text, KvtOrderHandle* handle);
  void indexExecByExchangeOrderIDText(const IdentifierSlot& text, KvtOrderHandle* handle);

  /// Whether an insert answer's numbers still have to be written into the record: a record
  /// just made from that same answer holds them already.
  enum class AnswerFields : bool { ToWrite, InRecord };

  // Answers and reports on the order found or added; a handle without a record changes
  // nothing. Each returns the handle.
  KvtOrderHandle* applyInputOrderSysRsp(KvtOrderHandle* handle, const FtdInputOrder& field,
                                        int32_t errorID,
                                        AnswerFields fields = AnswerFields::ToWrite);
  KvtOrderHandle* applyInputOrderRsp(KvtOrderHandle* handle, const FtdInputOrder& field,
                                     int32_t errorID, AnswerFields fields = AnswerFields::ToWrite);
  KvtOrderHandle* applyInputExecOrderSysRsp(KvtOrderHandle* handle, const FtdInputExecOrder& field,
                                            int32_t errorID);
  KvtOrderHandle* applyInputExecOrderRsp(KvtOrderHandle* handle, const FtdInputExecOrder& field,
                                         int32_t errorID);
  /// The whole report, traded volume and status included, with the history flag of the flow
  /// it came in, then the IDs it brings indexed.
  KvtOrderHandle* applyOrderReport(KvtOrderHandle* handle, const FtdOrder& field, uint8_t history);
  /// The exec order's IDs only; its executor applies the rest.
  KvtOrderHandle* applyExecOrderReport(KvtOrderHandle* handle, const FtdExecOrder& field);
  /// The order of the field's system ID, refreshed and rejected; null when unknown.
  KvtOrderHandle* applyInputOrderErrorReport(const FtdInputOrder& field, int32_t errorID);
  KvtOrderHandle* applyInputExecOrderErrorReport(const FtdInputExecOrder& field, int32_t errorID);

  int32_t onOrderUpdated(KvtOrderHandle*) { return 0; }

  /// The record goes back to the pool, its quote forgets it; the handle stays listed and
  /// indexed without a record. A null handle: -10001.
  int32_t releaseOrder(KvtOrderHandle* handle);

  size_t count() const;
  bool isEmpty() const { return count() == 0; }
  /// The handle at arrival position `index`; null outside the list.
  KvtOrderHandle* getByIndex(uint64_t index) const;

  /// Matches in arrival order; see RecordSearch. Writes at most `capacity` pointers.
  uint32_t findOrders(const KVTOrderFilter& filter, uint32_t capacity, const KVTOrder** out) const;

  /// The storage reset: the handles go back to the pool, the list and maps are emptied.
  void clear() override;
  /// Room for `entries` orders in the list, kept across resets, so that the day's growth does
  /// not copy the list under the lock.
  void reserve(size_t entries);
  /// The orders the list holds before it grows.
  size_t capacity() const;

 private:
  /// A handle with a fresh record at the next index; null when the pool gives nothing.
  KvtOrderHandle* newOrder();
  void list(KvtOrderHandle* handle);
  /// Lists a newly filled order and indexes it by its local, system and exchange IDs (exec
  /// orders by their own exchange IDs).
  KvtOrderHandle* listAndIndex(KvtOrderHandle* handle, bool exec);
  KVTInstrumentInternal* findInstrument(const char (&id)[31], bool warn) const;

  KvtInstrumentContainer* instruments_;
  KvtOrderPool pool_;
  mutable SpinLock lock_;
  std::vector<KvtOrderHandle*> orders_;
  std::atomic<size_t> reserved_{0};
  FlatIdMap<int32_t, KvtOrderHandle*> byLocalID_;
  FlatIdMap<int32_t, KvtOrderHandle*> bySysID_;
  FlatIdMap<int64_t, KvtOrderHandle*> byExchangeID_;
  FlatIdMap<int64_t, KvtOrderHandle*> execByExchangeID_;
};

}  // namespace kvt
