// The instrument behind each local order ID, for cancels that name only the local ID: on an
// account trading on several exchanges the cancel must still reach the right exchange and
// channel, and know whether the ID belongs to an exec order.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <kvt/kvt_records.h>

#include "model/data_container.h"

namespace kvt {

struct KVTInstrumentInternal;

/// Two flat tables indexed directly by local ID, so a cancel by local ID costs one load. Each
/// entry is written and read on its own (the storage thread records orders, the user's threads
/// send and cancel), so each is an atomic word read without a lock. The tables are sized when
/// the session's data is ready, before the user sends; they are not resized while orders flow.
class KvtInputOrderCache : public KvtDataContainer {
 public:
  /// The exec kind an ID is marked with when an exec order used it; kinds run 0 to 4.
  static constexpr uint8_t kExecOrderMark = 1;

  using KvtDataContainer::KvtDataContainer;

  /// The account's answer on cancels by local ID, taken once the data is ready and only when
  /// the account supports them: the switches, the highest local ID and tables for it. False
  /// when the tables cannot be allocated: the highest local ID is then 0, so no ID is in range.
  bool configure(bool singleExchange, int32_t maxLocalID);
  /// Tables for IDs 1 to n, all empty, when n is at least 1 and differs from the size held;
  /// otherwise nothing. False when they cannot be allocated: the table then holds none.
  bool setCapacity(int32_t n);

  /// Records an order's instrument under its local ID (accounts on several exchanges only) and
  /// marks the IDs of exec orders. Null orders, and IDs outside 1 to the highest local ID or
  /// beyond the tables, change nothing.
  void addOrder(const KVTOrder* order, KVTInstrumentInternal* instrument);
  /// Records a quote's instrument under its local quote ID, as for orders.
  void addQuote(const KVTQuote* quote, KVTInstrumentInternal* instrument);
  /// Records the instrument under the local ID where the table keeps instruments; IDs out of
  /// range change nothing. Inline: every order insert runs it.
  void recordInstrument(int32_t localID, KVTInstrumentInternal* instrument) {
    const uint32_t slot = static_cast<uint32_t>(localID);
    if (slot - 1 < recordLimit_.load(std::memory_order_relaxed)) {
      instruments_[slot].store(instrument, std::memory_order_relaxed);
    }
  }
  /// The table keeps each ID's instrument: an account on several exchanges that cancels by
  /// local ID.
  bool keepsInstruments() const { return !singleExchange() && cancelByLocalID(); }

  /// The instrument last recorded under the ID; null when none or out of range.
  KVTInstrumentInternal* instrumentOf(int32_t localID) const;
  /// The exec kind the ID is marked with; 0 when none or out of range.
  uint8_t execFlagOf(int32_t localID) const;
  /// Marks an ID with the exec kind of the order that used it; out of range: nothing.
  void setExecFlag(int32_t localID, uint8_t execFlag);

  bool singleExchange() const { return singleExchange_.load(std::memory_order_relaxed) != 0; }
  bool cancelByLocalID() const { return cancelByLocalID_.load(std::memory_order_relaxed) != 0; }
  int32_t maxLocalID() const { return maxLocalID_.load(std::memory_order_relaxed); }
  uint32_t allocatedSize() const { return allocatedSize_; }

  /// The storage reset: every entry emptied and the switches as at construction; the tables
  /// keep their size for the next configuration.
  void clear() override;

 private:
  /// The table position of a local ID, or 0 when the ID is outside what is configured and
  /// allocated.
  size_t slotOf(int32_t localID) const;
  /// The highest ID whose instrument is recorded: the highest local ID, within the tables,
  /// while the table keeps instruments; else 0. Follows every change of the switches or size.
  void updateRecordLimit();

  std::atomic<uint8_t> singleExchange_{1};
  std::atomic<uint8_t> cancelByLocalID_{0};
  std::atomic<int32_t> maxLocalID_{0};
  std::atomic<uint32_t> recordLimit_{0};
  /// Entries 0 to allocatedSize_; entry 0 is never used.
  std::unique_ptr<std::atomic<KVTInstrumentInternal*>[]> instruments_;
  std::unique_ptr<std::atomic<uint8_t>[]> execFlags_;
  uint32_t allocatedSize_ = 0;
};

}  // namespace kvt
