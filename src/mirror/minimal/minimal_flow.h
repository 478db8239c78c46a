// The one flow of the minimal mode for orders, exec orders and quotes: each event fills the
// executor's scratch record of its kind and calls the user at once. Nothing is indexed,
// matched, linked, calculated, parked or released.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <kvt/kvt_types.h>

#include "foundation/log.h"
#include "mirror/executor.h"
#include "mirror/kvt_spi_adapter.h"
#include "mirror/record_copy.h"
#include "mirror/session_storage.h"
#include "mirror/trading_event.h"
#include "model/record_text.h"

namespace kvt {

/// `Kind` names the scratch record, the three wire records of the kind, and how each fills
/// the record and reaches the user:
///   Scratch, InputField, ReportField, ActionField;
///   fillInput(Scratch&, const InputField&), fillReport(Scratch&, const ReportField&);
///   instrumentIDOf(const Field&) for both fields, sysIDOf(const ActionField&);
///   afterFill(const KvtStorageTaskExecutor&, Scratch&, const Field&) for both fields;
///   settleReport(Scratch&): the status a report leaves before its callback;
///   setActionIDs(Scratch&, const ActionField&), actionFlagOf(const ActionField&);
///   notify(KVTSpiAdapter&, int32_t, const Public*), notifyCancel(KVTSpiAdapter&, ...).
///
/// The flow owns its scratch record, made on first use, so that whichever thread runs the
/// session's events (a reconnect starts a new one) finds a record to fill.
template <class Kind>
class MinimalFlow {
 public:
  using Scratch = typename Kind::Scratch;

  explicit MinimalFlow(const KvtStorageTaskExecutor* executor) : executor_(executor) {}

  /// An insert answer: rejected with an error (kept as the error ID), else `acceptedStatus`;
  /// kind 1; the record's callback with the error code.
  int32_t insertAnswer(uint8_t acceptedStatus) {
    const auto field = input();
    if (!field) return kErrTaskNoData;
    const int32_t error = responseErrorOf(*executor_->task());
    Scratch& record = filledFromInput(*field);
    if (error != 0) record.setErrorID(error);
    record.setStatus(error != 0 ? uint8_t{KVT_ORDER_STATUS_REJECTED} : acceptedStatus);
    record.setEventKind(kEventInsertAnswer);
    notify(error, record);
    return 0;
  }

  /// An insert error report: rejected, kind 9, the record's callback with the error code.
  int32_t insertErrorReport() {
    const auto field = input();
    if (!field) return kErrTaskNoData;
    const int32_t error = responseErrorOf(*executor_->task());
    Scratch& record = filledFromInput(*field);
    Kind::afterFill(*executor_, record, *field);
    record.setErrorID(error);
    record.setStatus(KVT_ORDER_STATUS_REJECTED);
    record.setHistory(executor_->historyFlag());
    record.setEventKind(kEventReport);
    notify(error, record);
    return 0;
  }

  /// A refused action, reported by its action flag even with error code 0.
  int32_t actionErrorReport() {
    const auto field = recordOf<typename Kind::ActionField>(*executor_->task());
    if (!field) return kErrTaskNoData;
    const int32_t error = responseErrorOf(*executor_->task());
    Scratch& record = scratch();
    record.reset();
    Kind::setActionIDs(record, *field);
    record.setErrorID(error);
    record.setHistory(executor_->historyFlag());
    const char flag = Kind::actionFlagOf(*field);
    const std::optional<RefusedAction> action = refusedActionOf(flag);
    if (!action) {
      KVT_LOG_ERROR(
          "action response handle failed, action flag invalid: action-flag=%d, order "
          "sys-id=%d.",
          static_cast<int>(flag), static_cast<int>(Kind::sysIDOf(*field)));
      return 0;
    }
    record.setEventKind(action->kind);
    if (action->cancel) {
      notifyCancel(error, record);
    } else {
      notify(error, record);
    }
    return 0;
  }

  /// A report: kind 9; canceled reaches the cancel callback, queuing and traded the record's
  /// own, with code 0; other statuses call nobody.
  int32_t report() {
    const auto field = recordOf<typename Kind::ReportField>(*executor_->task());
    if (!field) return kErrTaskNoData;
    Scratch& record = scratch();
    record.reset();
    Kind::fillReport(record, *field);
    record.setInstrument(instrumentOf(*field));
    Kind::afterFill(*executor_, record, *field);
    record.setHistory(executor_->historyFlag());
    Kind::settleReport(record);
    record.setEventKind(kEventReport);
    switch (record.status()) {
      case KVT_ORDER_STATUS_CANCELED:
        notifyCancel(0, record);
        break;
      case KVT_ORDER_STATUS_QUEUING:
      case KVT_ORDER_STATUS_PART_TRADED:
      case KVT_ORDER_STATUS_ALL_TRADED:
        notify(0, record);
        break;
      default:
        break;
    }
    return 0;
  }

  /// The scratch record, null before the first event that fills it.
  const Scratch* current() const { return scratch_.get(); }

 private:
  RecordView<typename Kind::InputField> input() const {
    return recordOf<typename Kind::InputField>(*executor_->task());
  }

  Scratch& scratch() {
    if (!scratch_) scratch_ = std::make_unique<Scratch>();
    return *scratch_;
  }

  template <class Field>
  KVTInstrumentInternal* instrumentOf(const Field& field) const {
    KvtSessionStorage* storage = executor_->storage();
    if (storage == nullptr) return nullptr;
    return storage->instruments().find(boundedText(Kind::instrumentIDOf(field)));
  }

  Scratch& filledFromInput(const typename Kind::InputField& field) {
    Scratch& record = scratch();
    record.reset();
    Kind::fillInput(record, field);
    record.setInstrument(instrumentOf(field));
    return record;
  }

  void notify(int32_t error, const Scratch& record) const {
    if (KVTSpiAdapter* spi = executor_->spi()) Kind::notify(*spi, error, record.publicPart());
  }
  void notifyCancel(int32_t error, const Scratch& record) const {
    if (KVTSpiAdapter* spi = executor_->spi()) Kind::notifyCancel(*spi, error, record.publicPart());
  }

  const KvtStorageTaskExecutor* executor_;
  std::unique_ptr<Scratch> scratch_;
};

}  // namespace kvt
