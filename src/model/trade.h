// A trade of the trading day: its record (the public trade inside), the link to its order,
// the other side of a self-trade, and the position details it closed.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include <kvt/kvt_records.h>

#include "wire/ftd_fields.h"

namespace kvt {

class KvtOrderHandle;
struct KVTInstrumentInternal;
struct KVTOrderInternal;

/// The share of one position detail that a closing trade took.
struct ClosedDetail {
  const KVTPositionDetail* detail;
  uint32_t volume;
};

/// Lives until the container is cleared. Written on the storage thread; user threads read
/// the public numbers without a lock, the order link through an atomic handle pointer.
struct KVTTradeInternal : KVTTrade {
  KVTTradeInternal();
  KVTTradeInternal(const KVTTradeInternal&) = delete;
  KVTTradeInternal& operator=(const KVTTradeInternal&) = delete;

  const KVTTrade* publicPart() const { return this; }

  /// Everything zero (hedge flag included), as a scratch record starts each report.
  void reset();
  KVTTradeInternal* setIndex(uint32_t i);
  KVTTradeInternal* setHistory(uint8_t history);
  /// Identifiers, price, volume, time and codes of a trade report; margin and commission 0.
  void setFromTradeField(const FtdTrade& field);

  /// Links the order once; a null handle or a second order is logged and changes nothing.
  void setOrder(KvtOrderHandle* handle);
  /// Pairs this record with the other side of a self-trade, once.
  void matchTrade(KVTTradeInternal* other);

  /// The instrument of the trade's order; null when the trade has no order, the order no
  /// record or the record no instrument.
  KVTInstrumentInternal* getInstrument() const;
  KvtOrderHandle* orderHandle() const { return orderHandle_.load(std::memory_order_acquire); }

  KVTOrderInternal* orderRecord = nullptr;
  uint32_t index = 0;
  uint8_t hedgeFlag;
  uint32_t localOrderID = 0;
  uint32_t sysOrderID = 0;
  int64_t exchangeOrderID = 0;
  /// Appended by the position calculators, read by the margin calculators.
  std::vector<ClosedDetail> closedDetails;
  KVTTradeInternal* matched = nullptr;

 private:
  std::atomic<KvtOrderHandle*> orderHandle_{nullptr};
};

}  // namespace kvt
