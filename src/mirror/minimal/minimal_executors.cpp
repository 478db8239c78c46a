#include "mirror/minimal/minimal_executors.h"

#include <optional>

#include "foundation/log.h"
#include "foundation/result_codes.h"
#include "mirror/comb_position_flow.h"
#include "mirror/kvt_spi_adapter.h"
#include "mirror/notice_records.h"
#include "mirror/record_copy.h"
#include "mirror/session_storage.h"
#include "mirror/shared_answers.h"
#include "mirror/trading_event.h"

namespace kvt {
namespace {

/// The exec kind under the local ID, for cancels by local ID; only while they are enabled.
void markExecKind(const KvtStorageTaskExecutor& executor, const ScratchOrder& record,
                  uint8_t execFlag) {
  KvtSessionStorage* storage = executor.storage();
  if (storage == nullptr) return;
  KvtInputOrderCache& cache = storage->inputOrderCache();
  if (cache.cancelByLocalID()) cache.setExecFlag(record.localID(), execFlag);
}

}  // namespace

// Orders.

void MinimalOrderKind::fillInput(Scratch& record, const InputField& field) {
  record.handle().fillFromInputOrder(field);
}
void MinimalOrderKind::fillReport(Scratch& record, const ReportField& field) {
  record.handle().fillFromOrder(field);
  record.handle().updateFromOrder(field);
}
void MinimalOrderKind::setActionIDs(Scratch& record, const ActionField& field) {
  record.setActionIDs(static_cast<int32_t>(field.OrderSystemNo.value),
                      static_cast<int32_t>(field.OrderLocalNo.value), field.userRef);
}
void MinimalOrderKind::notify(KVTSpiAdapter& spi, int32_t error, const KVTOrder* order) {
  spi.onOrder(error, order);
}
void MinimalOrderKind::notifyCancel(KVTSpiAdapter& spi, int32_t error, const KVTOrder* order) {
  spi.onCancelOrder(error, order);
}

KvtOrderStorageTaskMinimalExecutor::KvtOrderStorageTaskMinimalExecutor(KvtStorageTask* task)
    : KvtOrderStorageTaskExecutor(task, ExecutorMode::Minimal), flow_(this) {}

int32_t KvtOrderStorageTaskMinimalExecutor::storeInputOrder() {
  KVT_LOG_WARN("storeInputOrder is not supported now.");
  return 0;
}
int32_t KvtOrderStorageTaskMinimalExecutor::storeInputOrderSysRsp() {
  return flow_.insertAnswer(KVT_ORDER_STATUS_RECEIVED);
}
int32_t KvtOrderStorageTaskMinimalExecutor::storeInputOrderRsp() {
  return flow_.insertAnswer(KVT_ORDER_STATUS_ACCEPTED);
}
int32_t KvtOrderStorageTaskMinimalExecutor::storeInputOrderErrorReport() {
  return flow_.insertErrorReport();
}
int32_t KvtOrderStorageTaskMinimalExecutor::storeOrderActionErrorReport() {
  return flow_.actionErrorReport();
}
int32_t KvtOrderStorageTaskMinimalExecutor::storeBatchOrderActionSysRsp() {
  return storeRefusedOrderCancels(*this);
}
int32_t KvtOrderStorageTaskMinimalExecutor::storeMassOrderActionSysRsp() {
  return storeRefusedOrderCancels(*this);
}
int32_t KvtOrderStorageTaskMinimalExecutor::storeOrderReport() {
  return flow_.report();
}

// Exec orders.

void MinimalExecOrderKind::fillInput(Scratch& record, const InputField& field) {
  record.handle().fillFromInputExecOrder(field);
}
void MinimalExecOrderKind::fillReport(Scratch& record, const ReportField& field) {
  record.handle().fillFromExecOrder(field);
  record.handle().updateFromExecOrder(field);
}
void MinimalExecOrderKind::afterFill(const KvtStorageTaskExecutor& executor, Scratch& record,
                                     const InputField& field) {
  markExecKind(executor, record, field.execFlag);
}
void MinimalExecOrderKind::afterFill(const KvtStorageTaskExecutor& executor, Scratch& record,
                                     const ReportField& field) {
  markExecKind(executor, record, field.execFlag);
}
void MinimalExecOrderKind::setActionIDs(Scratch& record, const ActionField& field) {
  // The exec cancel carries no user reference.
  record.setActionIDs(static_cast<int32_t>(field.systemOrderNo),
                      static_cast<int32_t>(field.localOrderNo), 0);
}
void MinimalExecOrderKind::notify(KVTSpiAdapter& spi, int32_t error, const KVTOrder* order) {
  spi.onExecOrder(error, order);
}
void MinimalExecOrderKind::notifyCancel(KVTSpiAdapter& spi, int32_t error, const KVTOrder* order) {
  spi.onCancelExecOrder(error, order);
}

KvtExecOrderStorageTaskMinimalExecutor::KvtExecOrderStorageTaskMinimalExecutor(KvtStorageTask* task)
    : KvtExecOrderStorageTaskExecutor(task, ExecutorMode::Minimal), flow_(this) {}

int32_t KvtExecOrderStorageTaskMinimalExecutor::storeExecOrderSysRsp() {
  return flow_.insertAnswer(KVT_ORDER_STATUS_RECEIVED);
}
int32_t KvtExecOrderStorageTaskMinimalExecutor::storeExecOrderRsp() {
  return flow_.insertAnswer(KVT_ORDER_STATUS_ACCEPTED);
}
int32_t KvtExecOrderStorageTaskMinimalExecutor::storeExecOrderErrorReport() {
  return flow_.insertErrorReport();
}
int32_t KvtExecOrderStorageTaskMinimalExecutor::storeExecOrderActionErrorReport() {
  return flow_.actionErrorReport();
}
int32_t KvtExecOrderStorageTaskMinimalExecutor::storeExecOrderReport() {
  return flow_.report();
}

// Quotes.

void MinimalQuoteKind::fillInput(Scratch& record, const InputField& field) {
  record.record().setFromInputQuoteField(field);
}
void MinimalQuoteKind::fillReport(Scratch& record, const ReportField& field) {
  record.record().setFromQuoteReportField(field);
  record.record().updateFromQuoteReportField(field);
}
void MinimalQuoteKind::settleReport(Scratch& record) {
  record.setStatus(KVT_ORDER_STATUS_QUEUING);
}
void MinimalQuoteKind::setActionIDs(Scratch& record, const ActionField& field) {
  record.setActionIDs(static_cast<int32_t>(field.systemOrderNo),
                      static_cast<int32_t>(field.localOrderNo),
                      static_cast<uint32_t>(field.userRef));
}
void MinimalQuoteKind::notify(KVTSpiAdapter& spi, int32_t error, const KVTQuote* quote) {
  spi.onQuote(error, quote);
}
void MinimalQuoteKind::notifyCancel(KVTSpiAdapter& spi, int32_t error, const KVTQuote* quote) {
  spi.onCancelQuote(error, quote);
}

KvtQuoteStorageTaskMinimalExecutor::KvtQuoteStorageTaskMinimalExecutor(KvtStorageTask* task)
    : KvtQuoteStorageTaskExecutor(task, ExecutorMode::Minimal), flow_(this) {}

int32_t KvtQuoteStorageTaskMinimalExecutor::storeInputQuoteSysRsp() {
  return flow_.insertAnswer(KVT_ORDER_STATUS_RECEIVED);
}
int32_t KvtQuoteStorageTaskMinimalExecutor::storeInputQuoteRsp() {
  return flow_.insertAnswer(KVT_ORDER_STATUS_ACCEPTED);
}
int32_t KvtQuoteStorageTaskMinimalExecutor::storeInputQuoteErrorReport() {
  return flow_.insertErrorReport();
}
int32_t KvtQuoteStorageTaskMinimalExecutor::storeQuoteActionErrorReport() {
  return flow_.actionErrorReport();
}
int32_t KvtQuoteStorageTaskMinimalExecutor::storeQuoteReport() {
  return flow_.report();
}
int32_t KvtQuoteStorageTaskMinimalExecutor::storeQuoteDemandRsp() {
  return storeQuoteDemandAnswer(*this, UnknownDemandInstrument::LogOnly);
}
int32_t KvtQuoteStorageTaskMinimalExecutor::storeQuoteDemandNotify() {
  return storeQuoteDemandNotice(*this);
}
int32_t KvtQuoteStorageTaskMinimalExecutor::storeMassQuoteActionSysRsp() {
  return storeMassQuoteCancelAnswer(*this);
}

// Trades.

KvtTradeStorageTaskMinimalExecutor::KvtTradeStorageTaskMinimalExecutor(KvtStorageTask* task)
    : KvtTradeStorageTaskExecutor(task, ExecutorMode::Minimal) {}

int32_t KvtTradeStorageTaskMinimalExecutor::storeTradeReport(const FtdTrade& trade) {
  if (!trade_) trade_ = std::make_unique<KVTTradeInternal>();
  trade_->reset();
  trade_->setFromTradeField(trade);
  trade_->setHistory(historyFlag());
  if (KVTSpiAdapter* adapter = spi()) adapter->onTrade(trade_->publicPart());
  return 0;
}

// Combinations.

int32_t KvtCombOrderStorageTaskMinimalExecutor::storeCombOrderReport() {
  const auto field = recordOf<FtdCombOrderRecord>(*task());
  if (!field) return kErrTaskNoData;
  const KvtCombInstrument* combInstrument =
      requireCombInstrument(*this, *field, CombLookup::IdOnly);
  if (combInstrument == nullptr) return kErrCombInstrumentNotFound;
  if (KVTSpiAdapter* adapter = spi()) {
    adapter->onCombinePositions(0, combOrderOf(*field, combInstrument));
  }
  return 0;
}

int32_t KvtCombPositionStorageTaskMinimalExecutor::storeInputCombPositionSysRsp() {
  return storeCombPositionAnswer(*this, kCombEventSystemAnswer, CombLookup::IndexOrId);
}
int32_t KvtCombPositionStorageTaskMinimalExecutor::storeInputCombPositionRsp() {
  return storeCombPositionAnswer(*this, kCombEventExchangeAnswer, CombLookup::IndexOrId);
}
int32_t KvtCombPositionStorageTaskMinimalExecutor::storeInputCombPositionErrorReport() {
  return storeCombPositionAnswer(*this, kCombEventErrorReport, CombLookup::IndexOrId);
}
int32_t KvtCombPositionStorageTaskMinimalExecutor::storeCombPositionReport() {
  const auto field = recordOf<FtdCombOrderRecord>(*task());
  if (!field) return kErrTaskNoData;
  const KvtCombInstrument* combInstrument =
      requireCombInstrument(*this, *field, CombLookup::IndexOrId);
  if (combInstrument == nullptr) return kErrCombInstrumentNotFound;
  notifyCombPosition(*this, *field, combInstrument, kCombEventReport);
  return 0;
}

}  // namespace kvt
