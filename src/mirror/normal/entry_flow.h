// The answers that orders, exec orders and quotes share in the Normal mode: the trading
// system's and the exchange's answers to an insert, the error report of a refused insert and
// the error report of a refused action. The steps are written once here; each kind of record
// brings its containers, its texts, its codes and its callbacks.
#pragma once

#include <cstdint>
#include <optional>

#include <kvt/kvt_types.h>

#include "foundation/result_codes.h"
#include "mirror/executor.h"
#include "mirror/trading_event.h"

namespace kvt {

/// Which answer a step of the flow belongs to, so that a kind can pick its text.
enum class EntryStep : uint8_t { SysRsp, Rsp, ErrorReport, UnexpectedErrorReport, ActionError };

/// What a kind supplies (`Kind::Entry` is a pointer to its record or handle):
///
///   static constexpr bool kReleasedSysRspAsRsp   // a system answer for a released record
///                                                 // is dropped as the exchange's answer is
///   Entry find(int32_t sysID);
///   int32_t sysIDOf(const InputField&), actionSysIDOf(const ActionField&);
///   char actionFlagOf(const ActionField&);
///   std::optional<int32_t> refuseKnown(Entry, const InputField&)   // system answer, known ID
///   Entry create(const InputField&);
///   int32_t createFailed(const InputField&, EntryStep)            // logs, reports, its code
///   bool released(Entry); void logReleased(EntryStep, int32_t sysID, bool asError);
///   bool hasInstrument(Entry); void listLive(Entry); void addToInputCache(Entry);
///   uint8_t status(Entry); void setStatus(Entry, uint8_t); void setHistory(Entry, uint8_t);
///   void applySysRsp(Entry, const InputField&, int32_t), applyRsp(...);
///   Entry applyErrorReport(const InputField&, int32_t);   // finds and rejects
///   void settle(Entry)       // after each answer is applied (releases of a late rejection)
///   void notify(uint8_t kind, Entry, int32_t error), notifyCancel(...);
///   int32_t actionUnknown(const ActionField&)                      // logs, reports, its code
///   void logInvalidActionFlag(const ActionField&);
template <class Kind>
class NormalEntryFlow {
 public:
  using Entry = typename Kind::Entry;
  using InputField = typename Kind::InputField;
  using ActionField = typename Kind::ActionField;

  NormalEntryFlow(const KvtStorageTaskExecutor& executor, Kind& kind)
      : executor_(executor), kind_(kind) {}

  /// The trading system took the insert: a new record, received unless the answer has an
  /// error (then the error report that follows calls the user).
  int32_t storeSysRsp(const InputField& field, int32_t errorID) {
    const int32_t sysID = kind_.sysIDOf(field);
    Entry entry = kind_.find(sysID);
    if (entry != nullptr) {
      if (Kind::kReleasedSysRspAsRsp && kind_.released(entry)) {
        return dropReleased(EntryStep::Rsp, sysID);
      }
      if (std::optional<int32_t> refusal = kind_.refuseKnown(entry, field)) return *refusal;
    } else {
      entry = kind_.create(field);
      if (entry == nullptr) return kind_.createFailed(field, EntryStep::SysRsp);
      adopt(entry);
    }
    applyAnswer(entry, field, errorID, &Kind::applySysRsp);
    return 0;
  }

  /// The exchange took the insert: the record, made now when the system's answer was missed,
  /// becomes accepted.
  int32_t storeRsp(const InputField& field, int32_t errorID) {
    const int32_t sysID = kind_.sysIDOf(field);
    Entry entry = kind_.find(sysID);
    if (entry == nullptr) {
      entry = kind_.create(field);
      if (entry == nullptr) return kind_.createFailed(field, EntryStep::Rsp);
      adopt(entry);
    }
    if (kind_.released(entry)) return dropReleased(EntryStep::Rsp, sysID);
    applyAnswer(entry, field, errorID, &Kind::applyRsp);
    return 0;
  }

  /// The insert was refused: the record, made now when nothing was heard of it before, is
  /// rejected and reported with the error.
  int32_t storeErrorReport(const InputField& field, int32_t errorID) {
    const int32_t sysID = kind_.sysIDOf(field);
    Entry entry = kind_.applyErrorReport(field, errorID);
    if (entry != nullptr) {
      if (kind_.released(entry)) return dropReleased(EntryStep::ErrorReport, sysID);
      kind_.setHistory(entry, executor_.historyFlag());
      kind_.settle(entry);
      kind_.notify(kEventReport, entry, errorID);
      return 0;
    }
    entry = kind_.create(field);
    if (entry == nullptr) return kind_.createFailed(field, EntryStep::UnexpectedErrorReport);
    if (kind_.released(entry)) return dropReleased(EntryStep::UnexpectedErrorReport, sysID);
    if (!kind_.hasInstrument(entry)) executor_.reportError(kErrInstrumentNotFound);
    kind_.setStatus(entry, KVT_ORDER_STATUS_REJECTED);
    kind_.setHistory(entry, executor_.historyFlag());
    kind_.listLive(entry);
    kind_.addToInputCache(entry);
    kind_.notify(kEventReport, entry, errorID);
    return 0;
  }

  /// A cancel or other action was refused: the record is reported by the action's flag.
  int32_t storeActionErrorReport(const ActionField& field, int32_t errorID) {
    const int32_t sysID = kind_.actionSysIDOf(field);
    Entry entry = kind_.find(sysID);
    if (entry == nullptr) return kind_.actionUnknown(field);
    if (kind_.released(entry)) return dropReleased(EntryStep::ActionError, sysID);
    kind_.setHistory(entry, executor_.historyFlag());
    if (errorID == 0) return 0;
    const std::optional<RefusedAction> action = refusedActionOf(kind_.actionFlagOf(field));
    if (!action) {
      kind_.logInvalidActionFlag(field);
    } else if (action->cancel) {
      kind_.notifyCancel(action->kind, entry, errorID);
    } else {
      kind_.notify(action->kind, entry, errorID);
    }
    return 0;
  }

  /// An event for a record already back in the pool is dropped: quietly while releasing is
  /// on (it explains the empty handle), as a fault otherwise.
  int32_t dropReleased(EntryStep step, int32_t sysID) {
    const bool releasing = executor_.releaseFinishedOrderEnabled();
    kind_.logReleased(step, sysID, !releasing);
    if (releasing) return 0;
    executor_.reportError(kErrEntryReleased);
    return kErrEntryReleased;
  }

 private:
  /// A record made by this event: its instrument checked, listed among the live ones.
  void adopt(Entry entry) {
    if (!kind_.hasInstrument(entry)) executor_.reportError(kErrInstrumentNotFound);
    kind_.listLive(entry);
  }

  /// An answer with an error is stored without a call; one without reports a status change.
  template <class Apply>
  void applyAnswer(Entry entry, const InputField& field, int32_t errorID, Apply apply) {
    const uint8_t before = kind_.status(entry);
    (kind_.*apply)(entry, field, errorID);
    kind_.settle(entry);
    if (errorID == 0 && kind_.status(entry) != before) {
      kind_.notify(kEventInsertAnswer, entry, 0);
    }
  }

  const KvtStorageTaskExecutor& executor_;
  Kind& kind_;
};

}  // namespace kvt
