/*
 * Applies order answers, refusals and reports to the session's order container. Answers and error
 * reports go through runFlow, which builds an OrderEntries for the one event and lets
 * NormalEntryFlow call back into it. Order reports take their own path in storeOrderReport: find
 * or add the order, apply the report, link a quote leg, freeze or release, call the user, then
 * replay the trades that were parked under its system ID. Each user callback ends in
 * releaseIfFinished, which may take the record away, so code that runs after a notify call must
 * not rely on the record.
 */
#include "mirror/normal/order_executor.h"
#include "foundation/result_codes.h"

#include <optional>

#include "foundation/log.h"
#include "mirror/kvt_spi_adapter.h"
#include "mirror/normal/entry_flow.h"
#include "mirror/normal/order_entries.h"
#include "mirror/record_copy.h"
#include "mirror/shared_answers.h"
#include "model/order_codes.h"
#include "model/quote.h"

namespace kvt {
namespace {

/// Orders as a kind of the entry flow.
class OrderEntries : public OrderHandleEntries {
 public:
  using InputField = FtdInputOrder;
  using ActionField = FtdOrderAction;
  static constexpr bool kReleasedSysRspAsRsp = false;

  OrderEntries(KvtOrderStorageTaskNormalExecutor& executor, KvtSessionStorage& storage)
      : OrderHandleEntries(executor, storage), orderExecutor_(executor) {}

  static int32_t sysIDOf(const FtdInputOrder& field) {
    return static_cast<int32_t>(field.OrderSystemNo.value);
  }
  static int32_t localIDOf(const FtdInputOrder& field) {
    return static_cast<int32_t>(field.OrderLocalNo.value);
  }
  static int32_t actionSysIDOf(const FtdOrderAction& field) {
    return static_cast<int32_t>(field.OrderSystemNo.value);
  }
  static char actionFlagOf(const FtdOrderAction& field) { return field.ActionFlag; }

  std::optional<int32_t> refuseKnown(Entry, const FtdInputOrder& field) {
    KVT_LOG_ERROR("find order by system-order-id conflicted: %d", sysIDOf(field));
    executor_.reportError(kErrOrderSysIdConflicted);
    return kErrOrderSysIdConflicted;
  }

  Entry create(const FtdInputOrder& field) {
    // Remembered so that fieldsOf can tell an order made by this event from one found in the
    // container. It holds for one event only, as runFlow builds a new OrderEntries each time.
    made_ = storage_.orders().addOrder(executor_.task()->requestID(), field);
    return made_;
  }
  int32_t createFailed(const FtdInputOrder& field, EntryStep) {
    KVT_LOG_ERROR("add order failed, request-id=%u, local-id=%d, system-id=%d.",
                  executor_.task()->requestID(), localIDOf(field), sysIDOf(field));
    executor_.reportError(kErrOrderNotCreated);
    return kErrOrderNotCreated;
  }

  void logReleased(EntryStep step, int32_t sysID, bool asError) {
    // Only the Rsp and ActionError steps write a line here; for another step the call does
    // nothing.
    if (step == EntryStep::Rsp) {
      KVT_LOG_ERROR_OR_INFO(asError, "order rsp handle failed, order has been released: sys-id=%d.",
                            sysID);
    } else if (step == EntryStep::ActionError) {
      const ErrorText message = errorMessageOf(*executor_.task());
      KVT_LOG_ERROR_OR_INFO(asError,
                            "action error report handle failed, order has been released: "
                            "sys-id=%d, error-code=%d, error-message=%s.",
                            sysID, responseErrorOf(*executor_.task()), message.text);
    }
  }

  void applySysRsp(Entry entry, const FtdInputOrder& field, int32_t errorID) {
    storage_.orders().applyInputOrderSysRsp(entry, field, errorID, fieldsOf(entry));
  }
  void applyRsp(Entry entry, const FtdInputOrder& field, int32_t errorID) {
    storage_.orders().applyInputOrderRsp(entry, field, errorID, fieldsOf(entry));
  }
  Entry applyErrorReport(const FtdInputOrder& field, int32_t errorID) {
    return storage_.orders().applyInputOrderErrorReport(field, errorID);
  }

  /// An order refused after its freeze gives back what it froze, as a cancel does.
  void settle(Entry entry) {
    // The isFrozen test matters because releaseRemainder sets the released mark even when there is
    // nothing to give back. An order rejected before it froze anything therefore keeps its mark
    // clear.
    if (status(entry) == KVT_ORDER_STATUS_REJECTED && isFrozen(*entry)) {
      releaseRemainder(*entry, calculators(*entry));
    }
  }

  void notify(uint8_t kind, Entry entry, int32_t errorID) {
    orderExecutor_.notifyOrder(kind, entry, errorID);
  }
  void notifyCancel(uint8_t kind, Entry entry, int32_t errorID) {
    orderExecutor_.notifyCancelOrder(kind, entry, errorID);
  }

  int32_t actionUnknown(const FtdOrderAction& field) {
    const ErrorText message = errorMessageOf(*executor_.task());
    KVT_LOG_ERROR(
        "action error report handle failed, order not found: sys-id=%d, error-code=%d, "
        "error-message=%s.",
        actionSysIDOf(field), responseErrorOf(*executor_.task()), message.text);
    executor_.reportError(kErrNoSuchOrder);
    return kErrNoSuchOrder;
  }
  void logInvalidActionFlag(const FtdOrderAction& field) {
    const ErrorText message = errorMessageOf(*executor_.task());
    KVT_LOG_ERROR(
        "action error report handle failed, action flag invalid: action-flag=%d, order "
        "sys-id=%d, error-code=%d, error-message=%s.",
        static_cast<int>(field.ActionFlag), actionSysIDOf(field),
        responseErrorOf(*executor_.task()), message.text);
  }

 private:
  /// An order this event made was filled from the answer it is now given.
  KvtOrderContainer::AnswerFields fieldsOf(Entry entry) const {
    // For an order that was found, made_ is still null and cannot equal the entry, so the
    // container is told to write the answer's fields.
    return entry == made_ ? KvtOrderContainer::AnswerFields::InRecord
                          : KvtOrderContainer::AnswerFields::ToWrite;
  }

  // The same object as executor_ in the base, which is held there as a const base class reference.
  // The notify methods are non-const members of the derived class and need this one.
  KvtOrderStorageTaskNormalExecutor& orderExecutor_;
  Entry made_ = nullptr;  // the order this event made, if any
};

/// Runs one step of the entry flow on the task's record.
template <class Field, class Step>
int32_t runFlow(KvtOrderStorageTaskNormalExecutor& executor, Step step) {
  KvtSessionStorage* storage = executor.storage();
  const auto field = recordOf<Field>(*executor.task());
  // Both tests come before the entries are built, because OrderEntries takes the storage by
  // reference and the step is handed the dereferenced field.
  if (storage == nullptr || !field) return kErrTaskNoData;
  OrderEntries entries(executor, *storage);
  NormalEntryFlow<OrderEntries> flow(executor, entries);
  return (flow.*step)(*field, responseErrorOf(*executor.task()));
}

/// A quote's leg finds its quote by the quote's system ID, just below its own.
void linkQuoteLeg(KvtSessionStorage& storage, KvtOrderHandle* order) {
  // The handle must still have its record, as it is read here without a test; storeOrderReport has
  // checked that before the call. An order that is no quote leg, or that already has its quote, is
  // left as it is.
  const KVTOrderInternal* record = order->record();
  if (record->orderFlag != kOrderFlagQuoteLeg || record->quote != nullptr) return;
  const uint8_t direction = record->direction;
  const int32_t sysID = record->sysOrderID;
  // For a quote with system ID 500 the bid leg is 501 and the ask leg 502, so a buy gives 501 - 1
  // = 500 and a sell 502 - 2 = 500. Another direction looks up 0.
  const int32_t quoteSysID = direction == KVT_DIRECTION_BUY    ? sysID - kBidLegAfterQuote
                             : direction == KVT_DIRECTION_SELL ? sysID - kAskLegAfterQuote
                                                               : 0;
  KVTQuoteInternal* quote = storage.quotes().findBySysID(quoteSysID);
  // The leg may arrive before its quote. It then stays unlinked for now, and the quote's own
  // report links it through linkKnownLegs.
  if (quote == nullptr) return;
  // The link is set on both sides together: the order points at its quote, and the quote at the
  // order as its bid or ask leg.
  order->setQuote(quote);
  if (direction == KVT_DIRECTION_BUY) quote->setBidOrder(order);
  if (direction == KVT_DIRECTION_SELL) quote->setAskOrder(order);
}

}  // namespace

int32_t KvtOrderStorageTaskNormalExecutor::storeInputOrder() {
  KVT_LOG_WARN("storeInputOrder is not supported now.");
  return kErrNotSupported;
}

int32_t KvtOrderStorageTaskNormalExecutor::storeInputOrderSysRsp() {
  return runFlow<FtdInputOrder>(*this, &NormalEntryFlow<OrderEntries>::storeSysRsp);
}

int32_t KvtOrderStorageTaskNormalExecutor::storeInputOrderRsp() {
  return runFlow<FtdInputOrder>(*this, &NormalEntryFlow<OrderEntries>::storeRsp);
}

int32_t KvtOrderStorageTaskNormalExecutor::storeInputOrderErrorReport() {
  return runFlow<FtdInputOrder>(*this, &NormalEntryFlow<OrderEntries>::storeErrorReport);
}

int32_t KvtOrderStorageTaskNormalExecutor::storeOrderActionErrorReport() {
  return runFlow<FtdOrderAction>(*this, &NormalEntryFlow<OrderEntries>::storeActionErrorReport);
}

int32_t KvtOrderStorageTaskNormalExecutor::storeBatchOrderActionSysRsp() {
  return storeRefusedOrderCancels(*this);
}

int32_t KvtOrderStorageTaskNormalExecutor::storeMassOrderActionSysRsp() {
  return storeRefusedOrderCancels(*this);
}

int32_t KvtOrderStorageTaskNormalExecutor::storeOrderReport() {
  KvtSessionStorage* mirror = storage();
  const auto report = recordOf<FtdOrder>(*task());
  if (mirror == nullptr || !report) return kErrTaskNoData;
  KvtOrderContainer& orders = mirror->orders();
  const int32_t sysID = static_cast<int32_t>(report->OrderSystemNo.value);

  // The report may be the first event to name the order, so an unknown system ID makes a new one.
  // Only a new order is added to the account's live list here.
  KvtOrderHandle* order = orders.findBySysID(sysID);
  if (order == nullptr) {
    order = orders.addOrder(task()->requestID(), *report);
    if (order == nullptr) {
      KVT_LOG_ERROR("add order report failed: create order error.");
      reportError(kErrOrderNotCreated);
      return kErrOrderNotCreated;
    }
    // An unknown instrument is reported but does not end the event. The order is still listed and
    // updated, and calculatorsOf gives no calculators for it, so nothing is frozen.
    if (order->record()->instrumentRecord == nullptr) reportError(kErrInstrumentNotFound);
    mirror->accountRecord().addOrder(order->record());
  }
  // A handle can still be found by system ID after its record went back. When the session releases
  // finished orders this is expected, so the report is dropped with an info line and 0; otherwise
  // it is an error. Both exits come before the first read of the record below.
  if (!order->hasRecord()) {
    const bool releasing = releaseFinishedOrderEnabled();
    KVT_LOG_ERROR_OR_INFO(!releasing,
                          "order is released, maybe response and report disordered: "
                          "requestID=%d, localOrderID=%d, systemOrderID=%d, exchangeOrderID=%ld.",
                          static_cast<int32_t>(task()->requestID()),
                          static_cast<int32_t>(report->OrderLocalNo.value), sysID,
                          static_cast<long>(identifierOf(report->ExchangeOrderSysID)));
    if (releasing) return 0;
    reportError(kErrEntryReleased);
    return kErrEntryReleased;
  }

  const uint8_t history = historyFlag();
  // The report is applied before the calculators are chosen, since entries.calculators reads the
  // history flag and the instrument from the record and the branch below reads its status.
  orders.applyOrderReport(order, *report, history);
  orders.onOrderUpdated(order);
  linkQuoteLeg(*mirror, order);

  OrderEntries entries(*this, *mirror);
  const OrderCalculators calculators = entries.calculators(*order);
  // Declarations need money calculation switched on as well. The freezes and releases below do not
  // depend on that switch here, only on the calculators they are given.
  const bool countDeclarations =
      task()->moneyCalcEnabled() != 0 && calculationAllowed(*task(), history);
  if (entries.status(order) == KVT_ORDER_STATUS_CANCELED) {
    // Runs even if this is the first event of the order. The mark it sets makes a late queuing
    // report for the same order freeze nothing when it reaches freezeOrder.
    releaseRemainder(*order, calculators);
    if (countDeclarations) order->countCancelDeclaration();
  } else {
    // Taken for each status other than canceled, so part- and all-traded reports pass here too,
    // not just the first one.
    freezeOrder(*order, calculators);
    if (countDeclarations) order->countInsertDeclaration();
  }

  // Must come before the notification: this reads the record, and notifyOrderByStatus can release
  // it, for example when the order was canceled without a trade.
  entries.addToInputCache(order);
  notifyOrderByStatus(order);
  // Uses the system ID taken from the report, not the record, which may be gone by now. Running
  // last, the replay finds the order already updated, and the user has heard of the order before
  // its parked trades are handled.
  mirror->trades().replayParkedTrades(sysID);
  return 0;
}

void KvtOrderStorageTaskNormalExecutor::notifyOrder(uint8_t kind, KvtOrderHandle* order,
                                                    int32_t errorID) {
  KVTOrderInternal* record = order->record();
  if (record == nullptr) return;
  // Written before the callback, so the kind is in place when the user is called.
  record->eventKind = kind;
  if (KVTSpiAdapter* adapter = spi()) adapter->onOrder(errorID, record->publicPart());
  // Comes last because the callback is given a part of this record. It also runs when there is no
  // adapter, so release does not depend on a user being attached.
  releaseIfFinished(order);
}

void KvtOrderStorageTaskNormalExecutor::notifyCancelOrder(uint8_t kind, KvtOrderHandle* order,
                                                          int32_t errorID) {
  KVTOrderInternal* record = order->record();
  if (record == nullptr) return;
  record->eventKind = kind;
  if (KVTSpiAdapter* adapter = spi()) adapter->onCancelOrder(errorID, record->publicPart());
  releaseIfFinished(order);
}

void KvtOrderStorageTaskNormalExecutor::notifyOrderByStatus(KvtOrderHandle* order) {
  // Reads the record without a test, so the caller must know it is there. A status that falls to
  // the default gets no callback and, with it, no releaseIfFinished.
  switch (order->record()->orderStatus) {
    case KVT_ORDER_STATUS_CANCELED:
      notifyCancelOrder(kEventReport, order, 0);
      break;
    case KVT_ORDER_STATUS_QUEUING:
    case KVT_ORDER_STATUS_PART_TRADED:
    case KVT_ORDER_STATUS_ALL_TRADED:
      notifyOrder(kEventReport, order, 0);
      break;
    default:
      break;
  }
}

void KvtOrderStorageTaskNormalExecutor::releaseIfFinished(KvtOrderHandle* order) {
  KVTOrderInternal* record = order->record();
  if (record == nullptr) return;
  const uint8_t status = record->orderStatus;
  // A canceled order with volumeTraded 0 is finished, while one canceled after 3 lots traded is
  // not and keeps its record. A rejected order is finished whatever its volume.
  const bool finished = status == KVT_ORDER_STATUS_REJECTED ||
                        (status == KVT_ORDER_STATUS_CANCELED && record->volumeTraded == 0);
  // Most events leave the order live, so the session's switch is read only for one that ends
  // it. Trades point at their order, so an order that has any stays, whatever its report says.
  if (!finished || !releaseFinishedOrderEnabled() || record->tradeCount() != 0) return;
  KvtSessionStorage* mirror = storage();
  // The account's list is given the record pointer, so the order leaves that list while the record
  // is still valid. Releasing first would hand removeOrder a record that is no longer the order's.
  mirror->accountRecord().removeOrder(record);
  mirror->orders().releaseOrder(order);
}

}  // namespace kvt
