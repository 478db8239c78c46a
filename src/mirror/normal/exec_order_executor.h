// The options exercise orders of a Normal-mode session. They are orders of the order
// container with their own categories; only the exercise proper (category 2, buying)
// freezes position, margin and commission. They are never released here.
#pragma once

#include <cstdint>

#include "mirror/executor.h"

namespace kvt {

class KvtOrderHandle;

class KvtExecOrderStorageTaskNormalExecutor : public KvtExecOrderStorageTaskExecutor {
 public:
  explicit KvtExecOrderStorageTaskNormalExecutor(KvtStorageTask* task)
      : KvtExecOrderStorageTaskExecutor(task, ExecutorMode::Normal) {}

  /// Not applied, -10002.
  int32_t storeExecOrder() override;
  /// A second system answer for a known exercise is refused (-21013); one for a known
  /// self-close order is applied to it. One whose record was released is dropped as the
  /// exchange's answer would be.
  int32_t storeExecOrderSysRsp() override;
  int32_t storeExecOrderRsp() override;
  int32_t storeExecOrderErrorReport() override;
  int32_t storeExecOrderActionErrorReport() override;
  int32_t storeExecOrderReport() override;

  /// KVTSpi::onExecOrder or onCancelExecOrder with the event kind in the order.
  void notifyExecOrder(uint8_t kind, KvtOrderHandle* order, int32_t errorID);
  void notifyCancelExecOrder(uint8_t kind, KvtOrderHandle* order, int32_t errorID);
  /// After a report: canceled to onCancelExecOrder; accepted, queuing, part- and all-traded
  /// to onExecOrder; no call for the other statuses.
  void notifyExecOrderByStatus(KvtOrderHandle* order);
};

}  // namespace kvt
