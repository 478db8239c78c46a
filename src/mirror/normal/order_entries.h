// What orders and exec orders share as kinds of the Normal entry flow: both are handles of
// the order container, listed among the account's live orders and recorded in the local-ID
// table.
#pragma once

#include <cstdint>

#include "foundation/log.h"
#include "mirror/executor.h"
#include "mirror/normal/order_calculation.h"
#include "mirror/session_storage.h"
#include "mirror/trading_event.h"
#include "model/instrument.h"
#include "model/order.h"

// An error line while the event is a fault, an info line while the session expects it.
#define KVT_LOG_ERROR_OR_INFO(asError, format, ...) \
  do {                                              \
    if (asError) {                                  \
      KVT_LOG_ERROR(format, __VA_ARGS__);           \
    } else {                                        \
      KVT_LOG_INFO(format, __VA_ARGS__);            \
    }                                               \
  } while (0)

namespace kvt {

/// The two legs of a quote are orders whose system IDs follow the quote's: the bid leg's is one
/// above it, the ask leg's two above.
inline constexpr int32_t kBidLegAfterQuote = 1;
inline constexpr int32_t kAskLegAfterQuote = 2;

/// The error text of the event's answer, ended within its field; empty without an error
/// record.
struct ErrorText {
  char text[sizeof(FtdRspInfo::ErrorMsg) + 1];
};
ErrorText errorMessageOf(const KvtStorageTask& task);

/// The steps on an order handle that the entry flow asks of orders and exec orders alike.
class OrderHandleEntries {
 public:
  using Entry = KvtOrderHandle*;

  OrderHandleEntries(const KvtStorageTaskExecutor& executor, KvtSessionStorage& storage)
      : executor_(executor), storage_(storage) {}

  Entry find(int32_t sysID) const { return storage_.orders().findBySysID(sysID); }
  bool released(Entry entry) const { return !entry->hasRecord(); }
  bool hasInstrument(Entry entry) const { return entry->record()->instrumentRecord != nullptr; }
  void listLive(Entry entry) { storage_.accountRecord().addOrder(entry->record()); }
  void addToInputCache(Entry entry) {
    KVTOrderInternal* order = entry->record();
    storage_.inputOrderCache().addOrder(order->publicPart(), order->instrumentRecord);
  }
  uint8_t status(Entry entry) const { return entry->record()->orderStatus; }
  void setStatus(Entry entry, uint8_t status) { entry->setStatus(status); }
  void setHistory(Entry entry, uint8_t history) { entry->setHistory(history); }

  /// The calculators the event may drive for the order.
  OrderCalculators calculators(const KvtOrderHandle& entry) const {
    const KVTOrderInternal* order = entry.record();
    if (order == nullptr) return {};
    return calculatorsOf(order->instrumentRecord,
                         calculationAllowed(*executor_.task(), order->historyFlag));
  }

 protected:
  const KvtStorageTaskExecutor& executor_;
  KvtSessionStorage& storage_;
};

}  // namespace kvt
