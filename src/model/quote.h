// A market maker's two-sided quote: its record (the public quote inside), its two leg orders,
// and the status it takes from theirs.
#pragma once

#include <atomic>
#include <cstdint>

#include <kvt/kvt_records.h>
#include <kvt/kvt_requests.h>

#include "foundation/spin_lock.h"
#include "wire/ftd_fields_derived.h"

namespace kvt {

class KvtOrderHandle;
struct KVTInstrumentInternal;
struct KVTOrderInternal;

/// The quote status that the leg statuses give: the row is the bid leg's status, the column
/// the ask leg's, 9 for a missing leg; 255 keeps the current status. A leg status above 9
/// keeps it too.
uint8_t quoteStatusOf(uint8_t bidStatus, uint8_t askStatus, uint8_t current);
inline constexpr uint8_t kMissingLeg = 9;

/// Lives until the container is cleared. Written on the storage thread. The searched fields
/// change under `guard`; the links the accessors follow are atomic; user threads read the
/// public numbers without a lock.
struct KVTQuoteInternal : KVTQuote {
  KVTQuoteInternal();
  KVTQuoteInternal(const KVTQuoteInternal&) = delete;
  KVTQuoteInternal& operator=(const KVTQuoteInternal&) = delete;

  const KVTQuote* publicPart() const { return this; }

  /// Everything zero, channel and front unknown.
  void reset();
  KVTQuoteInternal* setIndex(uint32_t i);
  KVTQuoteInternal* setErrorID(int32_t id);
  KVTQuoteInternal* setQuoteStatus(uint8_t status);
  KVTQuoteInternal* setHistory(uint8_t history);
  KVTQuoteInternal* setInstrument(KVTInstrumentInternal* record);
  /// Links a leg to the order record the handle points at (null without one).
  KVTQuoteInternal* setBidOrder(KvtOrderHandle* handle);
  KVTQuoteInternal* setAskOrder(KvtOrderHandle* handle);
  /// Unlinks `order` from whichever leg holds it: the order's record goes back to the pool.
  void forgetOrder(const KVTOrderInternal* order);
  /// The status the legs give, when the table has one.
  void updateQuoteStatus();

  void setFromInputQuote(const KVTQuoteRequest& request);
  void setFromInputQuoteField(const FtdInputQuote& field);
  void updateFromInputQuoteField(const FtdInputQuote& field);
  void setFromQuoteReportField(const FtdQuote& field);
  void updateFromQuoteReportField(const FtdQuote& field);
  void setIDsFromQuoteReportField(const FtdQuote& field);

  KVTInstrumentInternal* instrument() const { return instrument_.load(std::memory_order_acquire); }
  KVTOrderInternal* bidOrder() const { return bidOrder_.load(std::memory_order_acquire); }
  KVTOrderInternal* askOrder() const { return askOrder_.load(std::memory_order_acquire); }

  uint32_t index = 0;
  int32_t errorID = 0;
  uint32_t kind = 0;
  mutable SpinLock guard;

 private:
  std::atomic<KVTInstrumentInternal*> instrument_{nullptr};
  std::atomic<KVTOrderInternal*> bidOrder_{nullptr};
  std::atomic<KVTOrderInternal*> askOrder_{nullptr};
};

}  // namespace kvt
