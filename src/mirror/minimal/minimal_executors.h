// The executors of the minimal run mode (RUN_MODE 1): the session keeps its static data but no
// orders, trades, quotes or positions, and computes nothing for trading events. Each event is
// read into a scratch record of its executor and handed to the user at once; the record is
// refilled by the next event of its kind, so the user may read it only during the callback.
#pragma once

#include <cstdint>
#include <memory>

#include "mirror/executor.h"
#include "mirror/minimal/minimal_flow.h"
#include "mirror/minimal/scratch_records.h"
#include "model/trade.h"
#include "wire/ftd_fields.h"
#include "wire/ftd_fields_derived.h"

namespace kvt {

class KVTSpiAdapter;

/// How the minimal flow fills and reports an order.
struct MinimalOrderKind {
  using Scratch = ScratchOrder;
  using InputField = FtdInputOrder;
  using ReportField = FtdOrder;
  using ActionField = FtdOrderAction;

  static void fillInput(Scratch& record, const InputField& field);
  static void fillReport(Scratch& record, const ReportField& field);
  template <class Field>
  static void afterFill(const KvtStorageTaskExecutor&, Scratch&, const Field&) {}
  static void settleReport(Scratch&) {}
  static const auto& instrumentIDOf(const InputField& field) { return field.InstrumentID; }
  static const auto& instrumentIDOf(const ReportField& field) { return field.InstrumentID; }
  static void setActionIDs(Scratch& record, const ActionField& field);
  static char actionFlagOf(const ActionField& field) { return field.ActionFlag; }
  static uint32_t sysIDOf(const ActionField& field) { return field.OrderSystemNo.value; }
  static void notify(KVTSpiAdapter& spi, int32_t error, const KVTOrder* order);
  static void notifyCancel(KVTSpiAdapter& spi, int32_t error, const KVTOrder* order);
};

/// An exec order: an order record of its own, with the exec callbacks; its insert error and
/// its report mark the local ID's exec kind for cancels by local ID.
struct MinimalExecOrderKind {
  using Scratch = ScratchOrder;
  using InputField = FtdInputExecOrder;
  using ReportField = FtdExecOrder;
  using ActionField = FtdExecOrderAction;

  static void fillInput(Scratch& record, const InputField& field);
  static void fillReport(Scratch& record, const ReportField& field);
  static void afterFill(const KvtStorageTaskExecutor& executor, Scratch& record,
                        const InputField& field);
  static void afterFill(const KvtStorageTaskExecutor& executor, Scratch& record,
                        const ReportField& field);
  static void settleReport(Scratch&) {}
  static const auto& instrumentIDOf(const InputField& field) { return field.instrumentID; }
  static const auto& instrumentIDOf(const ReportField& field) { return field.instrumentID; }
  static void setActionIDs(Scratch& record, const ActionField& field);
  static char actionFlagOf(const ActionField& field) { return field.actionFlag; }
  static uint32_t sysIDOf(const ActionField& field) { return field.systemOrderNo; }
  static void notify(KVTSpiAdapter& spi, int32_t error, const KVTOrder* order);
  static void notifyCancel(KVTSpiAdapter& spi, int32_t error, const KVTOrder* order);
};

/// A quote: every report leaves it queuing.
struct MinimalQuoteKind {
  using Scratch = ScratchQuote;
  using InputField = FtdInputQuote;
  using ReportField = FtdQuote;
  using ActionField = FtdQuoteAction;

  static void fillInput(Scratch& record, const InputField& field);
  static void fillReport(Scratch& record, const ReportField& field);
  template <class Field>
  static void afterFill(const KvtStorageTaskExecutor&, Scratch&, const Field&) {}
  static void settleReport(Scratch& record);
  static const auto& instrumentIDOf(const InputField& field) { return field.instrumentID; }
  static const auto& instrumentIDOf(const ReportField& field) { return field.instrumentID; }
  static void setActionIDs(Scratch& record, const ActionField& field);
  static char actionFlagOf(const ActionField& field) { return field.actionFlag; }
  static uint32_t sysIDOf(const ActionField& field) { return field.systemOrderNo; }
  static void notify(KVTSpiAdapter& spi, int32_t error, const KVTQuote* quote);
  static void notifyCancel(KVTSpiAdapter& spi, int32_t error, const KVTQuote* quote);
};

class KvtOrderStorageTaskMinimalExecutor : public KvtOrderStorageTaskExecutor {
 public:
  explicit KvtOrderStorageTaskMinimalExecutor(KvtStorageTask* task);

  int32_t storeInputOrder() override;
  int32_t storeInputOrderSysRsp() override;
  int32_t storeInputOrderRsp() override;
  int32_t storeInputOrderErrorReport() override;
  int32_t storeOrderActionErrorReport() override;
  int32_t storeBatchOrderActionSysRsp() override;
  int32_t storeMassOrderActionSysRsp() override;
  int32_t storeOrderReport() override;

  const ScratchOrder* scratch() const { return flow_.current(); }

 private:
  MinimalFlow<MinimalOrderKind> flow_;
};

class KvtTradeStorageTaskMinimalExecutor : public KvtTradeStorageTaskExecutor {
 public:
  explicit KvtTradeStorageTaskMinimalExecutor(KvtStorageTask* task);

  /// The trade as reported, with no order link and no self-trade pairing; KVTSpi::onTrade.
  int32_t storeTradeReport(const FtdTrade& trade) override;

  const KVTTradeInternal* scratch() const { return trade_.get(); }

 private:
  std::unique_ptr<KVTTradeInternal> trade_;
};

class KvtQuoteStorageTaskMinimalExecutor : public KvtQuoteStorageTaskExecutor {
 public:
  explicit KvtQuoteStorageTaskMinimalExecutor(KvtStorageTask* task);

  int32_t storeInputQuote() override { return 0; }
  int32_t storeInputQuoteSysRsp() override;
  int32_t storeInputQuoteRsp() override;
  int32_t storeInputQuoteErrorReport() override;
  int32_t storeQuoteActionErrorReport() override;
  int32_t storeQuoteReport() override;
  /// An unknown instrument: an error line and -23004, no callback at all.
  int32_t storeQuoteDemandRsp() override;
  int32_t storeQuoteDemandReport() override { return 0; }
  int32_t storeQuoteDemandNotify() override;
  int32_t storeMassQuoteActionSysRsp() override;

  const ScratchQuote* scratch() const { return flow_.current(); }

 private:
  MinimalFlow<MinimalQuoteKind> flow_;
};

class KvtExecOrderStorageTaskMinimalExecutor : public KvtExecOrderStorageTaskExecutor {
 public:
  explicit KvtExecOrderStorageTaskMinimalExecutor(KvtStorageTask* task);

  int32_t storeExecOrder() override { return 0; }
  int32_t storeExecOrderSysRsp() override;
  int32_t storeExecOrderRsp() override;
  int32_t storeExecOrderErrorReport() override;
  int32_t storeExecOrderActionErrorReport() override;
  int32_t storeExecOrderReport() override;

  const ScratchOrder* scratch() const { return flow_.current(); }

 private:
  MinimalFlow<MinimalExecOrderKind> flow_;
};

/// Nothing produces comb-order events; the report alone is served.
class KvtCombOrderStorageTaskMinimalExecutor : public KvtCombOrderStorageTaskExecutor {
 public:
  explicit KvtCombOrderStorageTaskMinimalExecutor(KvtStorageTask* task)
      : KvtCombOrderStorageTaskExecutor(task, ExecutorMode::Minimal) {}

  /// The comb instrument by the report's ID only; -23024 when unknown. KVTSpi::onCombinePositions
  /// with code 0 and the bare record (no group, kind, channels, reference or history).
  int32_t storeCombOrderReport() override;
};

/// The answers and the report reach the user; no combinator is called.
class KvtCombPositionStorageTaskMinimalExecutor : public KvtCombPositionStorageTaskExecutor {
 public:
  explicit KvtCombPositionStorageTaskMinimalExecutor(KvtStorageTask* task)
      : KvtCombPositionStorageTaskExecutor(task, ExecutorMode::Minimal) {}

  int32_t storeInputCombPositionSysRsp() override;
  int32_t storeInputCombPositionRsp() override;
  int32_t storeInputCombPositionErrorReport() override;
  int32_t storeCombPositionReport() override;
};

}  // namespace kvt
