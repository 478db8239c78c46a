// The trade reports of a Normal-mode session: each fill becomes a trade linked to its order,
// moves positions, details and money through the exchange's calculators, and reaches the
// user. A trade ahead of its order waits until the order's report has been stored.
#pragma once

#include <cstdint>

#include "mirror/executor.h"

namespace kvt {

class KvtTradeStorageTaskNormalExecutor : public KvtTradeStorageTaskExecutor {
 public:
  explicit KvtTradeStorageTaskNormalExecutor(KvtStorageTask* task)
      : KvtTradeStorageTaskExecutor(task, ExecutorMode::Normal) {}

  /// 0, also for a trade parked until its order is known; -22005 when a trade run again
  /// still finds no order, or its order's record was released (a released order never
  /// traded, so nothing would hold the trade).
  int32_t storeTradeReport(const FtdTrade& trade) override;
};

}  // namespace kvt
