// The mirror's executors of combination events: combined-position answers reach the user, and
// the report pairs or splits the leg position details through the exchange's combinator.
#pragma once

#include <cstdint>

#include "mirror/executor.h"

namespace kvt {

class KvtCombPositionStorageTaskNormalExecutor : public KvtCombPositionStorageTaskExecutor {
 public:
  explicit KvtCombPositionStorageTaskNormalExecutor(KvtStorageTask* task)
      : KvtCombPositionStorageTaskExecutor(task, ExecutorMode::Normal) {}

  /// Nothing without CFFEX in the session; -23024 for an unknown comb instrument (no
  /// callback); else KVTSpi::onCombinePositions with kind 7, 1 or 6 and code 0.
  int32_t storeInputCombPositionSysRsp() override;
  int32_t storeInputCombPositionRsp() override;
  int32_t storeInputCombPositionErrorReport() override;
  /// For every exchange: the combinator combines ('1') or splits ('2') the volume, then
  /// KVTSpi::onCombinePositions with kind 5. -23024 for an unknown comb instrument.
  int32_t storeCombPositionReport() override;
};

/// Nothing produces combination-order events: every operation answers -10002.
class KvtCombOrderStorageTaskNormalExecutor : public KvtCombOrderStorageTaskExecutor {
 public:
  explicit KvtCombOrderStorageTaskNormalExecutor(KvtStorageTask* task)
      : KvtCombOrderStorageTaskExecutor(task, ExecutorMode::Normal) {}
};

}  // namespace kvt
