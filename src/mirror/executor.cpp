/*
 * Gives the executors their context by following the chain from task to storage to adapter afresh
 * at each call, so a change in the storage shows at once. A missing link is not an error: without
 * a task or a storage the answers are null, 0 or false.
 */
#include "mirror/executor.h"

#include "mirror/kvt_spi_adapter.h"
#include "mirror/session_storage.h"
#include "session/session_config.h"
#include "wire/storage_event.h"

namespace kvt {

KvtSessionStorage* KvtStorageTaskExecutor::storage() const {
  return task_ == nullptr ? nullptr : task_->storage();
}

uint8_t KvtStorageTaskExecutor::historyFlag() const {
  const KvtSessionStorage* mirror = storage();
  if (mirror == nullptr) return 0;
  // The combination answers are numbered in a flow of their own, not the private one.
  const uint32_t event = task_->eventID();
  if (event == storage_event::kInputCombPositionSysRsp ||
      event == storage_event::kInputCombPositionRsp) {
    return 0;
  }
  // The limit is inclusive: with 50 announced, event 50 gives 1 and event 51 gives 0.
  return mirror->tracker().privateExpectedSeqNo() >= task_->seqNo() ? 1 : 0;
}

KVTSpiAdapter* KvtStorageTaskExecutor::spi() const {
  const KvtSessionStorage* mirror = storage();
  return mirror == nullptr ? nullptr : mirror->spi();
}

void KvtStorageTaskExecutor::reportError(int32_t code) const {
  if (KVTSpiAdapter* adapter = spi()) adapter->onError(code, nullptr, 0);
}

bool KvtStorageTaskExecutor::releaseFinishedOrderEnabled() const {
  const KvtSessionStorage* mirror = storage();
  return mirror != nullptr && mirror->releaseFinishedOrderEnabled();
}

}  // namespace kvt
