// The order events of a Normal-mode session: records made from the first answer or report
// that names them, their status moved, their volume, margin and commission frozen and
// released, quote legs linked, the user called back, finished orders released when the
// session asks for it, and trades that came early run after their order's report.
#pragma once

#include <cstdint>

#include "mirror/executor.h"

namespace kvt {

class KvtOrderHandle;

class KvtOrderStorageTaskNormalExecutor : public KvtOrderStorageTaskExecutor {
 public:
  explicit KvtOrderStorageTaskNormalExecutor(KvtStorageTask* task)
      : KvtOrderStorageTaskExecutor(task, ExecutorMode::Normal) {}

  /// The session's own send: not applied, -10002.
  int32_t storeInputOrder() override;
  int32_t storeInputOrderSysRsp() override;
  int32_t storeInputOrderRsp() override;
  int32_t storeInputOrderErrorReport() override;
  int32_t storeOrderActionErrorReport() override;
  /// A refused batch cancel reaches KVTSpi::onCancelOrder with no order; 0.
  int32_t storeBatchOrderActionSysRsp() override;
  int32_t storeMassOrderActionSysRsp() override;
  int32_t storeOrderReport() override;

  /// KVTSpi::onOrder or onCancelOrder with the event kind in the order; then, when the
  /// session releases finished orders, a rejected order or a canceled one that never traded
  /// goes back to the pool. An order with trades is kept, as its trades point at it.
  void notifyOrder(uint8_t kind, KvtOrderHandle* order, int32_t errorID);
  void notifyCancelOrder(uint8_t kind, KvtOrderHandle* order, int32_t errorID);
  /// After a report: canceled orders to onCancelOrder; queuing, part- and all-traded ones to
  /// onOrder; no call for the other statuses.
  void notifyOrderByStatus(KvtOrderHandle* order);

 private:
  void releaseIfFinished(KvtOrderHandle* order);
};

}  // namespace kvt
