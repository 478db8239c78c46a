/*
 * Applies quote answers, refusals and reports to the session's quote container and counts quote
 * demands. Answers and refusals pass through runFlow and NormalEntryFlow with QuoteEntries as the
 * adapter, much as orders do, but a quote itself freezes nothing here and is not released after a
 * callback. A quote report takes its own path: it finds or adds the quote, updates it, links the
 * legs that are already known, and calls the user. Legs and quotes can arrive in either order, as
 * each side looks for the other when its own report comes.
 */
#include "mirror/normal/quote_executor.h"

#include <optional>
#include <string>

#include "foundation/log.h"
#include "foundation/result_codes.h"
#include "mirror/kvt_spi_adapter.h"
#include "mirror/normal/entry_flow.h"
#include "mirror/normal/order_entries.h"
#include "mirror/record_copy.h"
#include "mirror/session_storage.h"
#include "mirror/shared_answers.h"
#include "model/exchange.h"
#include "model/exchange_code.h"
#include "model/instrument.h"
#include "model/order_commission.h"
#include "model/quote.h"
#include "model/record_text.h"

namespace kvt {
namespace {

/// Quotes as a kind of the entry flow.
class QuoteEntries {
 public:
  using Entry = KVTQuoteInternal*;
  using InputField = FtdInputQuote;
  using ActionField = FtdQuoteAction;
  static constexpr bool kReleasedSysRspAsRsp = false;

  QuoteEntries(const KvtStorageTaskExecutor& executor, KvtSessionStorage& storage)
      : executor_(executor), storage_(storage) {}

  Entry find(int32_t sysID) const { return storage_.quotes().findBySysID(sysID); }
  static int32_t sysIDOf(const FtdInputQuote& field) {
    return static_cast<int32_t>(field.systemOrderNo);
  }
  static int32_t actionSysIDOf(const FtdQuoteAction& field) {
    return static_cast<int32_t>(field.systemOrderNo);
  }
  static char actionFlagOf(const FtdQuoteAction& field) { return field.actionFlag; }

  std::optional<int32_t> refuseKnown(Entry, const FtdInputQuote& field) const {
    KVT_LOG_ERROR("find quote by system-order-id conflicted: %d, request-id=%u, local-id=%d.",
                  sysIDOf(field), executor_.task()->requestID(),
                  static_cast<int>(field.localOrderNo));
    executor_.reportError(kErrQuoteSysIdKnown);
    return kErrQuoteSysIdKnown;
  }
  // Unlike the order adapter this keeps no note of the new entry, because the quote updates below
  // are not told whether the event made it.
  Entry create(const FtdInputQuote& field) {
    return storage_.quotes().addQuote(executor_.task()->requestID(), field);
  }
  // The step decides only the log line; both cases report and return the same code.
  int32_t createFailed(const FtdInputQuote& field, EntryStep step) const {
    const uint32_t requestID = executor_.task()->requestID();
    const int localID = static_cast<int>(field.localOrderNo);
    if (step == EntryStep::SysRsp) {
      KVT_LOG_ERROR("add quote failed, request-id=%u, local-id=%d.", requestID, localID);
    } else {
      KVT_LOG_ERROR("add quote failed, request-id=%u, local-id=%d, system-id=%d.", requestID,
                    localID, sysIDOf(field));
    }
    executor_.reportError(kErrQuoteNotCreated);
    return kErrQuoteNotCreated;
  }

  // Quotes stay until the storage is cleared.
  static bool released(Entry) { return false; }
  static void logReleased(EntryStep, int32_t, bool) {}

  static bool hasInstrument(Entry quote) { return quote->instrument() != nullptr; }
  // Quotes are not among the account's live orders; their legs are.
  static void listLive(Entry) {}
  void addToInputCache(Entry quote) {
    storage_.inputOrderCache().addQuote(quote->publicPart(), quote->instrument());
  }
  static uint8_t status(Entry quote) { return quote->quoteStatus; }
  static void setStatus(Entry quote, uint8_t status) { quote->setQuoteStatus(status); }
  static void setHistory(Entry quote, uint8_t history) { quote->setHistory(history); }

  void applySysRsp(Entry quote, const FtdInputQuote& field, int32_t errorID) {
    storage_.quotes().updateInputQuoteSysRsp(quote, field, errorID);
  }
  void applyRsp(Entry quote, const FtdInputQuote& field, int32_t errorID) {
    storage_.quotes().updateInputQuoteRsp(quote, field, errorID);
  }
  Entry applyErrorReport(const FtdInputQuote& field, int32_t errorID) {
    return storage_.quotes().updateInputQuoteError(field, errorID);
  }
  // Nothing to give back for a rejected quote: volume and margin are frozen for the legs, which
  // are orders and are settled by the order flow.
  static void settle(Entry) {}

  void notify(uint8_t kind, Entry quote, int32_t errorID) const {
    // Set before the callback and whether or not there is an adapter, so the quote shows its last
    // event kind in both cases.
    quote->eventKind = kind;
    if (KVTSpiAdapter* spi = executor_.spi()) spi->onQuote(errorID, quote->publicPart());
  }
  void notifyCancel(uint8_t kind, Entry quote, int32_t errorID) const {
    quote->eventKind = kind;
    if (KVTSpiAdapter* spi = executor_.spi()) spi->onCancelQuote(errorID, quote->publicPart());
  }

  int32_t actionUnknown(const FtdQuoteAction& field) const {
    KVT_LOG_ERROR("action response handle failed, quote not found: sys-id=%d.",
                  actionSysIDOf(field));
    executor_.reportError(kErrNoSuchQuote);
    return kErrNoSuchQuote;
  }
  static void logInvalidActionFlag(const FtdQuoteAction& field) {
    KVT_LOG_ERROR(
        "action response handle failed, action flag invalid: action-flag=%d, quote "
        "sys-id=%d.",
        static_cast<int>(field.actionFlag), actionSysIDOf(field));
  }

 private:
  const KvtStorageTaskExecutor& executor_;
  KvtSessionStorage& storage_;
};

/// Runs one step of the entry flow on the task's record.
template <class Field, class Step>
int32_t runFlow(const KvtQuoteStorageTaskNormalExecutor& executor, Step step) {
  KvtSessionStorage* storage = executor.storage();
  const auto field = recordOf<Field>(*executor.task());
  // The storage is checked before QuoteEntries takes a reference to it, and the field before the
  // step dereferences it.
  if (storage == nullptr || !field) return kErrTaskNoData;
  QuoteEntries entries(executor, *storage);
  NormalEntryFlow<QuoteEntries> flow(executor, entries);
  return (flow.*step)(*field, responseErrorOf(*executor.task()));
}

/// The leg order of system ID `sysID`, when it is known and still has its record: a released
/// handle is never linked.
KvtOrderHandle* legOrder(KvtSessionStorage& storage, int32_t sysID) {
  KvtOrderHandle* handle = storage.orders().findBySysID(sysID);
  return handle != nullptr && handle->hasRecord() ? handle : nullptr;
}

/// Links the legs already known. A leg that arrives later links itself from its own report.
void linkKnownLegs(KvtSessionStorage& storage, KVTQuoteInternal* quote) {
  // With a quote at system ID 500 this looks for the bid at 501 and the ask at 502. Each side is
  // handled by itself, so one leg can be linked while the other is still unknown. A side that is
  // already set is not looked up again, which lets repeated reports pass without changing the
  // links.
  const int32_t sysID = quote->sysOrderID;
  if (quote->bidOrder() == nullptr) {
    if (KvtOrderHandle* bid = legOrder(storage, sysID + kBidLegAfterQuote)) {
      quote->setBidOrder(bid);
      // The order gets its pointer back to the quote as well, so linkQuoteLeg finds it set at the
      // leg's next report and returns at once.
      bid->setQuote(quote);
    }
  }
  if (quote->askOrder() == nullptr) {
    if (KvtOrderHandle* ask = legOrder(storage, sysID + kAskLegAfterQuote)) {
      quote->setAskOrder(ask);
      ask->setQuote(quote);
    }
  }
}

/// Quote demands count toward the declaration fee on these exchanges only.
bool countsQuoteDemands(const KVTInstrumentInternal& instrument) {
  const KVTExchangeInternal* exchange = instrument.exchange();
  // An instrument without an exchange is not counted; the test also guards the two reads of the
  // descriptor below.
  if (exchange == nullptr) return false;
  return exchange->descriptor == kExchangeShfe || exchange->descriptor == kExchangeIne;
}

}  // namespace

int32_t KvtQuoteStorageTaskNormalExecutor::storeInputQuoteSysRsp() {
  return runFlow<FtdInputQuote>(*this, &NormalEntryFlow<QuoteEntries>::storeSysRsp);
}

int32_t KvtQuoteStorageTaskNormalExecutor::storeInputQuoteRsp() {
  return runFlow<FtdInputQuote>(*this, &NormalEntryFlow<QuoteEntries>::storeRsp);
}

int32_t KvtQuoteStorageTaskNormalExecutor::storeInputQuoteErrorReport() {
  return runFlow<FtdInputQuote>(*this, &NormalEntryFlow<QuoteEntries>::storeErrorReport);
}

int32_t KvtQuoteStorageTaskNormalExecutor::storeQuoteActionErrorReport() {
  return runFlow<FtdQuoteAction>(*this, &NormalEntryFlow<QuoteEntries>::storeActionErrorReport);
}

int32_t KvtQuoteStorageTaskNormalExecutor::storeQuoteReport() {
  KvtSessionStorage* mirror = storage();
  const auto report = recordOf<FtdQuote>(*task());
  if (mirror == nullptr || !report) return kErrTaskNoData;
  KvtQuoteContainer& quotes = mirror->quotes();
  KVTQuoteInternal* quote = quotes.findBySysID(static_cast<int32_t>(report->systemOrderNo));
  // Known and new quotes differ only in this branch. Both then go through the same update,
  // linking, caching and callback.
  if (quote != nullptr) {
    quotes.updateQuoteReport(quote, *report);
  } else {
    quote = quotes.addQuoteFromReport(task()->requestID(), *report);
    if (quote == nullptr) {
      KVT_LOG_ERROR("add quote report failed: create quote error.");
      reportError(kErrQuoteNotCreated);
      return kErrQuoteNotCreated;
    }
    // An unknown instrument is reported, but the quote is kept and the event goes on. The input
    // cache below is then given a null instrument.
    if (quote->instrument() == nullptr) reportError(kErrInstrumentNotFound);
  }
  quote->updateFromQuoteReportField(*report);
  quote->setHistory(historyFlag());
  // Follows the updates because the leg IDs are worked out from the quote's own sysOrderID.
  linkKnownLegs(*mirror, quote);
  mirror->inputOrderCache().addQuote(quote->publicPart(), quote->instrument());
  // A report means the quote rests in the book; its legs' statuses do not change that.
  quote->setQuoteStatus(KVT_ORDER_STATUS_QUEUING);
  // The kind and the queuing status are both written after the report's fields were applied and
  // before the callback, so the user is called with the quote in its final state for this event.
  quote->eventKind = kEventReport;
  if (KVTSpiAdapter* adapter = spi()) adapter->onQuote(0, quote->publicPart());
  return 0;
}

int32_t KvtQuoteStorageTaskNormalExecutor::storeQuoteDemandRsp() {
  // The shared handler is told how to treat an unknown instrument. The demand report below does
  // its own lookup and ends with kErrInstrumentNotFound instead.
  return storeQuoteDemandAnswer(*this, UnknownDemandInstrument::ReportToUser);
}

int32_t KvtQuoteStorageTaskNormalExecutor::storeQuoteDemandReport() {
  KvtSessionStorage* mirror = storage();
  const auto report = recordOf<FtdQuoteDemand>(*task());
  if (mirror == nullptr || !report) return kErrTaskNoData;
  KVTInstrumentInternal* instrument = mirror->instruments().find(boundedText(report->instrumentID));
  // Checked before anything is counted, since countsQuoteDemands takes the instrument by
  // reference.
  if (instrument == nullptr) {
    // The bounded text is copied into a string first because the log's %s needs text that ends in
    // a null.
    const std::string id(boundedText(report->instrumentID));
    KVT_LOG_ERROR("handle demand report, instrument not found: %s", id.c_str());
    reportError(kErrInstrumentNotFound);
    return kErrInstrumentNotFound;
  }
  // With money calculation on and history-only calculation on, a live report with history 0 is not
  // counted, while one from the initial push with history 1 is. With history-only calculation off
  // both are counted. With money calculation off neither is.
  const bool counted = task()->moneyCalcEnabled() != 0 &&
                       (historyFlag() == 1 || task()->historyOnlyCalcEnabled() == 0);
  if (counted && countsQuoteDemands(*instrument)) {
    // An instrument may have no order commission record. The demand is then not counted, and the
    // event still ends with 0.
    if (KvtOrderCommission* fee = orderCommissionOf(instrument)) fee->countQuoteDemand();
  }
  // Success makes no user callback here; the report serves only the count.
  return 0;
}

int32_t KvtQuoteStorageTaskNormalExecutor::storeQuoteDemandNotify() {
  return storeQuoteDemandNotice(*this);
}

int32_t KvtQuoteStorageTaskNormalExecutor::storeMassQuoteActionSysRsp() {
  return storeMassQuoteCancelAnswer(*this);
}

}  // namespace kvt
