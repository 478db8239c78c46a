// The quotes of the trading day: added from requests, answers and reports, found by local,
// system and exchange quote ID, and searched with the quote filter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <kvt/kvt_requests.h>

#include "foundation/spin_lock.h"
#include "model/data_container.h"
#include "model/quote.h"

namespace kvt {

class KvtInstrumentContainer;

/// Written by the storage thread; user threads look quotes up and search them. The spin lock
/// guards the list and the maps for each single step.
class KvtQuoteContainer : public KvtDataContainer {
 public:
  explicit KvtQuoteContainer(KvtModelContext* context = nullptr,
                             KvtInstrumentContainer* instruments = nullptr)
      : KvtDataContainer(context), instruments_(instruments) {}
  ~KvtQuoteContainer() override { clear(); }

  void setInstrumentContainer(KvtInstrumentContainer* instruments) { instruments_ = instruments; }

  // A new quote, listed and indexed; the request ID is not kept.
  /// An unknown instrument is logged and the quote kept without one.
  KVTQuoteInternal* addQuote(uint32_t requestID, const FtdInputQuote& field);
  KVTQuoteInternal* addQuoteFromReport(uint32_t requestID, const FtdQuote& field);
  KVTQuoteInternal* addQuoteFromInput(uint32_t requestID, const KVTQuoteRequest& request);

  KVTQuoteInternal* updateInputQuoteSysRsp(KVTQuoteInternal* quote, const FtdInputQuote& field,
                                           int32_t errorID);
  KVTQuoteInternal* updateInputQuoteRsp(KVTQuoteInternal* quote, const FtdInputQuote& field,
                                        int32_t errorID);
  KVTQuoteInternal* updateQuoteReport(KVTQuoteInternal* quote, const FtdQuote& report);
  /// The quote of the field's system ID, refreshed and rejected; null when unknown.
  KVTQuoteInternal* updateInputQuoteError(const FtdInputQuote& field, int32_t errorID);

  KVTQuoteInternal* findByLocalID(int32_t localID) const;
  KVTQuoteInternal* findBySysID(int32_t sysID) const;
  KVTQuoteInternal* findByExchangeQuoteID(int64_t exchangeQuoteID) const;
  KVTQuoteInternal* getByIndex(uint64_t index) const;
  size_t count() const;
  bool isEmpty() const { return count() == 0; }

  /// Shared placeholder numbers are never indexed; otherwise the newest quote takes the ID.
  void indexByLocalID(int32_t localID, KVTQuoteInternal* quote);
  /// The first quote keeps the ID.
  void indexBySysID(int32_t sysID, KVTQuoteInternal* quote);
  /// Only IDs above 0; the first quote keeps the ID.
  void indexByExchangeQuoteID(int64_t exchangeQuoteID, KVTQuoteInternal* quote);
  void indexExchangeQuoteIDText(const IdentifierSlot& text, KVTQuoteInternal* quote);

  /// Matches in arrival order on insert time, status and the quote's own instrument.
  uint32_t findQuotes(const KVTQuoteFilter& filter, uint32_t capacity, const KVTQuote** out) const;

  void clear() override;

 private:
  KVTQuoteInternal* list(std::unique_ptr<KVTQuoteInternal> quote);
  template <class Field>
  void indexAll(KVTQuoteInternal* quote, const Field& field);

  KvtInstrumentContainer* instruments_;
  mutable SpinLock lock_;
  std::vector<std::unique_ptr<KVTQuoteInternal>> quotes_;
  std::unordered_map<int32_t, KVTQuoteInternal*> byLocalID_;
  std::unordered_map<int32_t, KVTQuoteInternal*> bySysID_;
  std::unordered_map<int64_t, KVTQuoteInternal*> byExchangeID_;
};

}  // namespace kvt
