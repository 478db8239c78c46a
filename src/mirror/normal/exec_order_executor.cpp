/*
 * Keeps exec orders of the Normal mode in step with the exchange, including what an exercise
 * freezes. Answers and error reports go through runFlow, which builds a short-lived
 * ExecOrderEntries and lets the shared entry flow call back into it for lookups, codes, logs and
 * notifications. Order reports bypass that flow: they find or create the order by system ID,
 * update it, freeze or release, notify by status, and finally replay parked trades. Both paths
 * share the handles in the session's order container, and a handle may outlive its record, so each
 * path checks for a released one.
 */
#include "mirror/normal/exec_order_executor.h"
#include "foundation/result_codes.h"

#include <optional>

#include "foundation/log.h"
#include "mirror/kvt_spi_adapter.h"
#include "mirror/normal/entry_flow.h"
#include "mirror/normal/order_entries.h"
#include "mirror/record_copy.h"
#include "model/order_codes.h"
#include "model/record_text.h"

namespace kvt {
namespace {

/// Only the exercise proper holds position, margin and commission.
bool isExercise(const KVTOrderInternal& order) {
  // Both conditions count: an order with the exercise flag but another direction is never frozen
  // or released here, nor refused as a duplicate.
  return order.orderFlag == kOrderFlagExercise && order.direction == KVT_DIRECTION_BUY;
}

/// Exec orders as a kind of the entry flow.
class ExecOrderEntries : public OrderHandleEntries {
 public:
  using InputField = FtdInputExecOrder;
  using ActionField = FtdExecOrderAction;
  // Makes the flow drop a released handle before it calls refuseKnown, which reads the record
  // without a null check.
  static constexpr bool kReleasedSysRspAsRsp = true;

  ExecOrderEntries(KvtExecOrderStorageTaskNormalExecutor& executor, KvtSessionStorage& storage)
      : OrderHandleEntries(executor, storage), execExecutor_(executor) {}

  static int32_t sysIDOf(const FtdInputExecOrder& field) {
    // Inserts, actions and reports all cast the system number in this same way, so one wire number
    // gives one lookup key.
    return static_cast<int32_t>(field.systemOrderNo);
  }
  static int32_t localIDOf(const FtdInputExecOrder& field) {
    return static_cast<int32_t>(field.localOrderNo);
  }
  static int32_t actionSysIDOf(const FtdExecOrderAction& field) {
    return static_cast<int32_t>(field.systemOrderNo);
  }
  static char actionFlagOf(const FtdExecOrderAction& field) { return field.actionFlag; }

  /// A self-close order may be answered twice; an exercise may not.
  std::optional<int32_t> refuseKnown(Entry entry, const FtdInputExecOrder& field) {
    // An empty result lets the flow apply the answer to the existing record; a code stops it
    // there, with the record unchanged and no callback. Orders that are neither abandon nor
    // exercise pass without a log line.
    const KVTOrderInternal& order = *entry->record();
    const uint32_t requestID = executor_.task()->requestID();
    if (order.orderFlag == kOrderFlagAbandon) {
      KVT_LOG_INFO("self-close order sys-id conflicted, request-id=%u, local-id=%d, system-id=%d.",
                   requestID, localIDOf(field), sysIDOf(field));
      return std::nullopt;
    }
    if (!isExercise(order)) return std::nullopt;
    KVT_LOG_ERROR("exec order sys-id conflicted, request-id=%u, local-id=%d, system-id=%d.",
                  requestID, localIDOf(field), sysIDOf(field));
    executor_.reportError(kErrExecOrderSysIdConflicted);
    return kErrExecOrderSysIdConflicted;
  }

  Entry create(const FtdInputExecOrder& field) {
    return storage_.orders().addOrder(executor_.task()->requestID(), field);
  }
  int32_t createFailed(const FtdInputExecOrder& field, EntryStep step) {
    const uint32_t requestID = executor_.task()->requestID();
    if (step == EntryStep::UnexpectedErrorReport) {
      KVT_LOG_ERROR("add exec order failed, request-id=%u, local-id=%d.", requestID,
                    localIDOf(field));
    } else {
      KVT_LOG_ERROR("add exec order failed, request-id=%u, local-id=%d, system-id=%d.", requestID,
                    localIDOf(field), sysIDOf(field));
    }
    // The flow returns this code as the result of the event; with no record to show, the order
    // callback is not called.
    executor_.reportError(kErrExecOrderNotCreated);
    return kErrExecOrderNotCreated;
  }

  void logReleased(EntryStep step, int32_t sysID, bool asError) {
    // A system answer for a released record also arrives as Rsp. Released insert error reports
    // match neither branch and leave no line here, though the flow still reports kErrEntryReleased
    // when releasing is off.
    if (step == EntryStep::Rsp) {
      KVT_LOG_ERROR_OR_INFO(
          asError, "exec order rsp handle failed, order has been released: sys-id=%d.", sysID);
    } else if (step == EntryStep::ActionError && asError) {
      KVT_LOG_ERROR("exec order action response handle failed, order has been released: sys-id=%d.",
                    sysID);
    }
  }

  // The flow calls this and applyRsp through one member pointer parameter, so the two must keep
  // the same signature.
  void applySysRsp(Entry entry, const FtdInputExecOrder& field, int32_t errorID) {
    storage_.orders().applyInputExecOrderSysRsp(entry, field, errorID);
  }
  void applyRsp(Entry entry, const FtdInputExecOrder& field, int32_t errorID) {
    storage_.orders().applyInputExecOrderRsp(entry, field, errorID);
  }
  // Finds the order by itself; a null result makes the flow create a record and reject that one
  // instead.
  Entry applyErrorReport(const FtdInputExecOrder& field, int32_t errorID) {
    return storage_.orders().applyInputExecOrderErrorReport(field, errorID);
  }

  /// An exercise refused after its freeze gives back what it froze, as a cancel does.
  void settle(Entry entry) {
    const KVTOrderInternal& order = *entry->record();
    // The isFrozen test matters because a refusal may come before any report froze something, and
    // then there is nothing to give back. The flow settles before it notifies, so the release is
    // done by the time of the callback.
    if (isExercise(order) && order.orderStatus == KVT_ORDER_STATUS_REJECTED && isFrozen(*entry)) {
      releaseExercise(*entry, calculators(*entry));
    }
  }

  void notify(uint8_t kind, Entry entry, int32_t errorID) {
    execExecutor_.notifyExecOrder(kind, entry, errorID);
  }
  void notifyCancel(uint8_t kind, Entry entry, int32_t errorID) {
    execExecutor_.notifyCancelExecOrder(kind, entry, errorID);
  }

  int32_t actionUnknown(const FtdExecOrderAction& field) {
    KVT_LOG_ERROR("exec order action response handle failed, order not found: sys-id=%d.",
                  actionSysIDOf(field));
    executor_.reportError(kErrExecOrderActionUnknown);
    return kErrExecOrderActionUnknown;
  }
  void logInvalidActionFlag(const FtdExecOrderAction& field) {
    KVT_LOG_ERROR(
        "exec order action response handle failed, action flag invalid: action-flag=%d, order "
        "sys-id=%d.",
        static_cast<int>(field.actionFlag), actionSysIDOf(field));
  }

 private:
  KvtExecOrderStorageTaskNormalExecutor& execExecutor_;
};

template <class Field, class Step>
int32_t runFlow(KvtExecOrderStorageTaskNormalExecutor& executor, Step step) {
  // Field must be the type the chosen step takes: the input record for the three insert steps, the
  // action record for a refused action. Without storage or a record, nothing is touched.
  KvtSessionStorage* storage = executor.storage();
  const auto field = recordOf<Field>(*executor.task());
  if (storage == nullptr || !field) return kErrTaskNoData;
  ExecOrderEntries entries(executor, *storage);
  NormalEntryFlow<ExecOrderEntries> flow(executor, entries);
  return (flow.*step)(*field, responseErrorOf(*executor.task()));
}

}  // namespace

int32_t KvtExecOrderStorageTaskNormalExecutor::storeExecOrder() {
  const auto field = recordOf<FtdInputExecOrder>(*task());
  // The record is read for this line only; a missing one is logged as local ID 0 and the result
  // stays the same.
  KVT_LOG_WARN("store exec order is not supported now: request-id=%u, local-id=%d",
               task()->requestID(), field ? ExecOrderEntries::localIDOf(*field) : 0);
  return kErrNotSupported;
}

int32_t KvtExecOrderStorageTaskNormalExecutor::storeExecOrderSysRsp() {
  return runFlow<FtdInputExecOrder>(*this, &NormalEntryFlow<ExecOrderEntries>::storeSysRsp);
}

int32_t KvtExecOrderStorageTaskNormalExecutor::storeExecOrderRsp() {
  return runFlow<FtdInputExecOrder>(*this, &NormalEntryFlow<ExecOrderEntries>::storeRsp);
}

int32_t KvtExecOrderStorageTaskNormalExecutor::storeExecOrderErrorReport() {
  return runFlow<FtdInputExecOrder>(*this, &NormalEntryFlow<ExecOrderEntries>::storeErrorReport);
}

int32_t KvtExecOrderStorageTaskNormalExecutor::storeExecOrderActionErrorReport() {
  // With error code 0 the flow only sets the history flag and calls nobody.
  return runFlow<FtdExecOrderAction>(*this,
                                     &NormalEntryFlow<ExecOrderEntries>::storeActionErrorReport);
}

int32_t KvtExecOrderStorageTaskNormalExecutor::storeExecOrderReport() {
  KvtSessionStorage* mirror = storage();
  const auto report = recordOf<FtdExecOrder>(*task());
  if (mirror == nullptr || !report) return kErrTaskNoData;
  KvtOrderContainer& orders = mirror->orders();
  const int32_t sysID = static_cast<int32_t>(report->systemOrderNo);

  // Three cases follow: an unknown ID creates the order, a released handle ends the event, and a
  // live one takes the report.
  KvtOrderHandle* order = orders.findBySysID(sysID);
  if (order == nullptr) {
    order = orders.addOrder(task()->requestID(), *report);
    if (order == nullptr) {
      KVT_LOG_ERROR("add exec order report failed: create order error.");
      reportError(kErrExecOrderNotCreated);
      return kErrExecOrderNotCreated;
    }
    // An unknown instrument is reported but does not stop the event; the order is kept and
    // processed.
    if (order->record()->instrumentRecord == nullptr) reportError(kErrInstrumentNotFound);
    mirror->accountRecord().addOrder(order->record());
  } else if (!order->hasRecord()) {
    // Leaves before the callback and the trade replay; with releasing on, a late report for a
    // finished order is expected and counts as success.
    if (releaseFinishedOrderEnabled()) return 0;
    reportError(kErrEntryReleased);
    return kErrEntryReleased;
  } else {
    orders.applyExecOrderReport(order, *report);
    // When the lookup fails, the handle keeps the instrument it already had.
    if (KVTInstrumentInternal* instrument =
            mirror->instruments().find(boundedText(report->instrumentID))) {
      order->setInstrument(instrument);
    }
  }

  // Runs for new and known orders alike, and must precede the switch and the notification below,
  // which both act on the updated status.
  order->updateFromExecOrder(*report);
  orders.onOrderUpdated(order);
  order->setHistory(historyFlag());

  ExecOrderEntries entries(*this, *mirror);
  const KVTOrderInternal& record = *order->record();
  if (isExercise(record)) {
    const OrderCalculators calculators = entries.calculators(*order);
    // For example, a queuing report freezes and a later canceled one releases. The default branch
    // gives back a frozen exercise that was rejected; for traded statuses settle does nothing, so
    // the freeze is left as it is.
    switch (record.orderStatus) {
      case KVT_ORDER_STATUS_ACCEPTED:
      case KVT_ORDER_STATUS_QUEUING:
        freezeOrder(*order, calculators);
        break;
      case KVT_ORDER_STATUS_CANCELED:
        releaseExercise(*order, calculators);
        break;
      default:
        entries.settle(order);
        break;
    }
  }

  entries.addToInputCache(order);
  notifyExecOrderByStatus(order);
  // Stands last so that the order is stored and reported before trades parked under its system ID
  // are replayed.
  mirror->trades().replayParkedTrades(sysID);
  return 0;
}

void KvtExecOrderStorageTaskNormalExecutor::notifyExecOrder(uint8_t kind, KvtOrderHandle* order,
                                                            int32_t errorID) {
  KVTOrderInternal* record = order->record();
  if (record == nullptr) return;
  // Set before the call so the user can read the kind in the callback; it is stored even when no
  // adapter is present.
  record->eventKind = kind;
  if (KVTSpiAdapter* adapter = spi()) adapter->onExecOrder(errorID, record->publicPart());
}

void KvtExecOrderStorageTaskNormalExecutor::notifyCancelExecOrder(uint8_t kind,
                                                                  KvtOrderHandle* order,
                                                                  int32_t errorID) {
  KVTOrderInternal* record = order->record();
  if (record == nullptr) return;
  record->eventKind = kind;
  if (KVTSpiAdapter* adapter = spi()) adapter->onCancelExecOrder(errorID, record->publicPart());
}

void KvtExecOrderStorageTaskNormalExecutor::notifyExecOrderByStatus(KvtOrderHandle* order) {
  // Needs a handle with a record, as it is read unchecked. A rejected status calls nobody from
  // here; the user learns of a refusal through the insert error report.
  switch (order->record()->orderStatus) {
    case KVT_ORDER_STATUS_CANCELED:
      notifyCancelExecOrder(kEventReport, order, 0);
      break;
    case KVT_ORDER_STATUS_ACCEPTED:
    case KVT_ORDER_STATUS_QUEUING:
    case KVT_ORDER_STATUS_PART_TRADED:
    case KVT_ORDER_STATUS_ALL_TRADED:
      notifyExecOrder(kEventReport, order, 0);
      break;
    default:
      break;
  }
}

}  // namespace kvt
