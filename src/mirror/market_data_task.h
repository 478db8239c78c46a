// The storage task of market data: the user's book updates and the market-data receiver's
// fields, applied to the instrument and its positions' valuation.
#pragma once

#include <cstdint>

#include "mirror/book_update.h"
#include "mirror/storage_task.h"
#include "wire/ftd_fields.h"

namespace kvt {

struct KVTInstrumentInternal;

/// Posted from the user's and the receiver's threads, run on the TCP worker.
class KvtMarketDataStorageTask : public KvtStorageTask {
 public:
  /// Event 900 storeMarketData, 901 storeMarketDataInternal, any other -10006.
  int doTask() override;

  /// The storage's reset count when the task was filled: a book update names its instrument
  /// by address, which a reset in between has freed.
  void setResetCount(uint64_t count) { resetCount_ = count; }

  int32_t storeMarketData(const KvtBookUpdate& update);
  int32_t storeMarketDataInternal(const FtdMarketData& field);

 private:
  /// Revalues the instrument at its reference price and tells the user when subscribed. A
  /// price that is no finite number is not used.
  void publish(KVTInstrumentInternal* instrument, double referencePrice);

  uint64_t resetCount_ = 0;
};

/// The price positions are valued at after a receiver field: the last price when something
/// traded today (options: when it is not 0), else the pre-settlement price.
double referencePriceOf(const FtdMarketData& field, bool isOptions);

}  // namespace kvt
