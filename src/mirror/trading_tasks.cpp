/*
 * Routes trading events to the executor operations that store them. Five constant tables pair
 * event codes with executor member functions, and the matching doTask hands its table to dispatch,
 * which calls the row for the current event on the task's own executor and returns its result.
 * Trades have no table: their doTask reads the record itself and passes it on. The executor comes
 * from init(), which therefore has to run before the first event.
 */
#include "mirror/trading_tasks.h"

#include "mirror/record_copy.h"
#include "wire/storage_event.h"

namespace kvt {
namespace {

namespace ev = storage_event;
using Order = KvtOrderStorageTaskExecutor;
using Quote = KvtQuoteStorageTaskExecutor;
using Exec = KvtExecOrderStorageTaskExecutor;
using CombOrder = KvtCombOrderStorageTaskExecutor;
using CombPosition = KvtCombPositionStorageTaskExecutor;

// The rows are searched from the top and the first match is called, so a second row for the same
// code would never run. The array's size is deduced by dispatch, so a new row needs no count
// changed elsewhere.
constexpr ExecutorRoute<Order> kOrderRoutes[] = {
    {ev::kInputOrder, &Order::storeInputOrder},
    {ev::kInputOrderSysRsp, &Order::storeInputOrderSysRsp},
    {ev::kInputOrderRsp, &Order::storeInputOrderRsp},
    {ev::kInputOrderError, &Order::storeInputOrderErrorReport},
    {ev::kOrderActionMessage, &Order::storeOrderAction},
    {ev::kOrderActionSysRsp, &Order::storeOrderActionSysRsp},
    {ev::kOrderActionRsp, &Order::storeOrderActionRsp},
    {ev::kOrderActionError, &Order::storeOrderActionErrorReport},
    {ev::kOrderReport, &Order::storeOrderReport},
    {ev::kBatchOrderAction, &Order::storeBatchOrderAction},
    {ev::kBatchOrderActionSysRsp, &Order::storeBatchOrderActionSysRsp},
    {ev::kMassOrderAction, &Order::storeMassOrderAction},
    {ev::kMassOrderActionSysRsp, &Order::storeMassOrderActionSysRsp},
};

// Quote demands share this table, because the quote executor also stores their responses, reports
// and notifications.
constexpr ExecutorRoute<Quote> kQuoteRoutes[] = {
    {ev::kInputQuote, &Quote::storeInputQuote},
    {ev::kInputQuoteSysRsp, &Quote::storeInputQuoteSysRsp},
    {ev::kInputQuoteRsp, &Quote::storeInputQuoteRsp},
    {ev::kInputQuoteError, &Quote::storeInputQuoteErrorReport},
    {ev::kQuoteActionMessage, &Quote::storeQuoteAction},
    {ev::kQuoteActionSysRsp, &Quote::storeQuoteActionSysRsp},
    {ev::kQuoteActionRsp, &Quote::storeQuoteActionRsp},
    {ev::kQuoteActionError, &Quote::storeQuoteActionErrorReport},
    {ev::kQuoteReport, &Quote::storeQuoteReport},
    {ev::kQuoteDemandSysRsp, &Quote::storeQuoteDemandSysRsp},
    {ev::kQuoteDemandRsp, &Quote::storeQuoteDemandRsp},
    {ev::kQuoteDemandReport, &Quote::storeQuoteDemandReport},
    {ev::kQuoteDemandError, &Quote::storeQuoteDemandErrorReport},
    {ev::kQuoteDemandNotify, &Quote::storeQuoteDemandNotify},
    {ev::kMassQuoteAction, &Quote::storeMassQuoteAction},
    {ev::kMassQuoteActionSysRsp, &Quote::storeMassQuoteActionSysRsp},
};

constexpr ExecutorRoute<Exec> kExecOrderRoutes[] = {
    {ev::kExecOrder, &Exec::storeExecOrder},
    {ev::kInputExecOrderSysRsp, &Exec::storeExecOrderSysRsp},
    {ev::kInputExecOrderRsp, &Exec::storeExecOrderRsp},
    {ev::kInputExecOrderError, &Exec::storeExecOrderErrorReport},
    {ev::kExecOrderActionMessage, &Exec::storeExecOrderAction},
    {ev::kExecOrderActionSysRsp, &Exec::storeExecOrderActionSysRsp},
    {ev::kExecOrderActionRsp, &Exec::storeExecOrderActionRsp},
    {ev::kExecOrderActionError, &Exec::storeExecOrderActionErrorReport},
    {ev::kExecOrderReport, &Exec::storeExecOrderReport},
};

// An event code left out of this table ends as an error, not as a silent 0, because of what doTask
// passes for unrouted codes.
constexpr ExecutorRoute<CombOrder> kCombOrderRoutes[] = {
    {ev::kInputCombOrder, &CombOrder::storeInputCombOrder},
    {ev::kInputCombOrderSysRsp, &CombOrder::storeInputCombOrderSysRsp},
    {ev::kInputCombOrderRsp, &CombOrder::storeInputCombOrderRsp},
    {ev::kInputCombOrderError, &CombOrder::storeInputCombOrderErrorReport},
    {ev::kCombOrderReport, &CombOrder::storeCombOrderReport},
};

constexpr ExecutorRoute<CombPosition> kCombPositionRoutes[] = {
    {ev::kInputCombPosition, &CombPosition::storeInputCombPosition},
    {ev::kInputCombPositionSysRsp, &CombPosition::storeInputCombPositionSysRsp},
    {ev::kInputCombPositionRsp, &CombPosition::storeInputCombPositionRsp},
    {ev::kInputCombPositionError, &CombPosition::storeInputCombPositionErrorReport},
    {ev::kCombPositionReport, &CombPosition::storeCombPositionReport},
};

}  // namespace

// The 0 is also returned when the task has no executor, so it does not prove that something was
// stored. A missing record is still reported as kErrTaskNoData.
int KvtOrderStorageTask::doTask() {
  return dispatch(kOrderRoutes, 0);
}

int KvtQuoteStorageTask::doTask() {
  return dispatch(kQuoteRoutes, 0);
}

int KvtExecOrderStorageTask::doTask() {
  return dispatch(kExecOrderRoutes, 0);
}

// A missing record, a missing executor and a code without a row all give the same kErrTaskNoData,
// so the caller cannot tell them apart.
int KvtCombOrderStorageTask::doTask() {
  return dispatch(kCombOrderRoutes, kErrTaskNoData);
}

int KvtCombPositionStorageTask::doTask() {
  return dispatch(kCombPositionRoutes, kErrTaskNoData);
}

// The event code is not looked at here. The record is tested before the executor, the same order
// as in dispatch, so an event without a record is an error even when there is no executor.
int KvtTradeStorageTask::doTask() {
  const auto trade = recordOf<FtdTrade>(*this);
  if (!trade) return kErrTaskNoData;
  if (executor() == nullptr) return 0;
  return executor()->storeTradeReport(*trade);
}

}  // namespace kvt
