/*
 * Storage-thread calls build a quote, set its fields and then list it, after which up to three
 * maps index it by local, system and exchange ID. Later answers and reports change the same record
 * in place and add the IDs they bring. The list owns the records; the maps and the returned
 * pointers only borrow them, so they end with clear(). One spin lock covers each list or map step,
 * and each quote's own guard covers the fields the search reads, so a search walks by position
 * without holding the container lock throughout.
 */
#include "model/quote_container.h"

#include <cstring>
#include <string>

#include "foundation/log.h"
#include "model/instrument_container.h"
#include "model/order_codes.h"
#include "model/record_search.h"
#include "model/record_text.h"

namespace kvt {
namespace {

// Takes no lock itself: the finders call it with lock_ held, because an insertion may rehash the
// map during the search.
template <class Map, class Key>
KVTQuoteInternal* lookUp(const Map& map, Key key) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : it->second;
}

/// What the quote search compares, read in one step under the quote's guard.
struct QuoteView {
  char insertTime[9];
  uint8_t status;
};

// Copies time and status under one hold of the guard, so the search never pairs the time of one
// update with the status of another. The guard is free again before any comparison starts.
QuoteView viewOf(const KVTQuoteInternal& quote) {
  SpinGuard hold(quote.guard);
  QuoteView view{};
  std::memcpy(view.insertTime, quote.insertTime, sizeof view.insertTime);
  view.status = quote.quoteStatus;
  return view;
}

}  // namespace

// Publishes the quote: from here user threads can reach it through getByIndex and findQuotes, so
// callers fill it first. The raw pointer stays valid when the vector grows, since growth moves the
// owning pointers and not the records.
KVTQuoteInternal* KvtQuoteContainer::list(std::unique_ptr<KVTQuoteInternal> quote) {
  KVTQuoteInternal* listed = quote.get();
  SpinGuard guard(lock_);
  quotes_.push_back(std::move(quote));
  return listed;
}

template <class Field>
void KvtQuoteContainer::indexAll(KVTQuoteInternal* quote, const Field& field) {
  // The wire numbers are cast to the signed key type of the maps, the same type the finders take:
  // 3000000000 is filed under -1294967296.
  indexByLocalID(static_cast<int32_t>(field.localOrderNo), quote);
  indexBySysID(static_cast<int32_t>(field.systemOrderNo), quote);
  indexExchangeQuoteIDText(field.exchangeOrderID, quote);
}

KVTQuoteInternal* KvtQuoteContainer::addQuote(uint32_t, const FtdInputQuote& field) {
  auto quote = std::make_unique<KVTQuoteInternal>();
  // Only this thread adds, so the count read here is the index the append gives.
  quote->setIndex(static_cast<uint32_t>(quotes_.size()));
  quote->setFromInputQuoteField(field);
  KVTInstrumentInternal* instrument =
      instruments_ == nullptr ? nullptr : instruments_->find(boundedText(field.instrumentID));
  if (instrument == nullptr) {
    // The member may fill its array without a zero byte, so the text is copied into a string to
    // get the terminator that %s needs.
    const std::string id(boundedText(field.instrumentID));
    KVT_LOG_WARN("instrument not found: %s", id.c_str());
  }
  quote->setInstrument(instrument);
  // Listing comes after the instrument link, so a search filtered by instrument never meets this
  // quote before its link is set.
  KVTQuoteInternal* added = list(std::move(quote));
  indexAll(added, field);
  return added;
}

KVTQuoteInternal* KvtQuoteContainer::addQuoteFromReport(uint32_t, const FtdQuote& field) {
  auto quote = std::make_unique<KVTQuoteInternal>();
  quote->setIndex(static_cast<uint32_t>(quotes_.size()));
  quote->setFromQuoteReportField(field);
  // Unlike addQuote, an unknown instrument is passed over without a warning; the quote is still
  // listed and indexed.
  if (instruments_ != nullptr) {
    if (KVTInstrumentInternal* instrument = instruments_->find(boundedText(field.instrumentID))) {
      quote->setInstrument(instrument);
    }
  }
  KVTQuoteInternal* added = list(std::move(quote));
  indexAll(added, field);
  return added;
}

KVTQuoteInternal* KvtQuoteContainer::addQuoteFromInput(uint32_t, const KVTQuoteRequest& request) {
  auto quote = std::make_unique<KVTQuoteInternal>();
  quote->setIndex(static_cast<uint32_t>(quotes_.size()));
  quote->setFromInputQuote(request);
  KVTQuoteInternal* added = list(std::move(quote));
  // Only the local ID is indexed here. The system and exchange IDs enter their maps through the
  // later updates, which need the quote pointer that findByLocalID can supply.
  indexByLocalID(request.localOrderID, added);
  return added;
}

KVTQuoteInternal* KvtQuoteContainer::updateInputQuoteSysRsp(KVTQuoteInternal* quote,
                                                            const FtdInputQuote& field,
                                                            int32_t errorID) {
  if (quote == nullptr) return nullptr;
  quote->setErrorID(errorID);
  indexBySysID(static_cast<int32_t>(field.systemOrderNo), quote);
  // Moves forward from CREATED only, so an answer that comes after the quote was accepted or
  // rejected does not set it back to RECEIVED. With a nonzero error the status is left alone here.
  if (errorID == 0 && quote->quoteStatus == KVT_ORDER_STATUS_CREATED) {
    quote->setQuoteStatus(KVT_ORDER_STATUS_RECEIVED);
  }
  quote->updateFromInputQuoteField(field);
  return quote;
}

KVTQuoteInternal* KvtQuoteContainer::updateInputQuoteRsp(KVTQuoteInternal* quote,
                                                         const FtdInputQuote& field,
                                                         int32_t errorID) {
  if (quote == nullptr) return nullptr;
  quote->setErrorID(errorID);
  indexBySysID(static_cast<int32_t>(field.systemOrderNo), quote);
  indexExchangeQuoteIDText(field.exchangeOrderID, quote);
  const uint8_t status = quote->quoteStatus;
  // CREATED is allowed as well as RECEIVED, so the quote is accepted even when the earlier system
  // answer has not been handled. Any other status stays: a quote already rejected is not revived
  // by a late answer.
  if (errorID == 0 && (status == KVT_ORDER_STATUS_CREATED || status == KVT_ORDER_STATUS_RECEIVED)) {
    quote->setQuoteStatus(KVT_ORDER_STATUS_ACCEPTED);
  }
  quote->updateFromInputQuoteField(field);
  return quote;
}

// Takes over the report's IDs and indexes them; this step itself sets neither error ID nor quote
// status.
KVTQuoteInternal* KvtQuoteContainer::updateQuoteReport(KVTQuoteInternal* quote,
                                                       const FtdQuote& report) {
  if (quote == nullptr) return nullptr;
  quote->setIDsFromQuoteReportField(report);
  indexBySysID(static_cast<int32_t>(report.systemOrderNo), quote);
  indexExchangeQuoteIDText(report.exchangeOrderID, quote);
  return quote;
}

KVTQuoteInternal* KvtQuoteContainer::updateInputQuoteError(const FtdInputQuote& field,
                                                           int32_t errorID) {
  // The system ID is the sole key used here, so the error reaches a quote only if an earlier add
  // or update indexed that ID.
  KVTQuoteInternal* quote = findBySysID(static_cast<int32_t>(field.systemOrderNo));
  if (quote == nullptr) return nullptr;
  quote->setErrorID(errorID);
  quote->updateFromInputQuoteField(field);
  // Rejects from whatever status the quote had, without the checks of the two answer methods, and
  // comes last so that the field update before it cannot replace the status.
  return quote->setQuoteStatus(KVT_ORDER_STATUS_REJECTED);
}

KVTQuoteInternal* KvtQuoteContainer::findByLocalID(int32_t localID) const {
  SpinGuard guard(lock_);
  return lookUp(byLocalID_, localID);
}
KVTQuoteInternal* KvtQuoteContainer::findBySysID(int32_t sysID) const {
  SpinGuard guard(lock_);
  return lookUp(bySysID_, sysID);
}
KVTQuoteInternal* KvtQuoteContainer::findByExchangeQuoteID(int64_t exchangeQuoteID) const {
  SpinGuard guard(lock_);
  return lookUp(byExchangeID_, exchangeQuoteID);
}
KVTQuoteInternal* KvtQuoteContainer::getByIndex(uint64_t index) const {
  SpinGuard guard(lock_);
  // Indexes run from 0 to size - 1; with 3 quotes, index 3 gives null.
  return index < quotes_.size() ? quotes_[index].get() : nullptr;
}
size_t KvtQuoteContainer::count() const {
  SpinGuard guard(lock_);
  return quotes_.size();
}

void KvtQuoteContainer::indexByLocalID(int32_t localID, KVTQuoteInternal* quote) {
  if (quote == nullptr || !isIndexedLocalID(localID)) return;
  SpinGuard guard(lock_);
  // Assignment replaces an earlier entry: if quotes A and B both use local ID 7, the later B is
  // found, while A stays reachable by index and its other IDs.
  byLocalID_[localID] = quote;
}

void KvtQuoteContainer::indexBySysID(int32_t sysID, KVTQuoteInternal* quote) {
  if (quote == nullptr) return;
  SpinGuard guard(lock_);
  // try_emplace leaves an existing entry alone, so repeated answers and reports for one quote can
  // call this freely.
  bySysID_.try_emplace(sysID, quote);
}

void KvtQuoteContainer::indexByExchangeQuoteID(int64_t exchangeQuoteID, KVTQuoteInternal* quote) {
  if (quote == nullptr || exchangeQuoteID <= 0) return;
  SpinGuard guard(lock_);
  byExchangeID_.try_emplace(exchangeQuoteID, quote);
}

void KvtQuoteContainer::indexExchangeQuoteIDText(const IdentifierSlot& text,
                                                 KVTQuoteInternal* quote) {
  indexByExchangeQuoteID(identifierOf(text), quote);
}

uint32_t KvtQuoteContainer::findQuotes(const KVTQuoteFilter& filter, uint32_t capacity,
                                       const KVTQuote** out) const {
  // Parses the time bounds once, before the walk, instead of once per quote.
  const RecordSearch search(filter.insertTimeFrom, filter.insertTimeTo, filter.instrument,
                            filter.product, filter.exchange);
  uint8_t statuses[4];
  std::memcpy(statuses, filter.statuses, sizeof statuses);

  const auto matchAt = [&](size_t i) -> const KVTQuote* {
    // Each position takes the container lock anew and releases it before the quote's guard is
    // taken, so the two are never held together. A list that has become shorter gives null, which
    // counts as no match.
    const KVTQuoteInternal* quote = getByIndex(i);
    if (quote == nullptr) return nullptr;
    const QuoteView view = viewOf(*quote);
    if (!search.timeMatches(view.insertTime)) return nullptr;
    if (!statusMatches(statuses, view.status)) return nullptr;
    if (!search.placeMatches(quote->instrument())) return nullptr;
    return quote->publicPart();
  };
  // The count is read once, so quotes added during the walk are not visited. The result may exceed
  // capacity: with 5 matches and capacity 2, two pointers are written and 5 is returned.
  return collectMatches<KVTQuote>(count(), matchAt, capacity, out);
}

void KvtQuoteContainer::clear() {
  // Declared outside the locked block so that the swapped-out records and map nodes are freed
  // after the lock is released; user threads then spin only for four swaps. Every quote pointer
  // handed out earlier is invalid afterwards.
  std::vector<std::unique_ptr<KVTQuoteInternal>> dropped;
  std::unordered_map<int32_t, KVTQuoteInternal*> droppedLocal;
  std::unordered_map<int32_t, KVTQuoteInternal*> droppedSys;
  std::unordered_map<int64_t, KVTQuoteInternal*> droppedExchange;
  {
    SpinGuard guard(lock_);
    dropped.swap(quotes_);
    droppedLocal.swap(byLocalID_);
    droppedSys.swap(bySysID_);
    droppedExchange.swap(byExchangeID_);
  }
}

}  // namespace kvt
