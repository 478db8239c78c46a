// An order of the trading day: its record (the public order inside), and the handle through
// which the rest of the system passes it, fills it from requests and wire fields, and asks
// whether it still has a record.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include <kvt/kvt_records.h>
#include <kvt/kvt_requests.h>

#include "foundation/spin_lock.h"
#include "model/order_calc_flags.h"
#include "wire/ftd_fields.h"
#include "wire/ftd_fields_derived.h"

namespace kvt {

class KvtOrderHandle;
struct KVTInstrumentInternal;
struct KVTQuoteInternal;
struct KVTTradeInternal;

/// Pool-allocated; its address stays valid until the container's pool is destroyed. Written
/// on the storage thread. The fields the searches compare, and the trade list, change under
/// `guard`; user threads read the public numbers without it.
struct KVTOrderInternal : KVTOrder {
  KVTOrderInternal();
  KVTOrderInternal(const KVTOrderInternal&) = delete;
  KVTOrderInternal& operator=(const KVTOrderInternal&) = delete;

  const KVTOrder* publicPart() const { return this; }

  /// Every field zero, hedge flag 1; the trade list keeps its storage, the calculation flags
  /// above the used bits stay.
  void resetForPool();

  // Readers of the trade list for the exported accessors, each under the guard.
  int tradeCount() const;
  const KVTTrade* trade(int i) const;

  KvtOrderHandle* handle = nullptr;
  KVTInstrumentInternal* instrumentRecord = nullptr;
  uint32_t index = 0;
  int32_t errorID = 0;
  uint8_t hedgeFlag;
  uint8_t insertType = 0;
  uint32_t kind = 0;
  uint16_t calcFlags = 0;
  uint8_t execResult = 0;
  double execMinProfit = 0;
  KVTQuoteInternal* quote = nullptr;
  /// The order's place in the account's list of live orders, written under the account's lock.
  static constexpr int32_t kNotListed = -1;
  int32_t accountSlot = kNotListed;
  /// The system and exchange IDs the order container has indexed the order by, so that a later
  /// answer that brings the same IDs leaves the indexes alone. Written on the storage thread.
  struct IndexedIDs {
    int64_t exchangeID = 0;  // 0: none; the exchange index takes IDs above 0 only
    int32_t sysID = 0;
    bool hasSysID = false;    // the order offered `sysID` to the index
    bool holdsSysID = false;  // and the index's entry for it is still this order
  };
  IndexedIDs indexed;

  mutable SpinLock guard;
  /// The order's trades in arrival order. Most orders fill in one trade: the first is held in
  /// place, and only a second one allocates.
  class TradeList {
   public:
    void add(const KVTTrade* trade) {
      if (count_ == 0) {
        first_ = trade;
      } else {
        later_.push_back(trade);
      }
      ++count_;
    }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    /// How many trades the list holds before it allocates again.
    size_t capacity() const { return 1 + later_.capacity(); }
    const KVTTrade* operator[](size_t i) const { return i == 0 ? first_ : later_[i - 1]; }
    /// Keeps the room of the later trades for the record's next order.
    void clear() {
      first_ = nullptr;
      later_.clear();
      count_ = 0;
    }

   private:
    const KVTTrade* first_ = nullptr;
    std::vector<const KVTTrade*> later_;
    size_t count_ = 0;
  };
  TradeList trades;
};

/// Holds one pointer to the order's record, or null once the record went back to the pool.
/// The handle itself lives as long as the container, so a holder can always ask. Every
/// operation on a handle without a record changes nothing.
class KvtOrderHandle {
 public:
  KvtOrderHandle() = default;
  KvtOrderHandle(const KvtOrderHandle&) = delete;
  KvtOrderHandle& operator=(const KvtOrderHandle&) = delete;

  KVTOrderInternal* record() const { return record_.load(std::memory_order_acquire); }
  bool hasRecord() const { return record() != nullptr; }

  /// Points the handle at `record` and gives the record it pointed at before. A new record
  /// gets its back-link, hedge flag 1, status created and unknown channel and front.
  KVTOrderInternal* attach(KVTOrderInternal* record);
  /// Zeroes the record, then back-link, hedge flag 1, status unset, unknown channel and front.
  void reset();

  KvtOrderHandle* setIndex(uint32_t index);
  KvtOrderHandle* setStatus(uint8_t status);
  KvtOrderHandle* setHistory(uint8_t history);
  KvtOrderHandle* setErrorID(int32_t errorID);
  /// Both the record's link and the public instrument pointer; null clears them.
  KvtOrderHandle* setInstrument(KVTInstrumentInternal* instrument);
  KvtOrderHandle* setQuote(KVTQuoteInternal* quote);
  /// Appends the trade's public part to the order's trades; -1 for a null trade, else 0.
  int addTrade(const KVTTradeInternal* trade);

  // Fillers start a record, updaters rewrite it.
  KvtOrderHandle* fillFromOrderRequest(const KVTOrderRequest& request);
  KvtOrderHandle* fillFromExecOrderRequest(const KVTExecOrderRequest& request);
  KvtOrderHandle* fillFromInputOrder(const FtdInputOrder& field);
  KvtOrderHandle* fillFromOrder(const FtdOrder& field);
  KvtOrderHandle* fillFromInputExecOrder(const FtdInputExecOrder& field);
  KvtOrderHandle* fillFromExecOrder(const FtdExecOrder& field);
  KvtOrderHandle* updateFromInputOrder(const FtdInputOrder& field);
  /// One answer to the order's insert, in one step under the guard, so that a reader sees all
  /// of it or none: its error; when it has none, the status `status` for an order still
  /// created, or received when `status` is accepted; and, `withFields`, the answer's fields.
  KvtOrderHandle* applyInsertAnswer(const FtdInputOrder& field, int32_t errorID, uint8_t status,
                                    bool withFields);
  KvtOrderHandle* updateFromOrder(const FtdOrder& field);
  /// As above, with the history flag of the flow the report came in, in the same step.
  KvtOrderHandle* updateFromOrder(const FtdOrder& field, uint8_t history);
  KvtOrderHandle* updateFromInputExecOrder(const FtdInputExecOrder& field);
  /// As updateFromInputExecOrder, but the result, status, price and volumes stay.
  KvtOrderHandle* refreshFromInputExecOrder(const FtdInputExecOrder& field);
  KvtOrderHandle* updateFromExecOrder(const FtdExecOrder& field);

  // System and exchange order IDs only.
  KvtOrderHandle* setIDsFromInputExecOrder(const FtdInputExecOrder& field);
  KvtOrderHandle* setIDsFromExecOrder(const FtdExecOrder& field);
  KvtOrderHandle* setExchangeOrderIDFromTrade(const FtdTrade& field);

  // Declaration counts on the instrument's declaration-fee state: normal orders with a known
  // instrument only; the counter counts each kind once per order.
  void countInsertDeclaration();
  /// Counts the insert first when it was not counted yet.
  void countCancelDeclaration();
  void countTradeDeclaration();

 private:
  /// Runs `write` on the record under its guard; nothing without a record.
  template <class Write>
  KvtOrderHandle* write(Write&& write);

  std::atomic<KVTOrderInternal*> record_{nullptr};
};

/// The record a handle points at; null for no handle or a handle without a record.
inline KVTOrderInternal* recordOf(const KvtOrderHandle* handle) {
  return handle == nullptr ? nullptr : handle->record();
}

}  // namespace kvt
